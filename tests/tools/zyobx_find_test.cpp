// zyobx find end to end: slots found across objects by name, value and object pattern, values
// escaped to one line, long values searched whole, the store's own slots never shown.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/lock_holder.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Result;
using zyobxtest::ZyobxTest;

namespace {

class ZyobxFindTest : public ZyobxTest {
 protected:
  // The plant with a long note whose one match lies past the first stored part, a value that
  // needs escaping, and facets on Flow (whose holder must never show).
  std::string MakeSearchable() {
    std::string db = MakePlant();
    note_ = std::string(7000, 'n') + " Needle";
    Ok({"set", db, "Pump", "Note", "--file", File("note.txt", note_)});
    Ok({"set", db, "P-101", "Remark", "tab\there\nnext \\ line"});
    Ok({"set-facet", db, "Pump", "Flow", "Rated", "150", "--units", "gpm"});
    return db;
  }
  std::string note_;
};

struct FindCase {
  std::vector<std::string> options;
  std::string out;  // empty: none found, exit 3
};

TEST_F(ZyobxFindTest, FindsSlotsByNameValueAndObjectPattern) {
  std::string db = MakeSearchable();
  const std::string longLine = "Pump\tNote\t" + note_ + "\n";
  const FindCase cases[] = {
      {{"--slot", "Maker"}, "Equipment\tMaker\tAcme\nPump\tMaker\tPumpco\n"},
      {{"--value", "pump", "--ignore-case"}, "Pump\tMaker\tPumpco\nP-101\ttype\tPump\n"},
      {{"--value", "pump"}, ""},
      {{"--slot", "Maker", "--value", "co"}, "Pump\tMaker\tPumpco\n"},
      {{"--object", "P*", "--slot", "Tag"}, "P-101\tTag\tP-101\n"},
      {{"--object", "[EQ]quipment"}, "Equipment\tVoltage\t480\\nV\nEquipment\tMaker\tAcme\n"},
      {{"--slot", "Voltage", "--inherit"},
       "Equipment\tVoltage\t480\\nV\nPump\tVoltage\t480\\nV\nP-101\tVoltage\t480\\nV\n"},
      {{"--slot", "Maker", "--inherit", "--object", "P-*"}, "P-101\tMaker\tPumpco\n"},
      {{"--value", "Needle"}, longLine},
      {{"--value", "\there"}, "P-101\tRemark\ttab\\x09here\\nnext \\\\ line\n"},
      // The store's own slots: a facet holder and the parts of a long value.
      {{"--value", "Rated"}, ""},
      {{"--slot", "__$$_SLOT_Flow_FACET__"}, ""},
      {{"--slot", "_#SPLIT__Note__#1_"}, ""},
  };
  for (const FindCase& c : cases) {
    std::vector<std::string> args = {"find", db};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(args[2] + " " + args[3]);
    Result run = Zyobx(args);
    EXPECT_TRUE(c.out == run.out) << run.out.substr(0, 400);
    EXPECT_EQ(c.out.empty() ? 3 : 0, run.code) << run.err;
    EXPECT_EQ(c.out.empty(), zyobxtest::Contains(run.err, "no slot matches")) << run.err;
  }
  // Without options every slot of every object, "type" (the parents) among them.
  const std::string every = Ok({"find", db});
  EXPECT_EQ(9, std::count(every.begin(), every.end(), '\n')) << every.substr(0, 400);
}

TEST_F(ZyobxFindTest, JsonGivesEachValueWhole) {
  std::string db = MakeSearchable();
  zystore::JsonValue found;
  ASSERT_TRUE(
      zystore::ParseJson(Ok({"find", db, "--value", "e", "--json", "--object", "P*"}), found));
  ASSERT_EQ(zystore::JsonValue::kArray, found.kind);
  std::vector<std::string> lines;
  for (const zystore::JsonValue& item : found.items) {
    ASSERT_EQ(3u, item.members.size());
    const std::string& value = item.Member("value")->text;
    lines.push_back(item.Member("object")->text + "|" + item.Member("slot")->text + "|" +
                    (value == note_ ? "the whole note" : value));
  }
  EXPECT_EQ((std::vector<std::string>{"Pump|type|Equipment", "Pump|Note|the whole note",
                                      "P-101|Remark|tab\there\nnext \\ line"}),
            lines);
  Result none = Zyobx({"find", db, "--value", "absent", "--json"});
  EXPECT_EQ(3, none.code);
  EXPECT_EQ("[]\n", none.out);
}

TEST_F(ZyobxFindTest, ReadsWhileAnotherProcessWritesAndRefusesBadQueries) {
  std::string db = MakeSearchable();
  {
    zytest::UpdateLockHolder holder(db);
    ASSERT_TRUE(holder.holds());
    EXPECT_EQ("P-101\tTag\tP-101\n", Ok({"find", db, "--slot", "Tag"}));
  }
  Refused({"find", db, "--inherit"}, 2, "--inherit goes with --slot");
  Refused({"find", Db("missing")}, 3, "no database");
}

}  // namespace
