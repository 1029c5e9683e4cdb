// The journal a database uses by the file system it lies on: the log only where its shared
// memory reaches every process that may open the file.
#include "contracts/store/sqlite/filesystem.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace zytest {
namespace {

using zystore::sqlite::JournalMode;

struct FileSystemCase {
  const char* name;
  long type;  // as statfs() gives it
  JournalMode mode;
};

class JournalModeTest : public ::testing::TestWithParam<FileSystemCase> {};

TEST_P(JournalModeTest, SharedFileSystemsUseTheRollbackJournal) {
  EXPECT_EQ(zystore::sqlite::JournalModeFor(GetParam().type), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, JournalModeTest,
    ::testing::Values(FileSystemCase{"ext4", 0xEF53, JournalMode::kLog},
                      FileSystemCase{"xfs", 0x58465342, JournalMode::kLog},
                      FileSystemCase{"tmpfs", 0x01021994, JournalMode::kLog},
                      FileSystemCase{"nfs", 0x6969, JournalMode::kRollback},
                      FileSystemCase{"smb", 0x517B, JournalMode::kRollback},
                      // The CIFS and SMB2 types have the top bit set: statfs() may give them
                      // as negative numbers.
                      FileSystemCase{"cifs", static_cast<int>(0xFF534D42), JournalMode::kRollback},
                      FileSystemCase{"smb2", 0xFE534D42L, JournalMode::kRollback},
                      FileSystemCase{"fuse", 0x65735546, JournalMode::kRollback},
                      FileSystemCase{"ninep", 0x01021997, JournalMode::kRollback}),
    [](const ::testing::TestParamInfo<FileSystemCase>& row) {
      return std::string(row.param.name);
    });

TEST(JournalModeAtTest, ALocalFolderUsesTheLog) {
  ScratchDir scratch;
  EXPECT_EQ(zystore::sqlite::JournalModeAt(scratch.file("plant.obx")), JournalMode::kLog);
  EXPECT_EQ(zystore::sqlite::JournalModeAt(scratch.file("missing/plant.obx")),
            JournalMode::kRollback);
}

}  // namespace
}  // namespace zytest
