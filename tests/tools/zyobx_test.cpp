// zyobx end to end: every test runs the built binary on databases in a fresh folder and looks
// at its exit code, standard output and standard error.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/file_only.h"
#include "tests/support/lock_holder.h"
#include "tests/support/scratch.h"
#include "tests/support/server_admin.h"
#include "tests/tools/zyobx_fixture.h"
#include "zybase.h"

using zyobxtest::Contains;
using zyobxtest::Refusal;
using zyobxtest::Result;
using zyobxtest::ZyobxTest;

namespace {

// The help tests walk through this list and nothing else, so a new command is covered by them only
// after its name is added here.
const char* const kCommands[] = {"objects",   "slots",  "get",  "find",   "set",     "facets",
                                 "set-facet", "dict",   "dump", "load",   "parents", "template",
                                 "graph",     "info",   "diff", "create", "delete",  "rename",
                                 "export",    "import", "copy", "check",  "repair",  "demo"};

}  // namespace

TEST_F(ZyobxTest, GeneralHelpListsEveryCommand) {
  Result run = Zyobx({"--help"});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(Contains(run.out, "\n       zyobx --version ")) << run.out;
  for (const char* command : kCommands) {
    // The blanks around the name make it match as a whole word: without the last one, "set" would
    // be satisfied by the line for "set-facet".
    EXPECT_TRUE(Contains(run.out, std::string("  ") + command + " ")) << command;
  }
}

TEST_F(ZyobxTest, EveryCommandHasHelp) {
  for (const char* command : kCommands) {
    std::string usage = std::string("usage: zyobx ") + command;
    // Four ways to ask for the same help. In the last one an argument stands before --help, and
    // help must still win over the complaint about missing arguments or a missing database.
    for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                 {command, "-h"},
                                                 {"help", command},
                                                 {command, "db", "--help"}}) {
      Result run = Zyobx(args);
      EXPECT_EQ(run.code, 0) << command;
      // Position 0 means that the output begins with the usage line, with nothing printed ahead of
      // it.
      EXPECT_EQ(0u, run.out.find(usage)) << run.out;
      EXPECT_EQ("", run.err);
    }
  }
}

TEST_F(ZyobxTest, BadArgumentsExitWithTwoAndSayWhy) {
  std::string db = MakePlant();
  // Each case breaks one rule of the command line. The argument counts in the messages leave out
  // the command word, so "get" with just a database has 1 argument and "objects" with one word too
  // many has 2.
  const Refusal cases[] = {
      {{}, "no command given"},
      {{"nosuch"}, "unknown command 'nosuch'"},
      {{"help", "nosuch"}, "unknown command 'nosuch'"},
      {{"get", db}, "expects DB OBJECT SLOT (1 argument given)"},
      {{"objects", db, "extra"}, "expects DB (2 arguments given)"},
      {{"get", db, "Pump", "Flow", "--bogus"}, "unknown option '--bogus'"},
      {{"get", db, "Pump", "Flow", "--inherit=yes"}, "option '--inherit' takes no value"},
      {{"set", db, "Pump", "Flow", "12", "--units"}, "option '--units' needs a value UNITS"},
      {{"set", db, "Pump", "Flow", "12", "--units", "m", "--units", "s"}, "more than once"},
      {{"set", db, "Pump", "Flow", "twelve", "--units", "m"}, "VALUE 'twelve' is not a number"},
      {{"set", db, "Pump", "Flow", "1", "--parent", "X"}, "--parent goes with --create"},
      {{"set", db, "", "Flow", "1"}, "OBJECT and SLOT must not be empty"},
      {{"set", db, "Pu\nmp", "Flow", "1", "--create"}, "OBJECT and SLOT may not hold a line feed"},
      {{"set", db, "Pump", "Fl\now", "1"}, "OBJECT and SLOT may not hold a line feed"},
      {{"set-facet", db, "Pump", "Flow", "F\n", "1"}, "may not hold a line feed"},
      {{"rename", db, "Pump", "P\n2"}, "OBJECT and NEW may not hold a line feed"},
      {{"copy", db, Db("other"), "--as", "X"}, "--as goes with --object"},
      {{"copy", db, db, "--object", "Pump"}, "needs --as NAME"},
      {{"import", db, ""}, "FILE must not be empty"},
      {{"export", db, ""}, "FILE must not be empty"},
      {{"import", db, Db("")}, "is not a regular file"},
  };
  for (const Refusal& c : cases) EXPECT_EQ("", Refused(c.args, 2, c.message));
  // Nothing was written by the refused commands.
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
}

