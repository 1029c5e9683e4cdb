// Copies between database files and a server, both ways, and within the server: every byte of
// names and values comes through, long values and bytes that are no UTF-8 included.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/contracts/store/server/cluster_fixture.h"
#include "tests/support/file_only.h"
#include "zybase.h"

namespace zytest {
namespace {

using ClusterCopyTest = ClusterTest;

struct Slot {
  std::string object;
  std::string slot;
  std::string value;
};

std::vector<Slot> Contents() {
  std::string longValue;
  for (int i = 0; longValue.size() < 150000; ++i) longValue += "line " + std::to_string(i) + "\n";
  return {
      {"Pump", "Price", "12"},
      {"Pump", "Bytes", "\xff\xfe\x80 caf\xc3\xa9 \x01"},
      {"Pump", "Long", longValue},
      {"Motor\xe9", "type", "Pump"},
      {"Motor\xe9", "Na\xefve", "\xc0\xaf"},
  };
}

// What a read of the store gives, the whole value however long; "<none>" when it fails.
std::string ReadWhole(const std::string& db, const Slot& slot) {
  std::vector<char> buffer(200000);
  const int read = _zy_ld_10(db.c_str(), slot.object.c_str(), slot.slot.c_str(), buffer.data(), "",
                             static_cast<int>(buffer.size()));
  return read ? std::string(buffer.data()) : "<none>";
}

std::string Objects(const std::string& db) {
  char names[ZY_LD_NAME_LIST_SIZE];
  return _zy_ld_5(db.c_str(), names) ? names : "<none>";
}

TEST_F(ClusterCopyTest, CopiesBetweenFilesAndTheServerKeepEveryByte) {
  zyscratch::Folder files("zybase-files", "/tmp");
  ASSERT_TRUE(files.made());
  const std::string file = files.file("plant");
  ASSERT_FALSE(OnServer(file)) << "the folder for database files is mapped to a server";
  for (const Slot& slot : Contents()) {
    ASSERT_EQ(_zy_ld_13(db(), slot.object.c_str(), slot.slot.c_str(), slot.value.c_str()), 1);
  }
  ASSERT_EQ(_zy_ld_34(db()), 1);
  const std::string back = scratch_.file("back");
  const std::string within = scratch_.file("within");
  struct Step {
    std::string from;
    std::string to;
  } steps[] = {{db_, file}, {file, back}, {back, within}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.from + " to " + step.to);
    ASSERT_EQ(_zy_ld_36(step.from.c_str(), step.to.c_str()), 1) << _zy_ld_55();
    EXPECT_EQ(_zy_ld_57(step.to.c_str()), 0) << "a copy is left closed";
    ASSERT_EQ(_zy_ld_31(step.to.c_str()), 1);
    EXPECT_EQ(Objects(step.to), "Pump\nMotor\xe9");
    for (const Slot& slot : Contents()) {
      const std::string read = ReadWhole(step.to, slot);
      // Compared whole but shown by size: a long value would flood the log.
      EXPECT_TRUE(read == slot.value) << slot.object << "/" << slot.slot << ": " << read.size()
                                      << " bytes read of " << slot.value.size();
    }
    ASSERT_EQ(_zy_ld_33(step.to.c_str()), 1);
    EXPECT_EQ(_zy_ld_36(step.from.c_str(), step.to.c_str()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  }
}

// The objects that a reader of its own (not the store's, which serves one call at a time)
// finds in the database file; "" when it finds none there.
std::string ObjectsInFile(const std::string& db) {
  sqlite3* connection = nullptr;
  std::string count;
  if (sqlite3_open_v2((db + ".obx").c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM objects", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = std::to_string(sqlite3_column_int(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(connection);
  return count;
}

TEST_F(ClusterCopyTest, ACopyAppearsOnlyWhenComplete) {
  constexpr int kObjects = 2000;
  zyscratch::Folder files("zybase-files", "/tmp");
  ASSERT_TRUE(files.made());
  const std::string file = files.file("plant");
  ASSERT_EQ(_zy_ld_22(file.c_str()), 1);
  for (const std::string& db : {file, db_}) {
    ASSERT_EQ(zy_store_begin(db.c_str()), 1);
    for (int i = 0; i < kObjects; ++i) {
      const std::string object = "Pump" + std::to_string(i);
      ASSERT_EQ(_zy_ld_13(db.c_str(), object.c_str(), "Price", "12"), 1);
    }
    ASSERT_EQ(zy_store_commit(db.c_str()), 1);
    ASSERT_EQ(_zy_ld_33(db.c_str()), 1);
  }
  struct Case {
    std::string from;
    std::string to;
    std::function<std::string()> objects;  // in the copy, as another session finds them
  } cases[] = {
      {file, scratch_.file("copy"),
       [&] {
         const std::string id = Id(scratch_.file("copy"));
         return id.empty() ? "" : admin_->Value("SELECT count(*) FROM zy_" + id + ".objects");
       }},
      {db_, files.file("copy"), [&] { return ObjectsInFile(files.file("copy")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " to " + c.to);
    std::atomic<int> copied{-1};
    std::thread copier([&] { copied = _zy_ld_36(c.from.c_str(), c.to.c_str()); });
    std::string seen;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.empty() && copied < 0 && std::chrono::steady_clock::now() < giveUp) {
      seen = c.objects();
    }
    copier.join();
    EXPECT_EQ(copied, 1);
    EXPECT_TRUE(seen.empty() || seen == std::to_string(kObjects)) << seen << " objects seen";
    EXPECT_EQ(c.objects(), std::to_string(kObjects));
  }
}

}  // namespace
}  // namespace zytest
