// zyobx end to end for facets and dictionary slots: facets, set-facet, dict and
// slots --holders, run as the built binary on databases in a fresh folder.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/zyobx_fixture.h"
#include "zybase.h"

using zyobxtest::Contains;
using zyobxtest::Refusal;
using zyobxtest::Result;

namespace {

// Facets of a slot are kept together in one further slot of the same object, named by putting the
// slot's name between "__$$_SLOT_" and "_FACET__". The tests use this name to see whether the
// holder is listed and to read its raw text through dict.
const char kFlowHolder[] = "__$$_SLOT_Flow_FACET__";

class ZyobxFacetsTest : public zyobxtest::ZyobxTest {
 protected:
  // A database "plant" whose object Pump has the slots Flow (120 gpm) and Maker (Acme).
  std::string MakePump() {
    // Db only builds the path; the first set makes the database and the object, hence its
    // --create. The second adds a slot to an object that is there by then. Listings later in the
    // tests rely on this order, Flow before Maker.
    std::string db = Db("plant");
    Ok({"set", db, "Pump", "Flow", "120", "--units", "gpm", "--create"});
    Ok({"set", db, "Pump", "Maker", "Acme"});
    return db;
  }
};

}  // namespace

// Shows how the type is chosen: --type decides when given, --units alone makes a number, and
// neither leaves text. Values are read and printed anew, not echoed: 1e-7 comes back as 1e-07 and
// YES as true.
TEST_F(ZyobxFacetsTest, FacetsOfEveryTypeAreSetAndListedInOrder) {
  std::string db = MakePump();
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180.5", "--units", "gpm"});
  Ok({"set-facet", db, "Pump", "Flow", "Tolerance", "1e-7", "--type", "number"});
  Ok({"set-facet", db, "Pump", "Flow", "Source", "datasheet rev. B"});
  // A list takes several VALUE arguments, and a line break inside one also separates items, so "S"
  // and "M\nL" give the three items S, M and L.
  Ok({"set-facet", db, "Pump", "Flow", "Sizes", "--type", "list", "S", "M\nL"});
  Ok({"set-facet", db, "Pump", "Flow", "Witnessed", "YES", "--type", "bool"});
  Ok({"set-facet", db, "Pump", "Flow", "Offset", "-42", "--type=integer"});
  EXPECT_EQ(
      "Rated (number) = 180.5 gpm\n"
      "Tolerance (number) = 1e-07\n"
      "Source (text) = datasheet rev. B\n"
      "Sizes (list) = S | M | L\n"
      "Witnessed (bool) = true\n"
      "Offset (integer) = -42\n",
      Ok({"facets", db, "Pump", "Flow"}));

  // A facet set again is replaced where it stands, also by one of another type.
  Ok({"set-facet", db, "Pump", "Flow", "Witnessed", "off", "--type", "bool"});
  // The new value takes nothing over from the old facet: without --units and --type, 190 is stored
  // as text and the former gpm is gone.
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "190"});
  EXPECT_EQ(
      "Rated (text) = 190\n"
      "Tolerance (number) = 1e-07\n"
      "Source (text) = datasheet rev. B\n"
      "Sizes (list) = S | M | L\n"
      "Witnessed (bool) = false\n"
      "Offset (integer) = -42\n",
      Ok({"facets", db, "Pump", "Flow"}));

  // The slot's own value is untouched, and its holder is a slot of its own.
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
  EXPECT_EQ("Flow\nMaker\n", Ok({"slots", db, "Pump"}));
  // The holder comes last because the first set-facet made it, after Flow and Maker were there.
  EXPECT_EQ(std::string("Flow\nMaker\n") + kFlowHolder + "\n",
            Ok({"slots", db, "Pump", "--holders"}));
}

// Head does not exist before set-facet names it. The slot is then made with a single blank as its
// value, so get prints that blank and a line break instead of exiting with 3.
TEST_F(ZyobxFacetsTest, FirstFacetOnASlotWithoutValueGivesItABlank) {
  std::string db = MakePump();
  EXPECT_EQ("", Ok({"facets", db, "Pump", "Maker"}));  // a slot without facets
  Ok({"set-facet", db, "Pump", "Head", "Max", "30", "--units", "m"});
  EXPECT_EQ(" \n", Ok({"get", db, "Pump", "Head"}));
  EXPECT_EQ("Max (number) = 30 m\n", Ok({"facets", db, "Pump", "Head"}));
  std::string slots = Ok({"slots", db, "Pump", "--holders", "--values"});
  EXPECT_TRUE(Contains(slots, "Head =  \n")) << slots;
  // This pins the stored form: the facet name, the separator #@!@#, then a type mark whose last
  // letter N stands before the number. The search stops after 30, so the text that follows it is
  // left open.
  EXPECT_TRUE(Contains(slots, "__$$_SLOT_Head_FACET__ = Max#@!@#_$_F_TYPE__N30")) << slots;
  EXPECT_FALSE(Contains(Ok({"slots", db, "Pump"}), "__$$_SLOT_"));
}