TEST_F(ZyobxTest, MissingThingsExitWithThreeAndNameThem) {
  std::string db = MakePlant();
  std::string missing = Db("missing");
  // The command lines here are well formed, but something they name does not exist. The case of
  // P-101 and Flow depends on the missing --inherit: its parent Pump has that slot, yet a plain
  // get looks only at the object itself.
  const Refusal cases[] = {
      {{"objects", missing}, "no database '" + missing + "'"},
      {{"get", missing, "Pump", "Flow"}, "no database"},
      {{"set", missing, "Pump", "Flow", "1"}, "no database"},
      {{"export", missing, Db("out.json")}, "no database"},
      {{"check", missing}, "no database"},
      {{"repair", missing}, "no database"},
      {{"copy", missing, Db("copy")}, "no database"},
      {{"get", db, "Valve", "Flow"}, "no object 'Valve'"},
      {{"slots", db, "Valve"}, "no object 'Valve'"},
      {{"parents", db, "Valve"}, "no object 'Valve'"},
      {{"set", db, "Valve", "Flow", "1"}, "no object 'Valve'"},
      {{"copy", db, db, "--object", "Valve", "--as", "V2"}, "no object 'Valve'"},
      {{"get", db, "Pump", "Colour"}, "no slot 'Colour' in object 'Pump'"},
      {{"get", db, "Pump", "Colour", "--inherit"},
       "no slot 'Colour' in object 'Pump' or its parents"},
      {{"get", db, "P-101", "Flow"}, "no slot 'Flow'"},
      {{"import", db, Db("none.json")}, "no file"},
  };
  for (const Refusal& c : cases) Refused(c.args, 3, c.message);
  // The set and the export above were also run on this name, and neither may leave a new, empty
  // database behind.
  EXPECT_FALSE(ffile_exists((missing + ".obx").c_str()));
}

TEST_F(ZyobxTest, SetAndGetTextsNumbersAndLongValues) {
  std::string db = MakePlant();
  EXPECT_EQ("Acme\n", Ok({"get", db, "Equipment", "Maker"}));
  EXPECT_EQ("480\nV\n", Ok({"get", db, "Equipment", "Voltage"}));
  Ok({"set", db, "Pump", "Maker", "Pumpco Ltd"});
  // The name is given with its .obx ending here and without it elsewhere; both have to reach the
  // same database.
  EXPECT_EQ("Pumpco Ltd\n", Ok({"get", db + ".obx", "Pump", "Maker"}));
  // The value begins with a dash and is still taken as a number, not as an option. The units are
  // given in the joined form with an equals sign, and get prints them on a line of their own.
  Ok({"set", db, "Pump", "Head", "-3.5", "--units=m"});
  EXPECT_EQ("-3.5\nm\n", Ok({"get", db, "Pump", "Head"}));

  std::string note;
  while (note.size() < 7000) note += "bearing check " + std::to_string(note.size()) + "; ";
  // The note has at least 7000 bytes. It is then replaced by a short one, which must come back
  // without any rest of the long text, and the slot must keep its place in the listing.
  Ok({"set", db, "Pump", "Note", note});
  EXPECT_EQ(note + "\n", Ok({"get", db, "Pump", "Note"}));
  EXPECT_EQ("type\nFlow\nMaker\nHead\nNote\n", Ok({"slots", db, "Pump"}));
  Ok({"set", db, "Pump", "Note", "short now"});
  EXPECT_EQ("short now\n", Ok({"get", db, "Pump", "Note"}));
  EXPECT_EQ("type\nFlow\nMaker\nHead\nNote\n", Ok({"slots", db, "Pump"}));
}

TEST_F(ZyobxTest, SetTakesLongValuesFromAFileUpToTheSlotLimit) {
  std::string db = MakePlant();
  // Exactly as long as a slot allows. The different first and last letters show a text that lost
  // or shifted a byte at either end, which a run of equal letters would hide.
  std::string longest(CzyValueObject::kLongValueLimit, 'n');
  longest[0] = 'A';
  longest.back() = 'Z';
  Ok({"set", db, "Pump", "Manual", "--file", File("manual.txt", longest)});
  EXPECT_EQ(longest + "\n", Ok({"get", db, "Pump", "Manual"}));

  // One byte over the limit is refused, and the value stored before has to stay whole; it is
  // neither cut to fit nor emptied.
  Result tooLong = Zyobx({"set", db, "Pump", "Manual", "--file", File("big.txt", longest + "x")});
  EXPECT_EQ(2, tooLong.code);
  EXPECT_TRUE(Contains(tooLong.err, "has 156001 bytes; a slot holds at most 156000"))
      << tooLong.err;
  EXPECT_EQ(longest + "\n", Ok({"get", db, "Pump", "Manual"}));

  // Giving no value and giving both a value and a file are usage errors with code 2, while a file
  // that does not exist is a missing thing with code 3.
  EXPECT_EQ(2, Zyobx({"set", db, "Pump", "Manual"}).code);
  EXPECT_EQ(2, Zyobx({"set", db, "Pump", "Manual", "x", "--file", Db("manual.txt")}).code);
  EXPECT_EQ(3, Zyobx({"set", db, "Pump", "Manual", "--file", Db("none.txt")}).code);
}

