// zyobx diff end to end: two databases compared object by object, slot by slot and facet by
// facet, in a stable order, with exit code 4 when they differ.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Result;
using zyobxtest::ZyobxTest;

namespace {

class ZyobxDiffTest : public ZyobxTest {
 protected:
  // The plant and a copy of it with one change of every kind.
  void MakePair() {
    // What is set up to the copy is common to both databases; what follows changes the second
    // only. A new kind of difference therefore belongs below the copy, and its line in the
    // expected output with it.
    before_ = MakePlant();
    Ok({"set-facet", before_, "Pump", "Flow", "Rated", "150", "--units", "gpm"});
    // Tested stays the same on both sides, so the diff must leave it out although the facet next
    // to it changes.
    Ok({"set-facet", before_, "Pump", "Flow", "Tested", "yes", "--type", "bool"});
    // The two notes differ in their 7001st character only, so a comparison that stopped after the
    // first stored part would miss the change.
    Ok({"set", before_, "Pump", "Note", std::string(7000, 'n') + "1"});
    after_ = Db("after");
    Ok({"copy", before_, after_});
    Ok({"set", after_, "Pump", "Flow", "130", "--units", "gpm"});                 // a value
    Ok({"set-facet", after_, "Pump", "Flow", "Rated", "160", "--units", "gpm"});  // a facet
    Ok({"set-facet", after_, "Pump", "Flow", "Seal", "double"});                  // a new facet
    Ok({"set", after_, "Pump", "Note", std::string(7000, 'n') + "2"});            // past one part
    Ok({"delete", after_, "Equipment", "Maker"});                                 // a slot gone
    Ok({"set", after_, "P-101", "Tag", "P-101\tA"});                              // escaped
    Ok({"set", after_, "P-101", "Colour", "red"});                                // a new slot
    Ok({"set", after_, "Skid", "x", "1", "--create", "--parent", "Equipment"});   // an object
    Ok({"set", after_, "P-101", "x", "1", "--create", "--parent", "Skid"});       // its parents
  }
  std::string before_;
  std::string after_;
};

TEST_F(ZyobxDiffTest, EveryDifferenceOnALineInAStableOrder) {
  MakePair();
  const std::string note = std::string(7000, 'n');
  Result run = Zyobx({"diff", before_, after_});
  EXPECT_EQ(4, run.code) << run.err;
  // Objects come in the order of the first database, with new ones last; within an object the
  // added slots follow the changed ones. Tabs separate the columns, so a tab inside a value is
  // written as \x09 and a line break as \n. Skid gets a single line, without its slots. The texts
  // are compared with == so that a failure prints 600 characters instead of both long notes.
  EXPECT_TRUE(run.out ==
              "removed\tEquipment\tMaker\tAcme\t\n"
              "changed\tPump\tFlow\t120\\ngpm\t130\\ngpm\n"
              "changed\tPump\tFlow\tRated\t(number) 150.000000\\ngpm\t(number) 160.000000\\ngpm\n"
              "added\tPump\tFlow\tSeal\t\t(text) double\n"
              "changed\tPump\tNote\t" +
                  note + "1\t" + note +
                  "2\n"
                  "changed\tP-101\ttype\tPump\tSkid\n"
                  "changed\tP-101\tTag\tP-101\tP-101\\x09A\n"
                  "added\tP-101\tColour\t\tred\n"
                  "added\tP-101\tx\t\t1\n"
                  "added\tSkid\n")
      << run.out.substr(0, 600);
  EXPECT_EQ("", run.err);
  // The other way round, additions are removals; a database against itself or its copy: none.
  Result back = Zyobx({"diff", after_, before_});
  EXPECT_EQ(4, back.code);
  EXPECT_TRUE(zyobxtest::Contains(back.out, "removed\tSkid\n")) << back.out.substr(0, 600);
  EXPECT_TRUE(zyobxtest::Contains(back.out, "added\tEquipment\tMaker\t\tAcme\n"));
  std::string copy = Db("copy");
  Ok({"copy", before_, copy});
  // The copy shows that equal content is enough for exit code 0 and no output; the database itself
  // is the plainest case.
  for (const std::string& other : {copy, before_}) {
    Result same = Zyobx({"diff", before_, other});
    EXPECT_EQ(0, same.code) << same.err;
    EXPECT_EQ("", same.out);
  }
}

TEST_F(ZyobxDiffTest, JsonAndOneObject) {
  MakePair();
  Result run = Zyobx({"diff", before_, after_, "--object", "P-101", "--json"});
  EXPECT_EQ(4, run.code) << run.err;
  zystore::JsonValue changes;
  ASSERT_TRUE(zystore::ParseJson(run.out, changes)) << run.out;
  // The four are type, Tag, Colour and x, in the order of the text output, which is why Colour is
  // at index 2 and Tag at index 1.
  ASSERT_EQ(4u, changes.items.size()) << run.out;
  const zystore::JsonValue& colour = changes.items[2];
  EXPECT_EQ("added", colour.Member("change")->text);
  EXPECT_EQ("P-101", colour.Member("object")->text);
  EXPECT_EQ("Colour", colour.Member("slot")->text);
  // What does not apply is null in JSON, so a missing old value can be told from an empty one. The
  // text output leaves that column empty.
  EXPECT_EQ(zystore::JsonValue::kNull, colour.Member("facet")->kind);
  EXPECT_EQ(zystore::JsonValue::kNull, colour.Member("old")->kind);
  EXPECT_EQ("red", colour.Member("new")->text);
  // Once parsed, the value holds the real tab that the text output shows as \x09.
  EXPECT_EQ("P-101\tA", changes.items[1].Member("new")->text);

  Result skid = Zyobx({"diff", before_, after_, "--object", "Skid", "--json"});
  EXPECT_EQ(4, skid.code);
  EXPECT_EQ(
      "[\n  {\"change\": \"added\", \"object\": \"Skid\", \"slot\": null, \"facet\": null, "
      "\"old\": null, \"new\": null}\n]\n",
      skid.out);
  EXPECT_EQ(4, Zyobx({"diff", before_, after_, "--object", "Equipment"}).code);  // no Maker
  // An object that only one side has is a difference, as with Skid above; one that neither has is
  // an error with exit code 3.
  Refused({"diff", before_, after_, "--object", "Motor"}, 3, "no object 'Motor' in either");
  Refused({"diff", before_, Db("missing")}, 3, "no database");
}

}  // namespace