// Each case fails in the command's own checks, which exit with 2. Flow gets a valid facet first,
// so a refused call that still wrote something would show in the listing at the end.
TEST_F(ZyobxFacetsTest, SetFacetRefusesBadArgumentsBeforeWriting) {
  std::string db = MakePump();
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180"});
  // The args here are only the tail of the command line, from FACET on. 99999999999 consists of
  // digits alone but lies above 2147483647, the largest 32-bit integer, and is refused like 1.5.
  const Refusal cases[] = {
      {{"Rated"}, "VALUE is missing"},
      {{"Rated", "1", "2"}, "one VALUE expected (2 given); only a list takes several"},
      {{"Rated", "1", "--type", "colour"}, "unknown --type 'colour'"},
      {{"Rated", "fast", "--units", "gpm"}, "VALUE 'fast' is not a number"},
      {{"Rated", "1", "--type", "text", "--units", "gpm"}, "--units goes with --type number"},
      {{"Rated", "maybe", "--type", "bool"}, "VALUE 'maybe' is not a boolean"},
      {{"Rated", "1.5", "--type", "integer"}, "VALUE '1.5' is not an integer"},
      {{"Since", "2020-01-01", "--type", "date"}, "--type date cannot be stored"},
      {{"Rated", "99999999999", "--type", "integer"}, "is not an integer"},
      {{"Rated", "a#@!@#b"}, "VALUE must not hold \"#@!@#\" or \"#$!$#\""},
      {{"Rated", "--type", "list", "ok", "a#$!$#b"}, "VALUE must not hold"},
      {{"Ra#$!$#ted", "1"}, "FACET must not hold"},
      {{"", "1"}, "OBJECT, SLOT and FACET must not be empty"},
  };
  for (const Refusal& c : cases) {
    std::vector<std::string> args = {"set-facet", db, "Pump", "Flow"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Refused(args, 2, c.message);
  }
  EXPECT_EQ("Rated (text) = 180\n", Ok({"facets", db, "Pump", "Flow"}));
}

// These arguments pass the command's checks and are refused further down, so the exit code is 1
// instead of 2. No argument holds a whole separator; the trouble arises only once the texts are
// joined for storing.
TEST_F(ZyobxFacetsTest, FacetsTheLibraryRefusesExitWithOneAndChangeNothing) {
  std::string db = MakePump();
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180"});
  const std::string half(80000, 'h');
  // "SK-12#@!@" followed by the pair separator "#$!$#" would read as "#@!@#" one character early,
  // and "Part#$!$" before "#@!@#" likewise. The two list items of 80000 bytes come to 160000,
  // above the limit of 156000, though either alone is below it.
  const Refusal cases[] = {
      {{"Part", "SK-12#@!@"}, "would form \"#@!@#\" or \"#$!$#\""},
      {{"Part#$!$", "SK-12"}, "would form"},
      // The limit was reported as "the store failed the write".
      {{"Sheet", half, half, "--type", "list"},
       "bytes, and they may take at most 156000 (they are stored together in one slot"},
  };
  // Maker shows that a refusal leaves no new holder behind, Flow that it keeps the facets already
  // stored.
  for (const char* slot : {"Maker", "Flow"}) {  // without facets, with facets
    for (const Refusal& c : cases) {
      std::vector<std::string> args = {"set-facet", db, "Pump", slot};
      args.insert(args.end(), c.args.begin(), c.args.end());
      Refused(args, 1, c.message);
    }
  }
  EXPECT_EQ("", Ok({"facets", db, "Pump", "Maker"}));
  EXPECT_EQ("Rated (text) = 180\n", Ok({"facets", db, "Pump", "Flow"}));
  EXPECT_EQ(std::string("Flow\nMaker\n") + kFlowHolder + "\n",
            Ok({"slots", db, "Pump", "--holders"}));
}

TEST_F(ZyobxFacetsTest, MissingThingsExitWithThree) {
  std::string db = MakePump();
  std::string missing = Db("missing");
  // Unlike the tables above, args is the whole command line here, because the command itself
  // varies.
  const Refusal cases[] = {
      {{"facets", missing, "Pump", "Flow"}, "no database '" + missing + "'"},
      {{"dict", missing, "Pump", "Flow"}, "no database"},
      {{"set-facet", missing, "Pump", "Flow", "Rated", "1"}, "no database"},
      {{"facets", db, "Valve", "Flow"}, "no object 'Valve'"},
      {{"dict", db, "Valve", "Flow"}, "no object 'Valve'"},
      {{"set-facet", db, "Valve", "Flow", "Rated", "1"}, "no object 'Valve'"},
      {{"facets", db, "Pump", "Colour"}, "no slot 'Colour' in object 'Pump'"},
      {{"dict", db, "Pump", "Colour"}, "no slot 'Colour' in object 'Pump'"},
  };
  // Refused returns standard output, so comparing it with "" also proves that the reading commands
  // print nothing before they fail.
  for (const Refusal& c : cases) EXPECT_EQ("", Refused(c.args, 3, c.message));
  // The path given to zyobx has no extension, while the file on disk ends in .obx. Even set-facet,
  // which writes, must not create it.
  EXPECT_FALSE(ffile_exists((missing + ".obx").c_str()));
}

TEST_F(ZyobxFacetsTest, DictListsThePairsOfAStoredDictionary) {
  std::string db = MakePump();
  // "#$!$#" parts the pairs and "#@!@#" parts a name from its value. Gasket has an empty value but
  // remains a pair, and the line break in the value of Bearings is printed as " | ".
  Ok({"set", db, "Pump", "Spares",
      "Seal kit#@!@#SK-12#$!$#Gasket#@!@##$!$#Bearings#@!@#6205\n6206"});
  // Zyobx is called directly because Ok does not look at standard error, which must stay empty for
  // a real dictionary.
  Result run = Zyobx({"dict", db, "Pump", "Spares"});
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_EQ("Seal kit = SK-12\nGasket = \nBearings = 6205 | 6206\n", run.out);
  EXPECT_EQ("", run.err);

  // A facet holder is a dictionary of typed facet texts.
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180", "--units", "gpm"});
  EXPECT_TRUE(Contains(Ok({"dict", db, "Pump", kFlowHolder}), "Rated = _$_F_TYPE__N180"));

  // A plain text reads as names without values, and says so.
  Result plain = Zyobx({"dict", db, "Pump", "Maker"});
  EXPECT_EQ(0, plain.code);
  EXPECT_EQ("Acme = \n", plain.out);
  EXPECT_TRUE(Contains(plain.err, "note: slot 'Maker' holds no name/value pairs")) << plain.err;
}

TEST_F(ZyobxFacetsTest, DictReadsADictionarySplitOverChunksWhole) {
  std::string db = MakePump();
  std::string text;
  std::string expected;
  // The size is tested before a pair is added, so the text ends just past 9000 bytes. The running
  // number makes each line unique, and a pair lost, doubled or cut at a chunk border changes the
  // result.
  for (int i = 0; text.size() <= 9000; ++i) {
    std::string name = "Part " + std::to_string(i);
    std::string value = "stock " + std::to_string(i * 7) + " in bay " + std::to_string(i % 9);
    if (!text.empty()) text += "#$!$#";
    text += name + "#@!@#" + value;
    expected += name + " = " + value + "\n";
  }
  Ok({"set", db, "Pump", "Stock", "--file", File("stock.txt", text)});
  EXPECT_EQ(expected, Ok({"dict", db, "Pump", "Stock"}));
}

TEST_F(ZyobxFacetsTest, DemoShowsFacetsAndADictionarySlot) {
  std::string folder = Db("demo");
  Result run = Zyobx({"demo", folder});
  // An assertion, since the reads below need the database that the demo leaves in its folder.
  ASSERT_EQ(0, run.code) << run.err;
  std::string db = folder + "/demo_plant";
  EXPECT_TRUE(Contains(run.out, "facets of Pump P-101 / Flow")) << run.out;
  EXPECT_TRUE(Contains(run.out, "  Rated (number) = 180 gpm\n  Witnessed (bool) = true\n"));
  EXPECT_TRUE(Contains(run.out, "  Seal kit = SK-12\n  Bearing = 6205-2RS\n"));
  EXPECT_EQ("Rated (number) = 180 gpm\nWitnessed (bool) = true\n",
            Ok({"facets", db, "Pump P-101", "Flow"}));
  EXPECT_EQ("Seal kit = SK-12\nBearing = 6205-2RS\n", Ok({"dict", db, "Equipment", "Spares"}));
  // The facet Rated says 180 while the slot itself holds 150: setting the one leaves the other
  // alone.
  EXPECT_EQ("150\ngpm\n", Ok({"get", db, "Pump P-101", "Flow"}));
}

TEST_F(ZyobxFacetsTest, FacetsTravelWithExportImportAndCopies) {
  std::string db = MakePump();
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180", "--units", "gpm"});
  std::string file = Db("plant.json");
  Ok({"export", db, file});
  std::string restored = Db("restored");
  Ok({"import", restored, file});
  EXPECT_EQ("Rated (number) = 180 gpm\n", Ok({"facets", restored, "Pump", "Flow"}));
  // Source and target are the same database, so --as must give the copy a name of its own. The
  // facets are then read under that new name.
  Ok({"copy", db, db, "--object", "Pump", "--as", "Pump 2"});
  EXPECT_EQ("Rated (number) = 180 gpm\n", Ok({"facets", db, "Pump 2", "Flow"}));
}