TEST_F(ZyobxTest, GetWithInheritFindsParentsValuesAndSaysSo) {
  std::string db = MakePlant();
  Result inherited = Zyobx({"get", db, "P-101", "Voltage", "--inherit"});
  EXPECT_EQ(0, inherited.code);
  EXPECT_EQ("480\nV\n", inherited.out);
  // The remark goes to standard error, so a script that captures standard output gets the bare
  // value.
  EXPECT_TRUE(Contains(inherited.err, "'Voltage' is inherited from a parent of 'P-101'"));

  Result nearer = Zyobx({"get", db, "P-101", "Maker", "--inherit"});
  EXPECT_EQ("Pumpco\n", nearer.out);  // the nearer parent wins

  // A slot the object has itself brings no remark, even with --inherit.
  Result own = Zyobx({"get", db, "P-101", "Tag", "--inherit"});
  EXPECT_EQ("P-101\n", own.out);
  EXPECT_EQ("", own.err);
}

TEST_F(ZyobxTest, ListingsOfObjectsSlotsAndParents) {
  std::string db = MakePlant();
  // The order is not alphabetical, since P-101 would then stand before Pump.
  EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", db}));
  EXPECT_EQ("Equipment\n", Ok({"parents", db, "Pump"}));
  EXPECT_EQ("", Ok({"parents", db, "Equipment"}));
  // The parents must be listed in the order of the options, because that order is part of what is
  // stored.
  Ok({"set", db, "Skid", "Tag", "S-1", "--create", "--parent", "Pump", "--parent", "Equipment"});
  EXPECT_EQ("Pump\nEquipment\n", Ok({"parents", db, "Skid"}));
  EXPECT_EQ("Voltage\nMaker\n", Ok({"slots", db, "Equipment"}));
  // With --values each slot takes one line, so the line feed between number and units is shown as
  // a blank.
  EXPECT_EQ("Voltage = 480 V\nMaker = Acme\n", Ok({"slots", db, "Equipment", "--values"}));
}

TEST_F(ZyobxTest, ExportAndImportCarryObjectsParentsAndSlots) {
  std::string db = MakePlant();
  std::string file = Db("plant.json");
  Ok({"export", db, file});
  std::string restored = Db("restored");
  Ok({"import", restored, file});
  EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", restored}));
  EXPECT_EQ("Pump\n", Ok({"parents", restored, "P-101"}));
  EXPECT_EQ("120\ngpm\n", Ok({"get", restored, "Pump", "Flow"}));
  // Voltage is stored only in Equipment, two steps above P-101, so this value arrives only if both
  // parent links were restored.
  EXPECT_EQ("480\nV\n", Ok({"get", restored, "P-101", "Voltage", "--inherit"}));

  std::string junk = File("junk.json", "this is not an export");
  Result bad = Zyobx({"import", restored, junk});
  // The file exists and the command line is correct, so the code is 1 and neither 2 nor 3: the
  // work itself failed.
  EXPECT_EQ(1, bad.code);
  EXPECT_TRUE(Contains(bad.err, "cannot read objects from"));
}

TEST_F(ZyobxTest, CopyWholeDatabasesAndSingleObjects) {
  std::string db = MakePlant();
  std::string copy = Db("copy");
  Ok({"copy", db, copy});
  EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", copy}));
  // A copy of a whole database never writes over an existing target.
  Result again = Zyobx({"copy", db, copy});
  EXPECT_EQ(1, again.code);
  EXPECT_TRUE(Contains(again.err, "exists already"));

  Ok({"copy", db, db, "--object", "Pump", "--as", "Pump 2"});
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump 2", "Flow"}));
  EXPECT_EQ("Equipment\n", Ok({"parents", db, "Pump 2"}));

  std::string other = Db("other");
  // Copying a single object needs a target database that exists, as the last case of this test
  // shows, so one is made first with an object of its own.
  Ok({"set", other, "Placeholder", "x", "1", "--create"});
  Ok({"copy", db, other + ".obx", "--object", "Pump"});
  EXPECT_EQ("Pumpco\n", Ok({"get", other, "Pump", "Maker"}));
  Ok({"copy", db, other, "--object", "P-101", "--as", "P-102"});
  // Only the named object travels. Pump still names Equipment as its parent, but Equipment is not
  // brought along.
  EXPECT_EQ("Placeholder\nPump\nP-102\n", Ok({"objects", other}));

  Result noTarget = Zyobx({"copy", db, Db("nowhere"), "--object", "Pump"});
  EXPECT_EQ(3, noTarget.code);
}

