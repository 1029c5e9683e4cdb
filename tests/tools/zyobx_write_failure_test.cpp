// zyobx commands that write, when the write cannot happen: each exits 1 and names what stood in
// the way (the file size limit of the process, which stands in for a full disk; a read-only
// file or folder), and the database keeps what it held; and a database that this user may not
// read at all.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_only.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Contains;
using zyobxtest::Result;
using zyobxtest::ZyobxTest;

namespace {

const int kNoRights = 99;  // the child could not give up the superuser's rights

// Files may not grow past 64 KiB in the child: a write past that fails as on a full disk.
void LimitFileSize() {
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = 64 * 1024;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kNoRights);
}

// The superuser writes any file: the child runs as nobody instead.
void GiveUpRights() {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kNoRights);
}

class ZyobxWriteFailureTest : public ZyobxTest {
 protected:
  // A file of text characters.
  std::string TextFile(const std::string& name, std::size_t length) {
    std::string file = Db(name);
    FILE* out = std::fopen(file.c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return file;
    std::fputs(std::string(length, 'v').c_str(), out);
    std::fclose(out);
    return file;
  }
};

TEST_F(ZyobxWriteFailureTest, AWriteThatDoesNotFitExitsOneAndSaysWhy) {
  ZYTEST_FILE_ONLY(Db("plant"), "a file size limit");
  std::string db = MakePlant();
  const std::string big = std::string(60000, 'f');
  // A source far larger than the limit, for the copies and the import.
  std::string source = Db("source");
  Ok({"set", source, "Datasheet", "Text", "--file", TextFile("text", 150000), "--create"});
  std::string document = Db("source.json");
  Ok({"export", source, document});
  std::string dump = Db("pump.dump");
  {
    FILE* out = std::fopen(dump.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(Ok({"dump", source, "Datasheet"}).c_str(), out);
    std::fclose(out);
  }

  const std::vector<std::vector<std::string>> commands = {
      {"set", db, "Pump", "Flow", "--file", TextFile("value", 150000)},
      {"set-facet", db, "Pump", "Flow", "Datasheet", big},
      {"import", db, document},
      {"copy", source, Db("copy")},
      {"copy", source, db, "--object", "Datasheet"},
      {"load", db, "Pump", dump},
      {"rename", source, "Datasheet", "Datasheet 2"},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args.back());
    Result run = ZyobxIn(LimitFileSize, args);
    ASSERT_NE(run.code, kNoRights);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "file size limit")) << run.err;
    EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
    EXPECT_EQ("", Ok({"facets", db, "Pump", "Flow"}));
    EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", db}));
  }

  EXPECT_EQ("Datasheet\n", Ok({"objects", source}));

  // Writes that fit still succeed, and say nothing.
  Result small = ZyobxIn(LimitFileSize, {"set", db, "Pump", "Flow", "130"});
  EXPECT_EQ(small.code, 0) << small.err;
  EXPECT_EQ("130\n", Ok({"get", db, "Pump", "Flow"}));
}

TEST_F(ZyobxWriteFailureTest, EveryValueReportedWrittenReadsBackAndNoOther) {
  ZYTEST_FILE_ONLY(Db("plant"), "a file size limit");
  // Values written one by one until the limit stops them, and read back only afterwards (a
  // reader without the limit would move the log into the file and make room again).
  std::string db = MakePlant();
  std::vector<int> codes;
  for (int i = 0; i < 40; ++i) {
    std::string value = std::to_string(i) + std::string(3000, 'n');
    Result run = ZyobxIn(LimitFileSize, {"set", db, "Pump", "Note " + std::to_string(i), value});
    ASSERT_NE(run.code, kNoRights);
    if (run.code != 0) {
      EXPECT_TRUE(Contains(run.err, "file size limit")) << run.err;
    }
    codes.push_back(run.code);
  }
  int written = 0;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE("Note " + std::to_string(i));
    std::string value = std::to_string(i) + std::string(3000, 'n');
    Result get = Zyobx({"get", db, "Pump", "Note " + std::to_string(i)});
    if (codes[i] == 0) {
      ++written;
      EXPECT_EQ(value + "\n", get.out);
    } else {
      EXPECT_EQ(codes[i], 1);
      EXPECT_NE(get.code, 0) << "a write reported failed is there";
    }
  }
  EXPECT_GT(written, 0);
  EXPECT_LT(written, 40) << "the limit never stopped a write";
}

