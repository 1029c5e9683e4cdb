// The store's database files: open state and names, read-only opens, create, delete, copy,
// export and import, damaged files and repair.
#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/contracts/store/fixture.h"
#include "tests/support/awkward_bytes.h"

namespace zytest {
namespace {

using StoreFilesTest = StoreTest;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Overwrites count bytes of the file at offset with garbage.
void Scribble(const std::string& path, long offset, int count) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, offset, SEEK_SET);
  for (int i = 0; i < count; ++i) std::fputc((i * 37 + 11) & 0xff, f);
  std::fclose(f);
}

long SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

TEST_F(StoreFilesTest, OneFileOneDatabaseWhateverTheName) {
  ASSERT_EQ(SizeOf(file()) > 0, true);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  std::string folder = scratch_.path();
  ASSERT_EQ(symlink(folder.c_str(), scratch_.file("link").c_str()), 0);
  std::string names[] = {folder + "/./plant", folder + "\\plant", scratch_.file("link/plant"),
                         folder + "//sub/../plant"};
  mkdir(scratch_.file("sub").c_str(), 0755);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(_zy_ld_57(name.c_str()), 1);
    EXPECT_EQ(_zy_ld_32(name.c_str()), 1);  // open already: succeeds, changes nothing
    char buffer[16];
    ASSERT_EQ(_zy_ld_10(name.c_str(), "Pump", "Price", buffer, ""), 1);
    EXPECT_STREQ(buffer, "1");
  }
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  EXPECT_EQ(_zy_ld_57("plant"), 1);  // relative to the working folder
  EXPECT_EQ(_zy_ld_57("./sub/../plant"), 1);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(_zy_ld_33(names[2].c_str()), 1);  // one close closes it for every name
  for (const std::string& name : names) EXPECT_EQ(_zy_ld_57(name.c_str()), 0);
  EXPECT_EQ(_zy_ld_57(db()), 0);
  EXPECT_EQ(_zy_ld_33(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
}

TEST_F(StoreFilesTest, ClosedDatabasesRefuseWorkAndKeepWrites) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  char buffer[16];
  EXPECT_EQ(_zy_ld_10(db(), "Pump", "Price", buffer, ""), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "2"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  EXPECT_EQ(lo_load_list2(db(), "Pump"), nullptr);
  _zy_ld_4();  // every connection gone: what is read now comes from the file
  ASSERT_EQ(_zy_ld_31(db()), 1);
  ASSERT_EQ(_zy_ld_10(db(), "Pump", "Price", buffer, ""), 1);
  EXPECT_STREQ(buffer, "1");
}

TEST_F(StoreFilesTest, SaveStepLeavesEverythingInTheFile) {
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(_zy_ld_13(db(), "Pump", std::to_string(i).c_str(), "value"), 1);
  }
  EXPECT_GT(SizeOf(file() + "-wal"), 0);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  EXPECT_LE(SizeOf(file() + "-wal"), 0);  // checkpointed into the synced file
  _zy_ld_4();
  EXPECT_EQ(_zy_ld_3(), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(SlotNames("Pump").size(), 50u);
}

TEST_F(StoreFilesTest, WritesLeaveTheFilesSchemaAsItWas) {
  // The store's connection carries a trigger of its own; the file must never get it.
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* schema = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(connection,
                               "SELECT group_concat(type || ' ' || name, ', ') FROM"
                               " (SELECT type, name FROM sqlite_master ORDER BY name)",
                               -1, &schema, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(schema), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)),
               "table objects, table slots, index slots_order, index sqlite_autoindex_objects_1");
  sqlite3_finalize(schema);
  sqlite3_close(connection);
}

TEST_F(StoreFilesTest, ReadOnlyOpenRefusesEveryWrite) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(_zy_ld_32(db()), 1);  // keeps its read-only mode
  int results[] = {
      _zy_ld_13(db(), "Pump", "Price", "2"),
      _zy_ld_14(db(), "Pump", "Price", "2"),
      _zy_ld_21(db(), "Pump", "New"),
      _zy_ld_24(db(), "Pump", "Price"),
      _zy_ld_20(db(), "New", ""),
      _zy_ld_25(db(), "Pump"),
      _zy_ld_38(db(), "Pump", db(), "Copy"),
      _zy_ld_50(db(), scratch_.file("x.json").c_str()),
      _zy_ld_37(db()),
  };
  for (int result : results) EXPECT_EQ(result, 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_READ_ONLY);
  char buffer[16];
  ASSERT_EQ(_zy_ld_10(db(), "Pump", "Price", buffer, ""), 1);
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(Objects(), "Pump");
  EXPECT_EQ(_zy_ld_34(db()), 1);
}