TEST_F(ZyobxTest, CheckReportsMissingParentsAndCycles) {
  std::string db = MakePlant();
  Result sound = Zyobx({"check", db});
  EXPECT_EQ(0, sound.code) << sound.out;
  EXPECT_TRUE(Contains(sound.out, "3 objects, no problems found"));

  // A parent need not exist when an object is written, which is how the test can make both the
  // missing parent and, with A naming B before B is there, the cycle.
  Ok({"set", db, "Orphan", "x", "1", "--create", "--parent", "Ghost"});
  Ok({"set", db, "A", "x", "1", "--create", "--parent", "B"});
  Ok({"set", db, "B", "x", "1", "--create", "--parent", "A"});
  Result broken = Zyobx({"check", db});
  EXPECT_EQ(1, broken.code);
  EXPECT_TRUE(
      Contains(broken.out, "object 'Orphan' names the parent 'Ghost', which does not exist"));
  EXPECT_TRUE(Contains(broken.out, "object 'A' is its own ancestor"));
  EXPECT_TRUE(Contains(broken.out, "object 'B' is its own ancestor"));
  // The plant's 3 objects plus Orphan, A and B make 6. The cycle counts once for each object on
  // it, so with the missing parent there are 3 problems.
  EXPECT_TRUE(Contains(broken.out, "6 objects, 3 problems found"));
}

TEST_F(ZyobxTest, RepairKeepsASoundDatabase) {
  std::string db = MakePlant();
  Result run = Zyobx({"repair", db});
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, "sound"));
  EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", db}));
}

// A saved database of 300 objects with one page in the middle overwritten: it opens, and the
// damage shows only to a read that meets it or to the engine's integrity check.
std::string MakeDamaged(const std::string& db) {
  _zy_ld_3();
  // The ASSERT macros work only in functions that return nothing, so this helper, which returns
  // the file's bytes, uses EXPECT.
  EXPECT_EQ(_zy_ld_22(db.c_str()), 1);
  std::string value(200, 'v');
  // The values alone take 300 times 200 bytes, or 60000, which is more than fourteen pages of 4096
  // bytes. The page overwritten below therefore lies inside the file.
  for (int i = 0; i < 300; ++i) {
    _zy_ld_13(db.c_str(), ("Object" + std::to_string(i)).c_str(), "a", value.c_str());
  }
  EXPECT_EQ(_zy_ld_34(db.c_str()), 1);
  _zy_ld_4();
  FILE* file = std::fopen((db + ".obx").c_str(), "r+b");
  EXPECT_NE(file, nullptr);
  // Starts 8 bytes into the thirteenth page, at offset 49160. The 3000 bytes end at 52160 and the
  // page ends at 53248, so no neighbour is touched.
  std::fseek(file, 12 * 4096 + 8, SEEK_SET);
  // The pattern is fixed, 11, 48, 85 and so on, so every run meets the same damage.
  for (int i = 0; i < 3000; ++i) std::fputc((i * 37 + 11) & 0xff, file);
  std::fclose(file);
  return zytest::ReadFile(db + ".obx");
}

// The leaf pages of a b-tree of a database file, as SQLite's page statistics give them.
std::vector<long> LeafPages(const std::string& file, const char* tree) {
  std::vector<long> pages;
  sqlite3* connection = nullptr;
  sqlite3_stmt* statement = nullptr;
  // Opened read-only, so looking at the pages cannot change the file. If the file cannot be opened
  // or the engine was built without dbstat, the list stays empty, and the caller has to check for
  // that.
  if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(connection,
                         "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'"
                         " ORDER BY pageno",
                         -1, &statement, nullptr) == SQLITE_OK) {
    // SQLITE_STATIC makes SQLite use the caller's text without a copy, so it must stay valid until
    // the statement is finalized.
    sqlite3_bind_text(statement, 1, tree, -1, SQLITE_STATIC);
    while (sqlite3_step(statement) == SQLITE_ROW) pages.push_back(sqlite3_column_int(statement, 0));
  }
  // Both calls accept null, so this also cleans up after a failed open or prepare. The statement
  // has to go first, because sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(statement);
  sqlite3_close(connection);
  return pages;
}