TEST_F(ZyobxWriteFailureTest, AFileThatCannotBeWrittenSaysWhy) {
  ZYTEST_FILE_ONLY(Db("plant"), "the reason a file cannot be written");
  // The export said only "cannot write the objects to ..."; a database in a missing folder
  // asked "does its folder exist?".
  std::string db = MakePlant();
  const std::string missing = Db("missing");
  std::string source = Db("source");
  Ok({"set", source, "Datasheet", "Text", "--file", TextFile("text", 150000), "--create"});
  struct Case {
    std::vector<std::string> args;
    std::string message;
    bool limited;  // run under the file size limit
  };
  const Case cases[] = {
      {{"export", db, missing + "/plant.json"}, "plant.json': No such file or directory", false},
      {{"export", db, scratch_.path()}, "': Is a directory", false},
      {{"export", source, Db("big.json")}, "big.json': File too large", true},
      {{"create", missing + "/new"}, "the folder '" + missing + "' does not exist", false},
      {{"set", missing + "/new", "Pump", "Flow", "1", "--create"}, "does not exist", false},
      {{"copy", db, missing + "/copy"}, "the folder '" + missing + "' does not exist", false},
      {{"import", missing + "/new", Db("none.json")}, "no file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Result run = c.limited ? ZyobxIn(LimitFileSize, c.args) : Zyobx(c.args);
    ASSERT_NE(run.code, kNoRights);
    EXPECT_EQ(run.code, c.message == "no file" ? 3 : 1) << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
  }
}

TEST_F(ZyobxWriteFailureTest, AFolderWhereTheDatabaseFileShouldBeIsNamedSo) {
  ZYTEST_FILE_ONLY(Db("plant"), "a folder in a database file\'s place");
  // It was reported as a file that does not exist.
  std::string db = Db("plant");
  ASSERT_EQ(mkdir((db + ".obx").c_str(), 0755), 0);
  for (const auto& [args, code] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"objects", db}, 3},
           {{"check", db}, 3},
           {{"set", db, "Pump", "Flow", "1", "--create"}, 1},
           {{"create", db}, 1},
       }) {
    SCOPED_TRACE(args[0]);
    Result run = Zyobx(args);
    EXPECT_EQ(run.code, code) << run.err;
    EXPECT_TRUE(Contains(run.err, "plant.obx") && Contains(run.err, "is a folder")) << run.err;
    EXPECT_FALSE(Contains(run.err, "does not exist")) << run.err;
  }
}

TEST_F(ZyobxWriteFailureTest, AReadOnlyFileOrFolderIsNamedAsSuch) {
  ZYTEST_FILE_ONLY(Db("plant"), "a read-only file or folder");
  struct Case {
    const char* name;
    mode_t folderMode, fileMode;
    const char* message;
  };
  const Case cases[] = {
      {"file", 0777, 0444, "plant.obx' is read-only for this user"},
      {"folder", 0555, 0444, "folder' is read-only for this user"},
  };
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = Db(c.name);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    std::string db = folder + "/plant";
    Ok({"set", db, "Pump", "Flow", "120", "--create"});
    for (const char* side : {".obx-lock", ".obx"}) chmod((db + side).c_str(), 0666);
    ASSERT_EQ(chmod((db + ".obx").c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", db, "Pump", "Flow", "1"},
          {"set-facet", db, "Pump", "Flow", "Rated", "150"}}) {
      Result run = ZyobxWithoutRights(GiveUpRights, args);
      if (run.code == kNoRights) GTEST_SKIP() << "cannot give up the superuser's rights";
      EXPECT_EQ(run.code, 1) << run.err;
      EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
      EXPECT_FALSE(Contains(run.err, "another process")) << run.err;
    }
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ("120\n", Ok({"get", db, "Pump", "Flow"}));
  }
}

TEST_F(ZyobxWriteFailureTest, ADatabaseThisUserMayNotReachIsNamedSo) {
  ZYTEST_FILE_ONLY(Db("plant"), "a file this user may not reach");
  // A file this user may not read was reported as damaged, and one in a folder this user may
  // not enter as missing.
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
  struct Case {
    const char* name;
    mode_t folderMode, fileMode;
  };
  for (const Case& c : {Case{"unreadable", 0777, 0}, Case{"private", 0700, 0644}}) {
    SCOPED_TRACE(c.name);
    std::string folder = Db(c.name);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    std::string db = folder + "/plant";
    Ok({"set", db, "Pump", "Flow", "120", "--create"});
    ASSERT_EQ(chmod((db + ".obx").c_str(), c.fileMode), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"objects", db},
                                                 {"get", db, "Pump", "Flow"},
                                                 {"check", db},
                                                 {"set", db, "Pump", "Flow", "1"},
                                                 {"repair", db}}) {
      SCOPED_TRACE(args[0]);
      Result run = ZyobxWithoutRights(GiveUpRights, args);
      if (run.code == kNoRights) GTEST_SKIP() << "cannot give up the superuser's rights";
      EXPECT_EQ(run.code, 1) << run.err;
      EXPECT_TRUE(Contains(run.err, "plant.obx: permission denied")) << run.err;
      EXPECT_FALSE(Contains(run.err, "damaged")) << run.err;
    }
    ASSERT_EQ(chmod((db + ".obx").c_str(), 0644), 0);
    EXPECT_EQ("120\n", Ok({"get", db, "Pump", "Flow"}));
  }
}

}  // namespace
