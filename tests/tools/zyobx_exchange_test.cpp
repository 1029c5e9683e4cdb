// zyobx end to end for dump and load: an object's whole content printed and written back,
// texts that need escaping, values found through parents, and refused loads that change
// nothing.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Refusal;

namespace {

// Dumps objects as text and loads that text back, comparing dumps from before and after. WriteFile
// puts a dump, or a malformed variant of one, into the test's folder and returns the path that
// load is given. Accepted loads must reproduce slots, facets and awkward characters; refused ones
// must leave the object's dump as it was.
class ZyobxExchangeTest : public zyobxtest::ZyobxTest {
 protected:
  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string file = Db(name);
    // Mode "wb" writes the bytes unchanged and empties an existing file, so the same name can
    // serve one case after another.
    FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return file;
  }
};

TEST_F(ZyobxExchangeTest, ADumpLoadsBackToTheSameObject) {
  std::string db = MakePlant();
  // Holds what a line-based format could lose: outer spaces, a backslash, a tab and a line break.
  const std::string awkward = " lead\\ing\ttab\nsecond line ";
  Ok({"set", db, "Pump", "Notes", std::string(7000, 'n')});
  Ok({"set", db, "Pump", "Odd = name", awkward});
  Ok({"set", db, "Pump", "#tag", "x"});
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180", "--units", "gpm"});
  Ok({"set-facet", db, "Pump", "Flow", "Sizes", "--type", "list", "S", "M"});
  const std::string dump = Ok({"dump", db, "Pump"});
  // Only the outer spaces of the value become \x20; the one in "second line" stays. In slot names
  // the "=" and the leading "#" are escaped, since unescaped they would look like the separator
  // and the header line.
  EXPECT_EQ(
      "# zyobx dump of object Pump\n"
      "type = Equipment\n"
      "Flow = 120\\ngpm\n"
      "  Rated (number) = 180.000000\\ngpm\n"
      "  Sizes (list) = S\\nM\n"
      "Maker = Pumpco\n"
      "Notes = " +
          std::string(7000, 'n') +
          "\n"
          "Odd \\x3d name = \\x20lead\\\\ing\\x09tab\\nsecond line\\x20\n"
          "\\x23tag = x\n",
      dump);

  // Into an object that holds other slots: they go, the dump's come.
  Ok({"set", db, "Copy", "Stale", "x", "--create"});
  Ok({"load", db, "Copy", WriteFile("pump.dump", dump)});
  // The first line names the dumped object, Pump in one and Copy in the other, so both texts are
  // compared from the first line break on.
  EXPECT_EQ(dump.substr(dump.find('\n')), [&] {
    std::string copy = Ok({"dump", db, "Copy"});
    return copy.substr(copy.find('\n'));
  }());
  // get prints more after the value, so only the value's own length is compared.
  EXPECT_EQ(awkward, Ok({"get", db, "Copy", "Odd = name"}).substr(0, awkward.size()));
  EXPECT_EQ("Rated (number) = 180 gpm\nSizes (list) = S | M\n", Ok({"facets", db, "Copy", "Flow"}));

  // Into a new database, made with the object.
  std::string other = Db("other");
  // Reads the file that the load into Copy wrote above.
  Ok({"load", other, "Pump", Db("pump.dump"), "--create"});
  EXPECT_EQ(dump, Ok({"dump", other, "Pump"}));
}

TEST_F(ZyobxExchangeTest, InheritAddsTheParentsSlotsWithTheirMark) {
  std::string db = MakePlant();
  // The parents' slots, one level up, as the listing through parents gives them.
  Ok({"set-facet", db, "Pump", "Flow", "Source", "nameplate"});
  // P-101's own slots come first. Each inherited slot has its mark after its facets, so Flow's
  // mark follows the Source line.
  EXPECT_EQ(
      "# zyobx dump of object P-101\n"
      "type = Pump\n"
      "Tag = P-101\n"
      "Flow = 120\\ngpm\n"
      "  Source (text) = nameplate\n"
      "  (inherited)\n"
      "Maker = Pumpco\n"
      "  (inherited)\n",
      Ok({"dump", db, "P-101", "--inherit"}));
  EXPECT_EQ("# zyobx dump of object P-101\ntype = Pump\nTag = P-101\n", Ok({"dump", db, "P-101"}));
}

TEST_F(ZyobxExchangeTest, RefusedLoadsChangeNothing) {
  std::string db = MakePlant();
  const std::string before = Ok({"dump", db, "Pump"});
  // Here args holds the lines of a dump, not command arguments; the loop below joins them into a
  // file.
  const Refusal malformed[] = {
      {{"Flow 120"}, "line 1: no \" = \""},
      {{"  Rated (text) = 1"}, "line 1: a facet without a slot above it"},
      {{"Flow = 1", "  Rated = 1"}, "line 2: no (TYPE)"},
      {{"Flow = 1", "  Rated (colour) = red"}, "unknown facet type 'colour'"},
      {{"Flow = 1", "  Rated (text) = a#@!@"}, "would hold"},
      {{"Flow = \\q"}, "a bad escape"},
      {{"Flow = 1", "Flow = 2"}, "slot 'Flow' is given twice"},
      {{"__$$_SLOT_Flow_FACET__ = x"}, "a name the library keeps"},
      {{" = x"}, "a bad or empty slot name"},
  };
  for (const Refusal& c : malformed) {
    std::string text;
    for (const std::string& line : c.args) text += line + "\n";
    Refused({"load", db, "Pump", WriteFile("bad.dump", text)}, 2, c.message);
  }
  // A well-formed dump, so that these refusals come from the missing object or database and not
  // from the text.
  const std::string good = WriteFile("good.dump", "Flow = 1\n");
  Refused({"load", db, "Missing", good}, 3, "no object 'Missing'");
  Refused({"load", db, "Pump", Db("none.dump")}, 3, "no file");
  Refused({"load", Db("nowhere"), "Pump", good}, 3, "");
  // Compared once after all the refusals, so a change made by any of them would show here.
  EXPECT_EQ(before, Ok({"dump", db, "Pump"}));
  Refused({"dump", db, "Missing"}, 3, "no object 'Missing'");
}

}  // namespace