TEST_F(ZyobxTest, CheckFindsDamageAndRepairSaysWhatItKeptAndLost) {
  ZYTEST_FILE_ONLY(Db("plant"), "a damaged file");
  std::string db = Db("damaged");
  std::string original = MakeDamaged(db);
  Result check = Zyobx({"check", db});
  EXPECT_EQ(1, check.code) << check.out;
  EXPECT_TRUE(Contains(check.out, "integrity check failed")) << check.out;

  Result repair = Zyobx({"repair", db});
  EXPECT_EQ(4, repair.code) << repair.err;  // done, with the losses listed
  EXPECT_TRUE(Contains(repair.out, "damaged, rebuilt: ")) << repair.out;
  EXPECT_TRUE(Contains(repair.out, " objects kept with ")) << repair.out;
  EXPECT_TRUE(Contains(repair.out, "lost: ")) << repair.out;
  // How many slots are lost depends on what lay on the overwritten page, so the test asks only for
  // the form of one such line.
  EXPECT_TRUE(Contains(repair.out, "\nlost slot 'a' of object 'Object")) << repair.out;
  EXPECT_TRUE(Contains(repair.out, "the damaged file is kept as " + db + ".obx-backup\n"))
      << repair.out;
  // The backup must be the damaged file byte for byte. Comparing inside EXPECT_TRUE keeps a
  // failure from printing two binary files.
  EXPECT_TRUE(zytest::ReadFile(db + ".obx-backup") == original);
  EXPECT_EQ(0, Zyobx({"check", db}).code);
  Result again = Zyobx({"repair", db});
  EXPECT_TRUE(Contains(again.out, "sound, nothing to repair")) << again.out;
}

TEST_F(ZyobxTest, RepairNamesAValueCutShortAndExitsFourOnlyWhenSomethingWasLost) {
  ZYTEST_FILE_ONLY(Db("plant"), "a damaged file's losses");
  // A file that lost its last page, an overflow page of the value written last: the value
  // came back cut short, and repair kept it, exited 0 and said nothing was lost.
  std::string db = MakePlant();
  // A value of 5000 bytes does not fit on one page of 4096, so part of it goes to an overflow
  // page.
  Ok({"set", db, "Doc", "Note", std::string(5000, 'n'), "--create"});
  std::string file = db + ".obx";
  std::string whole = zytest::ReadFile(file);
  // Cutting 4096 bytes off the end removes exactly one page only if the file is a whole number of
  // pages.
  ASSERT_EQ(0u, whole.size() % 4096);
  zytest::WriteFile(file, whole.substr(0, whole.size() - 4096));
  Result repair = Zyobx({"repair", db});
  EXPECT_EQ(4, repair.code) << repair.out << repair.err;
  EXPECT_TRUE(Contains(repair.out, "1 slot damaged")) << repair.out;
  EXPECT_TRUE(Contains(repair.out,
                       "\ndamaged slot 'Note' of object 'Doc': its value could be "
                       "read only cut short\n"))
      << repair.out;
  // The part that could still be read is not passed off as the value: after the repair the slot is
  // gone, and get says so.
  Refused({"get", db, "Doc", "Note"}, 3, "no slot 'Note'");
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
  EXPECT_EQ(whole.substr(0, whole.size() - 4096), zytest::ReadFile(file + "-backup"));

  // Damage that costs nothing: a leaf of the slots' order index written over by another, as a
  // misdirected write leaves it.
  std::string index = Db("index");
  _zy_ld_3();
  ASSERT_EQ(_zy_ld_22(index.c_str()), 1);
  for (int i = 0; i < 300; ++i) {
    _zy_ld_13(index.c_str(), ("Object" + std::to_string(i)).c_str(), "a", "v");
  }
  ASSERT_EQ(_zy_ld_34(index.c_str()), 1);
  _zy_ld_4();
  std::vector<long> leaves = LeafPages(index + ".obx", "slots_order");
  // Two leaves are needed, one to copy from and one to overwrite. An empty list from LeafPages
  // stops the test here as well.
  ASSERT_GE(leaves.size(), 2u);
  std::string bytes = zytest::ReadFile(index + ".obx");
  // SQLite numbers pages from 1, so page n starts at (n - 1) * 4096; page 3, for example, starts
  // at 8192. The copied leaf is well formed in itself and wrong only in its place.
  bytes.replace(static_cast<size_t>((leaves[1] - 1) * 4096), 4096,
                bytes.substr(static_cast<size_t>((leaves[0] - 1) * 4096), 4096));
  zytest::WriteFile(index + ".obx", bytes);
  EXPECT_EQ(1, Zyobx({"check", index}).code);
  Result clean = Zyobx({"repair", index});
  // The index can be built again from the slots themselves, so the file is rebuilt without any
  // loss and the exit code is 0, not 4.
  EXPECT_EQ(0, clean.code) << clean.out << clean.err;
  EXPECT_TRUE(Contains(clean.out, "lost: 0 objects, 0 slots, 0 slots damaged")) << clean.out;
  EXPECT_EQ(0, Zyobx({"check", index}).code);
}