TEST_F(StoreFilesTest, CreateRefusesAnExistingDatabase) {
  EXPECT_EQ(_zy_ld_22(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  EXPECT_EQ(_zy_ld_22(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  EXPECT_EQ(_zy_ld_22(scratch_.file("no/such/folder/db").c_str()), 0);
  EXPECT_EQ(_zy_ld_32(scratch_.file("missing").c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  EXPECT_EQ(_zy_ld_31(scratch_.file("missing").c_str()), 0);
}

// A database exists when its file does and is no folder, open or closed, under any name that
// reaches it.
TEST_F(StoreFilesTest, ExistsAsksForTheFileAndNoFolder) {
  EXPECT_EQ(zy_store_exists(db()), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  EXPECT_EQ(zy_store_exists(db()), 1) << "closed";
  EXPECT_EQ(zy_store_exists((db_ + "/../plant").c_str()), 0) << "plant is no folder";
  EXPECT_EQ(zy_store_exists(scratch_.file("missing").c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  ASSERT_TRUE(std::filesystem::create_directory(scratch_.file("folder.obx")));
  EXPECT_EQ(zy_store_exists(scratch_.file("folder").c_str()), 0);
  EXPECT_EQ(zy_store_exists(nullptr), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_BAD_ARGUMENT);
  EXPECT_EQ(zy_store_exists(""), 0);
}

TEST_F(StoreFilesTest, DeleteRemovesTheFileAndItsSideFiles) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_TRUE(access((file() + "-wal").c_str(), F_OK) == 0);
  ASSERT_EQ(_zy_ld_26(db()), 1);  // open here: closed first
  EXPECT_EQ(_zy_ld_57(db()), 0);
  for (const char* suffix : {"", "-wal", "-shm", "-lock"}) {
    EXPECT_NE(access((file() + suffix).c_str(), F_OK), 0) << suffix;
  }
  EXPECT_EQ(_zy_ld_26(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  ASSERT_EQ(_zy_ld_22(db()), 1);  // a new database under the old name starts empty
  EXPECT_EQ(Objects(), "");
}

TEST_F(StoreFilesTest, WritesFailOnceTheFileIsDeletedOrReplacedUnderThem) {
  // Writes into a file that no name reaches any more would be lost at the close.
  std::string other = scratch_.file("other");
  ASSERT_EQ(_zy_ld_22(other.c_str()), 1);
  ASSERT_EQ(_zy_ld_34(other.c_str()), 1);
  struct Case {
    const char* name;
    bool replace;
  } cases[] = {{"deleted", false}, {"replaced", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = scratch_.file(c.name);
    ASSERT_EQ(_zy_ld_22(name.c_str()), 1);
    ASSERT_EQ(_zy_ld_13(name.c_str(), "Pump", "Price", "1"), 1);
    std::string copy = scratch_.file(std::string(c.name) + "-copy");
    ASSERT_EQ(_zy_ld_36(other.c_str(), copy.c_str()), 1);
    if (c.replace) {
      ASSERT_EQ(std::rename((copy + ".obx").c_str(), (name + ".obx").c_str()), 0);
    } else {
      ASSERT_EQ(unlink((name + ".obx").c_str()), 0);
    }
    EXPECT_EQ(_zy_ld_13(name.c_str(), "Pump", "Price", "2"), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
    EXPECT_EQ(_zy_ld_21(name.c_str(), "Pump", "Other"), 0);
    std::string json = scratch_.file("objects.json");
    ASSERT_EQ(_zy_ld_51(name.c_str(), json.c_str(), ""), 1);
    EXPECT_EQ(_zy_ld_50(name.c_str(), json.c_str()), 0);
    ASSERT_EQ(_zy_ld_33(name.c_str()), 1);
    EXPECT_EQ(_zy_ld_31(name.c_str()), c.replace ? 1 : 0);  // a replacement opens afresh
  }
}

TEST_F(StoreFilesTest, AFolderWhereTheFileShouldBeIsLeftAlone) {
  std::string name = scratch_.file("folder");
  ASSERT_EQ(mkdir((name + ".obx").c_str(), 0755), 0);
  EXPECT_EQ(_zy_ld_22(name.c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  EXPECT_EQ(_zy_ld_32(name.c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  EXPECT_EQ(_zy_ld_37(name.c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  EXPECT_EQ(_zy_ld_36(db(), name.c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  EXPECT_EQ(_zy_ld_26(name.c_str()), 0);
  struct stat info;
  ASSERT_EQ(stat((name + ".obx").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(SizeOf(name + ".obx-rebuild"), -1);  // no half-made file left beside it
}

TEST_F(StoreFilesTest, AFolderThatMayNotBeWrittenIsStillRead) {
  // Read-only media, or another user's folder: the log's side files cannot be made there.
  std::string folder = scratch_.file("shelf");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string name = folder + "/plant";
  ASSERT_EQ(_zy_ld_22(name.c_str()), 1);
  ASSERT_EQ(_zy_ld_13(name.c_str(), "Pump", "Price", "12"), 1);
  ASSERT_EQ(_zy_ld_34(name.c_str()), 1);
  _zy_ld_4();  // the last connection takes the log's side files away
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  int child = RunInChild([&] {
    // A superuser writes anywhere: the child takes an ordinary user's rights when it can.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
    for (int round = 0; round < 2; ++round) {
      if (_zy_ld_31(name.c_str()) != 1) return 2;
      char buffer[16];
      if (_zy_ld_10(name.c_str(), "Pump", "Price", buffer, "") != 1) return 3;
      if (std::string(buffer) != "12") return 4;
      if (_zy_ld_13(name.c_str(), "Pump", "Price", "1") != 0) return 5;
      if (_zy_ld_33(name.c_str()) != 1) return 6;
    }
    // Not "held by another process": this user may not write there.
    if (_zy_ld_32(name.c_str()) != 0 || _zy_ld_55() != ZY_LD_NOT_WRITABLE) return 7;
    return 0;
  });
  chmod(folder.c_str(), 0755);
  if (child == 99) GTEST_SKIP() << "cannot give up the superuser's rights";
  EXPECT_EQ(child, 0);
}

TEST_F(StoreFilesTest, CopyMakesAnIndependentDatabase) {
  ASSERT_EQ(_zy_ld_20(db(), "Pump", "Equipment"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  std::string copy = scratch_.file("copy");
  ASSERT_EQ(_zy_ld_36(db(), copy.c_str()), 1);  // from an open database
  EXPECT_EQ(_zy_ld_36(db(), copy.c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_EXISTS);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  std::string copy2 = scratch_.file("copy2");
  ASSERT_EQ(_zy_ld_36(db(), copy2.c_str()), 1);  // from a closed one
  EXPECT_EQ(_zy_ld_57(db()), 0);
  for (const std::string& name : {copy, copy2}) {
    ASSERT_EQ(_zy_ld_32(name.c_str()), 1);
    char buffer[64];
    ASSERT_EQ(_zy_ld_10(name.c_str(), "Pump", "Price", buffer, ""), 1);
    EXPECT_STREQ(buffer, "1");
    ASSERT_EQ(_zy_ld_13(name.c_str(), "Pump", "Price", "2"), 1);
  }
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("Pump", "Price"), "1");
  EXPECT_EQ(_zy_ld_36(scratch_.file("missing").c_str(), scratch_.file("c3").c_str()), 0);
  // A copy lets readers of other processes in beside its writer, as the original does.
  std::string copy3 = scratch_.file("copy3");
  ASSERT_EQ(_zy_ld_36(db(), copy3.c_str()), 1);
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open_v2((copy3 + ".obx").c_str(), &connection, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(connection, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(connection);
}

TEST_F(StoreFilesTest, ExportImportRoundTrip) {
  const char* awkward = "quote \" backslash \\ tab \t semicolon ; \n line feed \r cr \x01 ü €";
  const char* awkwardName = "quote \" backslash \\ tab \t semicolon ; cr \r \x01 ü €";
  ASSERT_EQ(_zy_ld_20(db(), "Equipment", ""), 1);
  ASSERT_EQ(_zy_ld_20(db(), "Pump \"P-1\"", "Equipment\nAsset"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump \"P-1\"", "zeta", awkward), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump \"P-1\"", awkwardName, "alpha"), 1);
  ASSERT_EQ(_zy_ld_21(db(), "Pump \"P-1\"", "empty"), 1);
  std::string json = scratch_.file("plant.json");
  ASSERT_EQ(_zy_ld_51(db(), json.c_str(), ""), 1);
  std::string text = ReadFile(json);
  EXPECT_NE(text.find("\"parents\": [\"Equipment\", \"Asset\"]"), std::string::npos) << text;

  std::string other = scratch_.file("other");
  ASSERT_EQ(_zy_ld_22(other.c_str()), 1);
  ASSERT_EQ(_zy_ld_13(other.c_str(), "Equipment", "stale", "x"), 1);
  ASSERT_EQ(_zy_ld_13(other.c_str(), "Kept", "a", "b"), 1);
  ASSERT_EQ(_zy_ld_50(other.c_str(), json.c_str()), 1);
  std::string json2 = scratch_.file("other.json");
  ASSERT_EQ(_zy_ld_25(other.c_str(), "Kept"), 1);
  ASSERT_EQ(_zy_ld_51(other.c_str(), json2.c_str(), ""), 1);
  EXPECT_EQ(ReadFile(json2), text);  // the same objects, slots, order and texts

  ASSERT_EQ(_zy_ld_33(other.c_str()), 1);  // import and export also work on closed databases
  std::string third = scratch_.file("third");
  ASSERT_EQ(_zy_ld_22(third.c_str()), 1);
  ASSERT_EQ(_zy_ld_33(third.c_str()), 1);
  ASSERT_EQ(_zy_ld_50(third.c_str(), json.c_str()), 1);
  EXPECT_EQ(_zy_ld_57(third.c_str()), 0);
  std::string json3 = scratch_.file("third.json");
  ASSERT_EQ(_zy_ld_51(third.c_str(), json3.c_str(), ""), 1);
  EXPECT_EQ(ReadFile(json3), text);
}

TEST_F(StoreFilesTest, AnExportIsUtf8AndEveryByteComesBack) {
  // Bytes that are not UTF-8 went into the document raw, so strict JSON readers refused it.
  ASSERT_EQ(_zy_ld_13(db(), "Plain", "text", "ü € 😀"), 1);
  std::string json = scratch_.file("plain.json");
  ASSERT_EQ(_zy_ld_51(db(), json.c_str(), ""), 1);
  const std::string plain = ReadFile(json);
  EXPECT_NE(plain.find("\"version\": 1,"), std::string::npos);  // as every export before
  EXPECT_NE(plain.find("\"value\": \"ü € 😀\""), std::string::npos);

  // Each awkward text as an object name, a slot name and a value (names without line feeds).
  for (const std::string& text : AwkwardBytes()) {
    std::string name = text;
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    ASSERT_EQ(_zy_ld_13(db(), name.c_str(), name.c_str(), text.c_str()), 1);
  }
  json = scratch_.file("bytes.json");
  ASSERT_EQ(_zy_ld_51(db(), json.c_str(), ""), 1);
  const std::string document = ReadFile(json);
  EXPECT_TRUE(IsUtf8(document));
  EXPECT_NE(document.find("\"version\": 2,"), std::string::npos);
  EXPECT_NE(document.find("\\udb80\\udcff"), std::string::npos);

  std::string copy = scratch_.file("copy");
  ASSERT_EQ(_zy_ld_22(copy.c_str()), 1);
  ASSERT_EQ(_zy_ld_50(copy.c_str(), json.c_str()), 1);
  char objects[2][65536];
  ASSERT_EQ(_zy_ld_5(db(), objects[0]), 1);
  ASSERT_EQ(_zy_ld_5(copy.c_str(), objects[1]), 1);
  EXPECT_TRUE(std::string(objects[0]) == objects[1]);
  CStrList names;
  names.AddTextList(objects[0], '\n');
  EXPECT_EQ(names.GetLength(), 1 + static_cast<int>(AwkwardBytes().size()));
  for (int i = 0; i < names.GetLength(); ++i) {
    CStrList* lists[4] = {};
    ASSERT_EQ(lo_load_list2_all(db(), names.GetTextAt(i), &lists[0], &lists[1]), 1);
    ASSERT_EQ(lo_load_list2_all(copy.c_str(), names.GetTextAt(i), &lists[2], &lists[3]), 1);
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(list2_length(lists[k]), list2_length(lists[k + 2]));
      for (int j = 0; j < list2_length(lists[k]); ++j) {
        EXPECT_TRUE(std::string(list2_get_item(lists[k], j, nullptr)) ==
                    list2_get_item(lists[k + 2], j, nullptr));
      }
    }
    for (CStrList* list : lists) list2_delete(list);
  }
  std::string again = scratch_.file("again.json");
  ASSERT_EQ(_zy_ld_51(copy.c_str(), again.c_str(), ""), 1);
  EXPECT_TRUE(ReadFile(again) == document);
}

TEST_F(StoreFilesTest, AVersionOneDocumentReadsAsItAlwaysDid) {
  // Its texts stand as they are: raw bytes that are not UTF-8, and the code points that a
  // version 2 document decodes to bytes, whether raw or escaped.
  std::string json = scratch_.file("old.json");
  WriteText(json,
            "{\"format\": \"zybase objects\", \"version\": 1, \"objects\": [{\"name\": "
            "\"Old\xFF\", \"slots\": [{\"name\": \"raw\", \"value\": \"a\xFE\xFF"
            "b\"}, "
            "{\"name\": \"code\", \"value\": \"\xF3\xB0\x83\xBF\"}, "
            "{\"name\": \"escaped\", \"value\": \"\\udb80\\udcff\"}]}]}");
  ASSERT_EQ(_zy_ld_50(db(), json.c_str()), 1);
  EXPECT_EQ(Read("Old\xFF", "raw"),
            "a\xFE\xFF"
            "b");
  EXPECT_EQ(Read("Old\xFF", "code"), "\xF3\xB0\x83\xBF");
  EXPECT_EQ(Read("Old\xFF", "escaped"), "\xF3\xB0\x83\xBF");
  // Written again, the same texts come back from the version 2 document.
  std::string json2 = scratch_.file("new.json");
  ASSERT_EQ(_zy_ld_51(db(), json2.c_str(), ""), 1);
  EXPECT_TRUE(IsUtf8(ReadFile(json2)));
  std::string other = scratch_.file("other");
  ASSERT_EQ(_zy_ld_22(other.c_str()), 1);
  ASSERT_EQ(_zy_ld_50(other.c_str(), json2.c_str()), 1);
  char value[64];
  ASSERT_EQ(_zy_ld_10(other.c_str(), "Old\xFF", "raw", value, ""), 1);
  EXPECT_STREQ(value,
               "a\xFE\xFF"
               "b");
  ASSERT_EQ(_zy_ld_10(other.c_str(), "Old\xFF", "escaped", value, ""), 1);
  EXPECT_STREQ(value, "\xF3\xB0\x83\xBF");
}

TEST_F(StoreFilesTest, ImportTakesParentsAndRefusesBadDocuments) {
  std::string json = scratch_.file("in.json");
  WriteText(json, R"({"format": "zybase objects", "version": 1,
                      "objects": [{"name": "A\u00fc\ud83d\ude00", "parents": ["P", "Q"],
                      "slots": [{"name": "s", "value": "1"}, {"name": "s", "value": "2"}]}]})");
  ASSERT_EQ(_zy_ld_50(db(), json.c_str()), 1);
  const char* name = "A\xc3\xbc\xf0\x9f\x98\x80";
  char buffer[64];
  ASSERT_EQ(_zy_ld_7(db(), name, buffer), 1);
  EXPECT_STREQ(buffer, "P\nQ");
  EXPECT_EQ(SlotNames(name), (std::vector<std::string>{"type", "s"}));
  EXPECT_EQ(Read(name, "s"), "2");

  // Documents that say what they are, with a bad "objects" list.
  auto withObjects = [](const std::string& objects) {
    return R"({"format": "zybase objects", "version": 1, "objects": )" + objects + "}";
  };
  const std::string bad[] = {
      "",
      "{",
      "[]",
      withObjects("{}"),
      withObjects(R"([{"slots": []}])"),
      withObjects(R"([{"name": ""}])"),
      withObjects(R"([{"name": "X", "slots": [{"name": "s"}]}])"),
      withObjects(R"([{"name": "X", "slots": [{"name": "s", "value": 5}]}])"),
      withObjects(R"([{"name": "X", "slots": [{"name": "s", "value": "a\u0000b"}]}])"),
      withObjects(R"([{"name": "X"}]} trailing)"),
      withObjects(R"([{"name": "X\q"}])"),
      withObjects(R"([{"name": "\ud800"}])"),
      withObjects(R"([{"name": "Good"}, {"name": 1}])"),
      // Documents that do not say they are one of this version.
      R"({"objects": [{"name": "Good"}]})",
      R"({"format": "other", "version": 1, "objects": [{"name": "Good"}]})",
      R"({"format": "zybase objects", "objects": [{"name": "Good"}]})",
      R"({"format": "zybase objects", "version": 3, "objects": [{"name": "Good"}]})",
      R"({"format": "zybase objects", "version": "1", "objects": [{"name": "Good"}]})",
      R"({"format": "zybase objects", "version": 1.5, "objects": [{"name": "Good"}]})",
  };
  for (const std::string& document : bad) {
    SCOPED_TRACE(document);
    WriteText(json, document);
    EXPECT_EQ(_zy_ld_50(db(), json.c_str()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  }
  std::string deep(100000, '[');
  WriteText(json, "{\"objects\": " + deep);
  EXPECT_EQ(_zy_ld_50(db(), json.c_str()), 0);
  EXPECT_EQ(_zy_ld_27(db(), "Good"), 0);  // a refused document changes nothing
  // A value past the longest one the value objects read back was stored and never read.
  auto withValue = [](size_t length) {
    return R"({"format": "zybase objects", "version": 1, "objects": [{"name": "Good"},)"
           R"( {"name": "Long", "slots": [{"name": "s", "value": ")" +
           std::string(length, 'x') + "\"}]}]}";
  };
  WriteText(json, withValue(156001));
  EXPECT_EQ(_zy_ld_50(db(), json.c_str()), 0);
  EXPECT_EQ(_zy_ld_27(db(), "Good"), 0);
  WriteText(json, withValue(156000));
  EXPECT_EQ(_zy_ld_50(db(), json.c_str()), 1);
  EXPECT_EQ(_zy_ld_50(db(), scratch_.file("missing.json").c_str()), 0);
  EXPECT_EQ(_zy_ld_51(db(), scratch_.file("no/folder.json").c_str(), ""), 0);
  EXPECT_EQ(_zy_ld_50(db(), "/dev/zero"), 0);  // never ends: refused, not read
  EXPECT_EQ(_zy_ld_50(db(), scratch_.path().c_str()), 0);
}

TEST_F(StoreFilesTest, ExportOverwritesNoOtherFile) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "12"), 1);
  const std::string targets[] = {file(), file() + "-wal", file() + "-lock"};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    EXPECT_EQ(_zy_ld_51(db(), target.c_str(), ""), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_BAD_ARGUMENT);
  }
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "13"), 1);
  EXPECT_EQ(Read("Pump", "Price"), "13");
  // A file that merely shares the document's name is not used for the temporary copy.
  std::string json = scratch_.file("plant.json");
  WriteText(json + ".tmp", "keep");
  ASSERT_EQ(_zy_ld_51(db(), json.c_str(), ""), 1);
  EXPECT_EQ(ReadFile(json + ".tmp"), "keep");
  EXPECT_NE(ReadFile(json).find("\"Price\""), std::string::npos);
}

TEST_F(StoreFilesTest, AnExportThatCannotBeWrittenGivesTheSystemsReason) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "12"), 1);
  const std::string folder = scratch_.file("a folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::pair<std::string, int> cases[] = {
      {scratch_.file("no/folder.json"), ENOENT},
      {folder, EISDIR},
      {file() + "/below.json", ENOTDIR},
  };
  for (const auto& [target, error] : cases) {
    SCOPED_TRACE(target);
    EXPECT_EQ(_zy_ld_51(db(), target.c_str(), ""), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
    EXPECT_EQ(zy_store_system_error(), error);
    // Other calls leave it, so that it outlasts the reopen after a handle's export.
    EXPECT_EQ(_zy_ld_27(db(), "Pump"), 1);
    EXPECT_EQ(zy_store_system_error(), error);
  }
  ASSERT_EQ(_zy_ld_51(db(), scratch_.file("plant.json").c_str(), ""), 1);
  EXPECT_EQ(zy_store_system_error(), 0);
}

TEST_F(StoreFilesTest, ExportReplacesOnlyRegularFilesAndStreamsIntoTheRest) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "12"), 1);
  // A link to a regular file: the file is replaced in its own folder with its mode, the link
  // stays a link.
  ASSERT_EQ(mkdir(scratch_.file("real").c_str(), 0755), 0);
  std::string real = scratch_.file("real/plant.json");
  WriteText(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  std::string link = scratch_.file("link.json");
  ASSERT_EQ(symlink("real/plant.json", link.c_str()), 0);
  ASSERT_EQ(_zy_ld_51(db(), link.c_str(), ""), 1);
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_NE(ReadFile(real).find("\"Price\""), std::string::npos);

  // A FIFO takes the document as a stream and stays a FIFO.
  std::string fifo = scratch_.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Child reader([&] {
    std::string text = ReadFile(fifo);
    return text.find("\"zybase objects\"") != std::string::npos ? 0 : 1;
  });
  ASSERT_EQ(_zy_ld_51(db(), fifo.c_str(), ""), 1);
  EXPECT_EQ(reader.Wait(), 0);
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // Import from a FIFO without a writer is refused at once instead of waiting for one (in a
  // child that a hang would not hold up, so the update lock goes to it).
  ASSERT_EQ(_zy_ld_33(db()), 1);
  EXPECT_EQ(RunInChild([&] {
              alarm(10);
              return _zy_ld_50(db(), fifo.c_str()) == 0 && _zy_ld_55() == ZY_LD_ERROR ? 0 : 1;
            }),
            0);
  ASSERT_EQ(_zy_ld_32(db()), 1);
}

TEST_F(StoreFilesTest, AReadOnlyFolderNeverShowsValuesThatTheLogReplaced) {
  // The file was read without its log when the log's index was missing: old values.
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "old"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  ASSERT_EQ(_zy_ld_32(db()), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "new"), 1);  // in the log only
  std::string folder = scratch_.file("shelf");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  for (const char* suffix : {".obx", ".obx-wal"}) {
    std::ofstream(folder + "/plant" + suffix, std::ios::binary) << ReadFile(db_ + suffix);
  }
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  std::string name = folder + "/plant";
  int child = RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
    if (_zy_ld_31(name.c_str()) != 1) return _zy_ld_55() == ZY_LD_NOT_WRITABLE ? 0 : 2;
    char buffer[16];
    if (_zy_ld_10(name.c_str(), "Pump", "Price", buffer, "") != 1) return 3;
    return std::string(buffer) == "new" ? 0 : 4;
  });
  chmod(folder.c_str(), 0755);
  if (child == 99) GTEST_SKIP() << "cannot give up the superuser's rights";
  EXPECT_EQ(child, 0);
}

TEST_F(StoreFilesTest, ARelativeNameIsResolvedInTheFolderOfEachOpen) {
  // The name was resolved once: after a change of folder it still reached the first file.
  std::string a = scratch_.file("a"), b = scratch_.file("b");
  ASSERT_EQ(mkdir(a.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(b.c_str(), 0755), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(a.c_str()), 0);
  ASSERT_EQ(_zy_ld_22("plant"), 1);
  ASSERT_EQ(_zy_ld_13("plant", "Pump", "Price", "a"), 1);
  ASSERT_EQ(chdir(b.c_str()), 0);
  EXPECT_EQ(Read("Pump", "Price"), "<none>");               // db() is another database
  EXPECT_EQ(_zy_ld_13("plant", "Pump", "Price", "a2"), 1);  // open: the name keeps reaching it
  ASSERT_EQ(_zy_ld_34("plant"), 1);
  EXPECT_EQ(_zy_ld_22("plant"), 1);  // the folder's own
  ASSERT_EQ(_zy_ld_13("plant", "Pump", "Price", "b"), 1);
  ASSERT_EQ(_zy_ld_34("plant"), 1);
  ASSERT_EQ(chdir(a.c_str()), 0);
  ASSERT_EQ(_zy_ld_31("plant"), 1);
  char buffer[16];
  ASSERT_EQ(_zy_ld_10("plant", "Pump", "Price", buffer, ""), 1);
  EXPECT_STREQ(buffer, "a2");
  ASSERT_EQ(_zy_ld_33("plant"), 1);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(SizeOf(b + "/plant.obx") > 0, true);
}

// A relative name used again in the same working folder still sees its database come, be
// replaced and move away with the folder.
TEST_F(StoreFilesTest, ARelativeNameSeesWhatItsFolderHoldsAtEachOpen) {
  const std::string here = scratch_.file("here"), there = scratch_.file("there");
  ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(here.c_str()), 0);
  auto make = [](const std::string& db, const char* price) {
    ASSERT_EQ(_zy_ld_22(db.c_str()), 1);
    ASSERT_EQ(_zy_ld_13(db.c_str(), "Pump", "Price", price), 1);
    ASSERT_EQ(_zy_ld_34(db.c_str()), 1);
  };
  auto price = [] {
    if (_zy_ld_31("plant") != 1) return std::string("<none>");
    char buffer[16];
    const int read = _zy_ld_10("plant", "Pump", "Price", buffer, "");
    _zy_ld_33("plant");
    return read == 1 ? std::string(buffer) : std::string("<unread>");
  };
  EXPECT_EQ(price(), "<none>");
  make(here + "/plant", "1");
  EXPECT_EQ(price(), "1");
  make(here + "/other", "2");
  ASSERT_EQ(rename((here + "/other.obx").c_str(), (here + "/plant.obx").c_str()), 0);
  EXPECT_EQ(price(), "2");
  ASSERT_EQ(rename(here.c_str(), there.c_str()), 0);  // the working folder moves along
  ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
  make(here + "/plant", "3");
  EXPECT_EQ(price(), "2");
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(price(), "3");
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(StoreFilesTest, ACopyThatFailsLeavesNothingBehind) {
  // A copy on a full disk left a 0-byte target that refused every later copy.
  std::string value(1000, 'v');
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(_zy_ld_13(db(), ("Object" + std::to_string(i)).c_str(), "a", value.c_str()), 1);
  }
  std::string copy = scratch_.file("copy");
  int child = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {65536, 65536};  // files stop growing here, as on a full disk
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    return _zy_ld_36(db(), copy.c_str()) == 0 && _zy_ld_55() == ZY_LD_ERROR ? 0 : 2;
  });
  EXPECT_EQ(child, 0);
  DIR* folder = opendir(scratch_.path().c_str());
  ASSERT_NE(folder, nullptr);
  while (dirent* entry = readdir(folder)) {
    EXPECT_EQ(std::string(entry->d_name).find("copy"), std::string::npos) << entry->d_name;
  }
  closedir(folder);
  ASSERT_EQ(_zy_ld_36(db(), copy.c_str()), 1);
  ASSERT_EQ(_zy_ld_31(copy.c_str()), 1);
  char buffer[16];
  EXPECT_EQ(_zy_ld_10(copy.c_str(), "Object199", "a", buffer, "", sizeof buffer), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);  // there, and whole
}

class StoreDamageTest : public StoreTest {
 protected:
  // A saved, closed database with a few hundred objects, so that it spans many pages.
  void SetUp() override {
    StoreTest::SetUp();
    std::string value(200, 'v');
    for (int i = 0; i < 300; ++i) {
      std::string obj = "Object" + std::to_string(i);
      ASSERT_EQ(_zy_ld_13(db(), obj.c_str(), "a", value.c_str()), 1);
      ASSERT_EQ(_zy_ld_13(db(), obj.c_str(), "b", obj.c_str()), 1);
    }
    ASSERT_EQ(_zy_ld_34(db()), 1);
    _zy_ld_4();
  }
};

TEST_F(StoreDamageTest, NonDatabaseFilesFailToOpen) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {{"text", "this is not a database, just some text\n"},
               {"empty", ""},
               {"header", std::string("SQLite format 3\0", 16) + std::string(4000, 'x')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = scratch_.file(c.name);
    WriteText(name + ".obx", c.content);
    EXPECT_EQ(_zy_ld_32(name.c_str()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
    EXPECT_EQ(_zy_ld_31(name.c_str()), 0);
    EXPECT_EQ(_zy_ld_57(name.c_str()), 0);
    EXPECT_EQ(ReadFile(name + ".obx"), c.content);  // nothing written to it
  }
  // Another program's SQLite file.
  std::string foreign = scratch_.file("foreign");
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open((foreign + ".obx").c_str(), &connection), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(connection, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(connection);
  EXPECT_EQ(_zy_ld_32(foreign.c_str()), 0);
  std::string before = ReadFile(foreign + ".obx");
  EXPECT_EQ(_zy_ld_37(foreign.c_str()), 0);  // not this store's to replace
  EXPECT_EQ(ReadFile(foreign + ".obx"), before);
}

TEST_F(StoreDamageTest, RepairLeavesEveryFileWithoutTheStoresMarkAlone) {
  // Another program's files, even with tables of the store's names, and files that are no
  // database at all: none is this store's to replace.
  struct Case {
    const char* name;
    const char* schema;  // null: the file is the text below
  } cases[] = {
      {"objects", "CREATE TABLE objects(id INTEGER PRIMARY KEY, name TEXT)"},
      {"slots", "CREATE TABLE slots(object, name, value, seq); CREATE TABLE other(x)"},
      {"text", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = scratch_.file(c.name);
    if (c.schema == nullptr) {
      WriteText(name + ".obx", "this is not a database, just some text\n");
    } else {
      sqlite3* connection = nullptr;
      ASSERT_EQ(sqlite3_open((name + ".obx").c_str(), &connection), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(connection, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(connection);
    }
    std::string before = ReadFile(name + ".obx");
    EXPECT_EQ(_zy_ld_37(name.c_str()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
    EXPECT_EQ(ReadFile(name + ".obx"), before);
    EXPECT_EQ(SizeOf(name + ".obx-backup"), -1);
  }
}

TEST_F(StoreDamageTest, DamagedFilesFailToOpenAndRepairKeepsWhatIsReadable) {
  // A cut-short file: the last pages are gone.
  long size = SizeOf(file());
  ASSERT_GT(size, 8 * 4096);
  ASSERT_EQ(truncate(file().c_str(), size / 2), 0);
  EXPECT_EQ(_zy_ld_32(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  EXPECT_EQ(_zy_ld_31(db()), 0);

  ASSERT_EQ(_zy_ld_37(db()), 1);
  ASSERT_EQ(_zy_ld_32(db()), 1);
  char buffer[65536];
  ASSERT_EQ(_zy_ld_5(db(), buffer), 1);
  int kept = _zy_af3_22(buffer);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 300);
  std::string first = buffer;
  first = first.substr(0, first.find('\n'));
  EXPECT_EQ(SlotNames(first.c_str()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Read(first.c_str(), "b"), first);
  ASSERT_EQ(_zy_ld_13(db(), "New", "x", "1"), 1);  // the rebuilt file takes writes
  EXPECT_EQ(_zy_ld_37(db()), 1);                   // sound: left as it is, and open again
  EXPECT_EQ(_zy_ld_57(db()), 1);
  EXPECT_EQ(Read("New", "x"), "1");
}

TEST_F(StoreDamageTest, ScribbledSchemaFailsToOpenAndRepairs) {
  Scribble(file(), 100, 400);  // the schema on page 1, past the file header
  EXPECT_EQ(_zy_ld_31(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  ASSERT_EQ(_zy_ld_37(db()), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Objects(), "");  // nothing could be read: a sound, empty database
}

TEST_F(StoreDamageTest, RepairLeavesAFileItCannotReadAlone) {
  std::string folder = scratch_.file("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0755), 0);
  std::string name = folder + "/plant";
  int child = RunInChild([&] {
    // A superuser reads anything: the child takes an ordinary user's rights when it can.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
    if (_zy_ld_22(name.c_str()) != 1 || _zy_ld_13(name.c_str(), "Pump", "Price", "12") != 1)
      return 1;
    if (_zy_ld_34(name.c_str()) != 1) return 2;
    _zy_ld_4();
    if (chmod((name + ".obx").c_str(), 0) != 0) return 3;
    if (_zy_ld_37(name.c_str()) != 0) return 4;
    if (chmod((name + ".obx").c_str(), 0644) != 0) return 5;
    char buffer[16];
    if (_zy_ld_31(name.c_str()) != 1) return 6;
    if (_zy_ld_10(name.c_str(), "Pump", "Price", buffer, "") != 1) return 7;
    return std::string(buffer) == "12" ? 0 : 8;
  });
  if (child == 99) GTEST_SKIP() << "cannot give up the superuser's rights";
  EXPECT_EQ(child, 0);
}

TEST_F(StoreDamageTest, RepairOfASoundFileChangesNothing) {
  std::string before = ReadFile(file());
  ASSERT_EQ(_zy_ld_37(db()), 1);
  EXPECT_EQ(ReadFile(file()), before);
  EXPECT_EQ(_zy_ld_37(scratch_.file("missing").c_str()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
}

TEST_F(StoreDamageTest, RepairRecoversObjectsBehindADamagedPage) {
  // Damage one page in the middle: the file still opens, the damage shows on reading.
  Scribble(file(), 12 * 4096 + 8, 3000);
  if (_zy_ld_32(db()) == 1) _zy_ld_33(db());
  ASSERT_EQ(_zy_ld_37(db()), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  char buffer[65536];
  ASSERT_EQ(_zy_ld_5(db(), buffer), 1);
  EXPECT_GT(_zy_af3_22(buffer), 200);
  std::string json = scratch_.file("all.json");
  EXPECT_EQ(_zy_ld_51(db(), json.c_str(), ""), 1);  // every object left reads whole
}

// The pages of a b-tree of the file, leaves first, as SQLite's page statistics give them.
std::vector<long> PagesOf(const std::string& path, const char* tree) {
  std::vector<long> pages;
  sqlite3* connection = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(
          connection,
          "SELECT pageno FROM dbstat WHERE name = ?1 ORDER BY pagetype = 'leaf' DESC,"
          " pageno",
          -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(statement, 1, tree, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW) pages.push_back(sqlite3_column_int(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return pages;
}

// Overwrites the whole page (numbered from 1) with garbage.
void ScribblePage(const std::string& path, long page) { Scribble(path, (page - 1) * 4096, 4096); }

// Writes page from over page to, as a misdirected write does: the b-tree still reads without
// an error, but the rows of page to are gone from it.
void CopyPage(const std::string& path, long from, long to) {
  std::string bytes = ReadFile(path).substr(static_cast<size_t>((from - 1) * 4096), 4096);
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, (to - 1) * 4096, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class StoreRepairTest : public StoreTest {
 protected:
  // 40 objects of 30 slots each, saved and closed, with every slot read back by value.
  void SetUp() override {
    StoreTest::SetUp();
    for (int i = 0; i < 40; ++i) {
      for (int j = 0; j < 30; ++j) {
        ASSERT_EQ(_zy_ld_13(db(), Name(i).c_str(), Slot(j).c_str(), Value(i, j).c_str()), 1);
      }
    }
    ASSERT_EQ(_zy_ld_34(db()), 1);
    _zy_ld_4();
  }
  static std::string Name(int i) { return "Object" + std::to_string(i); }
  static std::string Slot(int j) { return "slot" + std::to_string(j); }
  static std::string Value(int i, int j) {
    return std::to_string(i * 100 + j) + std::string(20, 'v');
  }

  // Repairs and returns the report, expecting success.
  ZyStoreRepairReport Repair() {
    ZyStoreRepairReport report;
    EXPECT_EQ(zy_store_repair(db(), &report), 1);
    return report;
  }
  // The number of slots that read back with their own value, in their order.
  int SlotsIntact() {
    EXPECT_EQ(_zy_ld_31(db()), 1);
    int intact = 0;
    for (int i = 0; i < 40; ++i) {
      std::vector<std::string> names = SlotNames(Name(i).c_str());
      for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0 && names[k - 1] >= names[k] && names[k - 1].size() >= names[k].size()) continue;
        for (int j = 0; j < 30; ++j) {
          if (names[k] == Slot(j) && Read(Name(i).c_str(), names[k].c_str()) == Value(i, j)) {
            ++intact;
          }
        }
      }
    }
    return intact;
  }
};

TEST_F(StoreRepairTest, ADamagedOrderIndexLosesNoSlot) {
  // Repair read the slots through the creation-order index and kept only what it found there;
  // an index leaf lost to a misdirected write reads without an error.
  std::vector<long> pages = PagesOf(file(), "slots_order");
  ASSERT_GT(pages.size(), 2u);
  CopyPage(file(), pages[0], pages[1]);
  EXPECT_EQ(zy_store_check(db()), 0);
  ZyStoreRepairReport report = Repair();
  EXPECT_EQ(report.rebuilt, 1);
  EXPECT_EQ(report.objectsKept, 40);
  EXPECT_EQ(report.slotsKept, 1200);
  EXPECT_EQ(report.slotsLost, 0);
  EXPECT_EQ(SlotsIntact(), 1200);
  EXPECT_EQ(SlotNames("Object7").front(), "slot0");  // creation order kept
  EXPECT_EQ(zy_store_check(db()), 1);
}

TEST_F(StoreRepairTest, ADamagedTablePageIsReportedAndTheOriginalKept) {
  // Repair called such a file "sound" and said nothing of what it left out.
  std::vector<long> pages = PagesOf(file(), "slots");
  ASSERT_GT(pages.size(), 2u);
  ScribblePage(file(), pages[1]);
  std::string original = ReadFile(file());
  ZyStoreRepairReport report = Repair();
  EXPECT_EQ(report.rebuilt, 1);
  EXPECT_EQ(report.objectsKept, 40);
  EXPECT_GT(report.slotsLost, 0);
  EXPECT_GT(report.objectsDamaged, 0);
  EXPECT_EQ(report.slotsKept + report.slotsLost + report.slotsDamaged, 1200);
  EXPECT_EQ(report.unreadParts, 0);  // the order index named every slot
  EXPECT_EQ(SlotsIntact(), report.slotsKept);
  EXPECT_EQ(std::string(report.backup), file() + "-backup");
  EXPECT_TRUE(ReadFile(file() + "-backup") == original);
  _zy_ld_4();
  ScribblePage(file(), PagesOf(file(), "slots")[1]);
  EXPECT_EQ(std::string(Repair().backup), file() + "-backup2");  // the first is not replaced
}

TEST_F(StoreRepairTest, AValueCutShortByALostPageIsLeftOutNotKept) {
  // A value longer than a page spills onto overflow pages; with one lost the value was kept
  // cut short as if it were good.
  ASSERT_EQ(_zy_ld_32(db()), 1);
  std::string longValue(20000, 'L');
  ASSERT_EQ(_zy_ld_13(db(), "Doc", "text", longValue.c_str()), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Doc", "title", "kept"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  _zy_ld_4();
  std::vector<long> pages = PagesOf(file(), "slots");
  long overflow = 0;
  {
    sqlite3* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &connection, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(connection,
                                 "SELECT pageno FROM dbstat WHERE name = 'slots' AND"
                                 " pagetype = 'overflow' ORDER BY pageno",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    if (sqlite3_step(statement) == SQLITE_ROW) overflow = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(connection);
  }
  ASSERT_GT(overflow, 0);
  std::FILE* f = std::fopen(file().c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, (overflow - 1) * 4096, SEEK_SET);
  for (int i = 0; i < 4; ++i) std::fputc(0, f);  // the chain ends early: the rest is lost
  std::fclose(f);
  ZyStoreRepairReport report = Repair();
  EXPECT_EQ(report.rebuilt, 1);
  // A lookup that passes the damaged cell fails too, but the slot after it in key order is
  // still read, from the far end of the object's slots.
  EXPECT_EQ(report.slotsLost, 1);
  EXPECT_EQ(report.objectsDamaged, 1);
  EXPECT_EQ(report.objectsKept, 41);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("Doc", "text"), "<none>");
  EXPECT_EQ(Read("Doc", "title"), "kept");
  EXPECT_EQ(SlotsIntact(), 1200);
}

}  // namespace
}  // namespace zytest
