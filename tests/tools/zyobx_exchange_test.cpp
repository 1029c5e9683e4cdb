// zyobx end to end for dump and load: an object's whole content printed and written back,
// texts that need escaping, values found through parents, and refused loads that change
// nothing; and every byte through dump and load, export and import, and --json.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/awkward_bytes.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Refusal;
using zyobxtest::Result;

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
  // The slots of every object up the chain, the nearest value first.
  Ok({"set-facet", db, "Pump", "Flow", "Source", "nameplate"});
  EXPECT_EQ(
      "# zyobx dump of object P-101\n"
      "type = Pump\n"
      "Tag = P-101\n"
      "Flow = 120\\ngpm\n"
      "  Source (text) = nameplate\n"
      "  (inherited)\n"
      "Maker = Pumpco\n"
      "  (inherited)\n"
      "Voltage = 480\\nV\n"
      "  (inherited)\n",
      Ok({"dump", db, "P-101", "--inherit"}));
  EXPECT_EQ("# zyobx dump of object P-101\ntype = Pump\nTag = P-101\n", Ok({"dump", db, "P-101"}));
}

TEST_F(ZyobxExchangeTest, InheritWalksTheWholeChainInTheOrderGetSearches) {
  // dump --inherit showed the direct parents' slots only, where get --inherit finds values
  // further up. Unit's parents are Left and Right; Left's is Top, which names Unit again (a
  // cycle); a read visits Unit, Left, Top, Right, Far.
  std::string db = Db("chain");
  Ok({"set", db, "Far", "Colour", "far", "--create"});
  Ok({"set", db, "Far", "Depth", "5", "--create"});
  Ok({"set", db, "Right", "Colour", "right", "--create", "--parent", "Far"});
  Ok({"set", db, "Right", "Width", "right", "--create", "--parent", "Far"});
  Ok({"set", db, "Top", "Colour", "top", "--create", "--parent", "Unit"});
  Ok({"set", db, "Left", "Height", "left", "--create", "--parent", "Top"});
  Ok({"set", db, "Unit", "Width", "", "--create", "--parent", "Left", "--parent", "Missing",
      "--parent", "Right"});
  const std::string dump = Ok({"dump", db, "Unit", "--inherit"});
  EXPECT_EQ(
      "# zyobx dump of object Unit\n"
      "type = Left\\nMissing\\nRight\n"
      "Width = right\n  (inherited)\n"
      "Height = left\n  (inherited)\n"
      "Colour = top\n  (inherited)\n"
      "Depth = 5\n  (inherited)\n",
      dump);
  for (const char* slot : {"Width", "Height", "Colour", "Depth"}) {
    std::string line = std::string("\n") + slot + " = ";
    std::size_t at = dump.find(line) + line.size();
    EXPECT_EQ(dump.substr(at, dump.find('\n', at) - at) + "\n",
              Ok({"get", db, "Unit", slot, "--inherit"}))
        << slot;
  }
}

TEST_F(ZyobxExchangeTest, RefusedLoadsChangeNothing) {
  std::string db = MakePlant();
  const std::string before = Ok({"dump", db, "Pump"});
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
      // The store would keep the text only up to the zero byte.
      {{"Flow = 1", "Note = a\\x00b"}, "line 2: the value holds a zero byte"},
      {{"A\\x00B = 1"}, "line 1: the slot name holds a zero byte"},
      {{"Flow = 1", "  R\\x00 (text) = 1"}, "line 2: the facet name holds a zero byte"},
      {{"Flow = 1", "  Rated (text) = \\x00"}, "line 2: the value holds a zero byte"},
  };
  for (const Refusal& c : malformed) {
    std::string text;
    for (const std::string& line : c.args) text += line + "\n";
    Refused({"load", db, "Pump", WriteFile("bad.dump", text)}, 2, c.message);
  }
  const std::string good = WriteFile("good.dump", "Flow = 1\n");
  Refused({"load", db, "Missing", good}, 3, "no object 'Missing'");
  Refused({"load", db, "Pump", Db("none.dump")}, 3, "no file");
  Refused({"load", Db("nowhere"), "Pump", good}, 3, "");
  EXPECT_EQ(before, Ok({"dump", db, "Pump"}));
  Refused({"dump", db, "Missing"}, 3, "no object 'Missing'");
}

// The string that a --json document holds at the path of members ("#" the first item of a
// list, "$" the last), decoded to the bytes it stands for; the document must be UTF-8.
std::string JsonBytes(const std::string& document, const std::vector<const char*>& members) {
  zystore::JsonValue value;
  EXPECT_TRUE(zytest::IsUtf8(document));
  EXPECT_TRUE(zystore::ParseJson(document, value)) << document;
  const zystore::JsonValue* at = &value;
  for (const char* member : members) {
    if (member[0] == '#' || member[0] == '$') {
      if (at->items.empty()) return "<none>";
      at = member[0] == '#' ? &at->items.front() : &at->items.back();
    } else {
      at = at->Member(member);
    }
    if (at == nullptr) return "<none>";
  }
  return zystore::DecodeJsonBytes(at->text);
}

TEST_F(ZyobxExchangeTest, EveryByteComesBackWholeAndJsonIsUtf8) {
  // --json printed bytes that are not UTF-8 raw, which strict readers refuse.
  std::string db = Db("bytes");
  std::string other = Db("other");
  const std::vector<std::string> texts = zytest::AwkwardBytes();
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& text = texts[i];
    std::string name = text;
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    const std::string object = "Bytes " + std::to_string(i) + " " + name;
    Ok({"set", db, object, name, "--file", WriteFile("value", text), "--create"});
    EXPECT_TRUE(Ok({"get", db, object, name}) == text + "\n");
    EXPECT_TRUE(JsonBytes(Ok({"get", db, object, name, "--json"}), {"value"}) == text);
    EXPECT_TRUE(JsonBytes(Ok({"slots", db, object, "--json"}), {"#"}) == name);
    EXPECT_TRUE(JsonBytes(Ok({"dump", db, object, "--json"}), {"#", "value"}) == text);
    EXPECT_TRUE(JsonBytes(Ok({"objects", db, "--json"}), {"$"}) == object);

    const std::string dump = Ok({"dump", db, object});
    Ok({"load", db, "Copy " + std::to_string(i), WriteFile("dump", dump), "--create"});
    EXPECT_TRUE(Ok({"get", db, "Copy " + std::to_string(i), name}) == text + "\n");
  }
  const std::string document = Db("bytes.json");
  Ok({"export", db, document});
  EXPECT_TRUE(zytest::IsUtf8(zytest::ReadFile(document)));
  Ok({"import", other, document});
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string name = texts[i];
    name.erase(std::remove(name.begin(), name.end(), '\n'), name.end());
    const std::string object = "Bytes " + std::to_string(i) + " " + name;
    EXPECT_TRUE(Ok({"get", other, object, name}) == texts[i] + "\n") << i;
  }
  const std::string again = Db("again.json");
  Ok({"export", other, again});
  EXPECT_TRUE(zytest::ReadFile(again) == zytest::ReadFile(document));
}

}  // namespace