TEST_F(ZyobxTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
  ZYTEST_FILE_ONLY(Db("plant"), "a file that is no database");
  std::string db = Db("text");
  {
    // A full page of the letter x: long enough to be a database page, but without the header that
    // SQLite looks for.
    FILE* out = std::fopen((db + ".obx").c_str(), "w");
    std::fputs(std::string(4096, 'x').c_str(), out);
    std::fclose(out);
  }
  Refused({"check", db}, 1, "damaged or not an object database");
  Refused({"repair", db}, 1, "not an object database of this store");
  // Repair must not rebuild what it does not recognise, so the file keeps its content.
  EXPECT_EQ(zytest::ReadFile(db + ".obx"), std::string(4096, 'x'));
}

TEST_F(ZyobxTest, WritesAreRefusedWhileAnotherProcessHoldsTheDatabase) {
  std::string db = MakePlant();
  zytest::UpdateLockHolder holder(db);
  // Without the lock each command below would succeed and change the plant, so the test stops here
  // if it was not taken.
  ASSERT_TRUE(holder.holds());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", db, "Pump", "Flow", "1"},
        {"set", db, "New", "x", "1", "--create"},
        {"set-facet", db, "Pump", "Flow", "Rated", "150", "--units", "gpm"},
        {"copy", db, db, "--object", "Pump", "--as", "Pump 2"},
        {"import", db, Db("any.json")},
        {"repair", db}}) {
    // Import needs a file to read, or it would be refused for the missing file and not for the
    // lock. The export that makes it only reads, so it works while the lock is held.
    if (args[0] == "import") Ok({"export", db, args[2]});
    Refused(args, 1, "open for update in another process");
  }
  // Reading still works, and nothing was written.
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
  // No facet here and neither "New" nor "Pump 2" in the list below: the refused commands left no
  // half-done work.
  EXPECT_EQ("", Ok({"facets", db, "Pump", "Flow"}));
  EXPECT_EQ("Equipment\nPump\nP-101\n", Ok({"objects", db}));
}

TEST_F(ZyobxTest, CheckAndRepairTakeWait) {
  // repair told its user to give --wait, and then refused it as an unknown option.
  std::string db = MakePlant();
  {
    // The block ends the hold, so the repair after it finds the database free.
    zytest::UpdateLockHolder holder(db);
    ASSERT_TRUE(holder.holds());
    Result repair = Zyobx({"repair", db, "--wait", "0.3"});
    EXPECT_EQ(1, repair.code) << repair.err;
    // After a wait the message advises to try again later; it does not suggest --wait to a user
    // who has just given it.
    EXPECT_TRUE(Contains(repair.err, "in another process; try again once it is closed\n"))
        << repair.err;
    Result check = Zyobx({"check", db, "--wait", "0.3"});
    EXPECT_EQ(0, check.code) << check.err;  // a reader is not kept out by the writer
  }
  Result repair = Zyobx({"repair", db, "--wait=5"});
  EXPECT_EQ(0, repair.code) << repair.err;
  EXPECT_TRUE(Contains(repair.out, "sound, nothing to repair")) << repair.out;
  // Check is not held up by a writer, but it still reads the option and refuses a bad number just
  // as repair does.
  Refused({"check", db, "--wait", "soon"}, 2, "--wait 'soon' is not a number of seconds");
  Refused({"repair", db, "--wait", "-1"}, 2, "--wait '-1' is not a number of seconds");
}

TEST_F(ZyobxTest, DemoBuildsAndPrintsTheSampleDatabase) {
  std::string folder = Db("demo");
  Result run = Zyobx({"demo", folder});
  ASSERT_EQ(0, run.code) << run.err;
  std::string db = folder + "/demo_plant";
  EXPECT_TRUE(Contains(run.out, "database " + db + ".obx: 6 objects"));
  EXPECT_EQ("", run.err);  // the template's build says nothing
  EXPECT_TRUE(Contains(run.out, "Pump P-101  (parents: Pump)"));
  EXPECT_TRUE(Contains(run.out, "  Voltage = 480 V  (inherited)"));
  // The line feed directly after the units shows that this Flow is the object's own, since an
  // inherited slot has a remark there.
  EXPECT_TRUE(Contains(run.out, "  Flow = 150 gpm\n"));
  EXPECT_TRUE(Contains(run.out, "bytes)"));
  // The hints quote what a shell would split, so that they can be pasted.
  EXPECT_TRUE(Contains(run.out, "try: zyobx get " + db + " 'Pump P-101' Voltage --inherit"));

  EXPECT_EQ("480\nV\n", Ok({"get", db, "Pump P-101", "Voltage", "--inherit"}));
  std::string note = Ok({"get", db, "Equipment", "Note"});
  // The size includes the line feed that get adds, so the note itself is longer than 6000 bytes.
  EXPECT_GT(note.size(), 6001u);
  EXPECT_EQ(0, Zyobx({"check", db}).code);
  EXPECT_EQ(0, Zyobx({"demo", folder}).code);  // a second run rebuilds it
  // The same six objects after two runs: the second run neither doubles them nor leaves any out.
  EXPECT_EQ("Equipment\nPump\nPump P-101\nMotor\nMotor M-201\nPump Form\n", Ok({"objects", db}));
  // A template to look at.
  const std::string form = Ok({"template", db, "Pump Form"});
  EXPECT_TRUE(Contains(form, "title: Centrifugal pump\n")) << form;
  EXPECT_TRUE(Contains(form, "\nFlow\n  card: number 1, position 10, length 8\n  units: GPM\n"))
      << form;
  EXPECT_TRUE(Contains(run.out, "zyobx template " + db + " 'Pump Form'")) << run.out;
}

// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no set order, so the names are sorted before they
  // can be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ZyobxTest, CheckAndRepairAsJsonNameWhatTheyFound) {
  std::string db = MakePlant();
  Ok({"set", db, "Orphan", "x", "1", "--create", "--parent", "Ghost"});
  Result check = Zyobx({"check", db, "--json"});
  // The exit code is the same as without --json, so a script can test the code first and read the
  // details afterwards.
  EXPECT_EQ(1, check.code);
  zystore::JsonValue found;
  ASSERT_TRUE(zystore::ParseJson(check.out, found)) << check.out;
  // Integrity speaks of the storage alone. A parent that does not exist is listed as a problem but
  // leaves this value true.
  EXPECT_TRUE(found.Member("integrity")->boolean);
  EXPECT_EQ(4, found.Member("objects")->number);
  // Must hold before items[0] is taken, since indexing an empty vector is undefined.
  ASSERT_EQ(1u, found.Member("problems")->items.size());
  const zystore::JsonValue& problem = found.Member("problems")->items[0];
  EXPECT_EQ("missing parent", problem.Member("problem")->text);
  EXPECT_EQ("Orphan", problem.Member("object")->text);
  EXPECT_EQ("Ghost", problem.Member("parent")->text);

  Result sound = Zyobx({"repair", db, "--json"});
  EXPECT_EQ(0, sound.code) << sound.err;
  ASSERT_TRUE(zystore::ParseJson(sound.out, found)) << sound.out;
  EXPECT_TRUE(found.Member("sound")->boolean);
  // Nothing was rebuilt, so there is no backup; the member is still present, with the value null.
  EXPECT_EQ(zystore::JsonValue::kNull, found.Member("backup")->kind);

  std::string damaged = Db("damaged");
  // From here on the test overwrites bytes in the database file itself, so it needs a database
  // that is a file.
  ZYTEST_FILE_ONLY(damaged, "a damaged file");
  MakeDamaged(damaged);
  check = Zyobx({"check", damaged, "--json"});
  ASSERT_TRUE(zystore::ParseJson(check.out, found)) << check.out;
  EXPECT_FALSE(found.Member("integrity")->boolean);
  EXPECT_EQ("damaged", found.Member("problems")->items[0].Member("problem")->text);
  Result repair = Zyobx({"repair", damaged, "--json"});
  EXPECT_EQ(4, repair.code) << repair.err;
  ASSERT_TRUE(zystore::ParseJson(repair.out, found)) << repair.out;
  EXPECT_TRUE(found.Member("rebuilt")->boolean);
  EXPECT_EQ(damaged + ".obx-backup", found.Member("backup")->text);
  const zystore::JsonValue* lost = found.Member("lost_slots");
  ASSERT_FALSE(lost->items.empty());
  EXPECT_EQ("a", lost->items[0].Member("slot")->text);
  // Position 0 means that the name begins with "Object", as all names written by MakeDamaged do;
  // the number behind it depends on the damaged page.
  EXPECT_EQ(0u, lost->items[0].Member("object")->text.find("Object"));
  // The count of kept objects and the names of the lost ones make up the whole.
  EXPECT_EQ(300, found.Member("kept")->Member("objects")->number +
                     static_cast<double>(found.Member("lost_objects")->items.size()));
}

// The check names each check it ran, and on a server what the store read there: damage made
// behind the library's back with psql is named, and repair says why it has nothing to do.
TEST_F(ZyobxTest, CheckSaysWhatItCheckedAndNamesWhatItFound) {
  std::string db = MakePlant();
  Result sound = Zyobx({"check", db});
  EXPECT_EQ(0, sound.code) << sound.out;
  EXPECT_TRUE(Contains(sound.out, "checked: every object's parents and slots can be read"))
      << sound.out;
  // A database in a file has the engine's integrity check as its own line, and the test ends
  // there. All that follows is about tables on a server.
  if (!zytest::OnServer(db)) {
    EXPECT_TRUE(Contains(sound.out,
                         "checked: the storage engine's integrity check of the whole "
                         "file\n"))
        << sound.out;
    return;
  }
  // The 7 slots are two of Equipment, three of Pump and two of P-101, with the "type" slot of the
  // last two counted in.
  for (const char* line : {"checked: every slot's object exists (7 slots of 3 objects)\n",
                           "checked: the chunks of every long value run from 1 without a gap",
                           "checked: every facet holder holds facets in their typed text",
                           "checked: the catalog's entry of id ", "the server's amcheck"}) {
    EXPECT_TRUE(Contains(sound.out, line)) << line << "\n" << sound.out;
  }
  // Adds a slot row for an object that does not exist, past the library. convert_to turns the
  // names into bytes in UTF-8, and the empty result means that the statement ran without an error.
  ASSERT_EQ("", zytest::RunAsSuperuser("INSERT INTO {schema}.slots VALUES (convert_to('Ghost',"
                                       " 'UTF8'), convert_to('x', 'UTF8'), '1', 1)",
                                       db));
  Result broken = Zyobx({"check", db});
  EXPECT_EQ(1, broken.code);
  EXPECT_TRUE(
      Contains(broken.out, "problem: 1 slot belongs to the object 'Ghost', which does not exist\n"))
      << broken.out;
  // The stray row does not make Ghost an object, so the count stays at 3.
  EXPECT_TRUE(Contains(broken.out, "3 objects, 1 problem found")) << broken.out;
  // Repair has nothing to do on a server, so check must not send the user to it.
  EXPECT_FALSE(Contains(broken.out, "repair")) << broken.out;

  broken = Zyobx({"check", db, "--json"});
  zystore::JsonValue found;
  ASSERT_TRUE(zystore::ParseJson(broken.out, found)) << broken.out;
  // Unlike a parent that does not exist, a slot without its object counts as damage to the store,
  // so integrity is false here.
  EXPECT_FALSE(found.Member("integrity")->boolean);
  ASSERT_EQ(1u, found.Member("problems")->items.size());
  const zystore::JsonValue& problem = found.Member("problems")->items[0];
  EXPECT_EQ("damaged", problem.Member("problem")->text);
  EXPECT_EQ("Ghost", problem.Member("object")->text);
  // The problem is told once for the object and all its stray slots, so no single slot is named.
  EXPECT_EQ(zystore::JsonValue::kNull, problem.Member("slot")->kind);
  const zystore::JsonValue& first = found.Member("checks")->items.at(0);
  EXPECT_EQ("catalog", first.Member("check")->text);
  EXPECT_TRUE(first.Member("ran")->boolean);

  Result repair = Zyobx({"repair", db});
  EXPECT_EQ(0, repair.code) << repair.err;
  EXPECT_EQ(db + ": sound, nothing to repair: the server keeps its own integrity\n", repair.out);
}

TEST_F(ZyobxTest, RepairLeavesNoSideFilesBehind) {
  ZYTEST_FILE_ONLY(Db("plant"), "a file's side files");
  // An empty "-backup-wal" stayed beside the backup, and the log and its index beside the
  // database, after every repair.
  const std::string folder = Db("plant");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::string db = folder + "/damaged";
  MakeDamaged(db);
  EXPECT_EQ(4, Zyobx({"repair", db}).code);
  // The complete list is compared, so any further file left behind fails the test. The database,
  // its backup and its lock file are the three that may remain.
  EXPECT_EQ((std::vector<std::string>{"damaged.obx", "damaged.obx-backup", "damaged.obx-lock"}),
            FilesIn(folder));
  // The second repair finds a sound database. It must add no file and must leave the backup of the
  // first one in place.
  EXPECT_EQ(0, Zyobx({"repair", db}).code);
  EXPECT_EQ((std::vector<std::string>{"damaged.obx", "damaged.obx-backup", "damaged.obx-lock"}),
            FilesIn(folder));
}
