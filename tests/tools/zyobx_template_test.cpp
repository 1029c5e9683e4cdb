// zyobx end to end for templates: a template built with the library, printed by the built
// binary as its form reads, and the command's refusals.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/zyobx_fixture.h"
#include "zybase.h"

using zyobxtest::Refusal;

namespace {

// Keeps the library open in the test process while a template is built, and then runs the binary
// on the same database file. Build fills a form through the library, and the tests compare what
// the command prints for it.
class ZyobxTemplateTest : public zyobxtest::ZyobxTest {
 protected:
  void SetUp() override {
    // The variable is set before the library call so that it is in place from the start; TearDown
    // undoes the two steps in reverse order, and the next test begins without it.
    setenv("ZY_SYSTEM_CACHE_DIR", scratch_.path().c_str(), 1);
    _zy_ld_3();
  }
  void TearDown() override {
    _zy_ld_4();
    unsetenv("ZY_SYSTEM_CACHE_DIR");
  }

  // The template Pump of the database file: two fields out of card order, one with a pick
  // list whose first pick has a second-level list, a blank pick and notes.
  void Build(const std::string& file) {
    // The lists work in pairs by index: names[i] goes with entries[i], and picks[i] with
    // values[i]. A number beside a text can carry the address of a further list, as Flow does with
    // its picks.
    CStrList names;
    CStrList entries;
    CStrList picks;
    CStrList values;
    CStrList sub;
    sub.Append("Carbon", 1001);
    sub.Append("Stainless");
    // The mark in front of the # is not printed: the form shows "Steel = ST". The address attaches
    // the second-level list to this pick.
    picks.Append("1_POS#Steel", Address(sub));
    values.Append("ST");
    // Printed as a pick with a blank label, so its line in the expected form is just indentation
    // and "= 0".
    picks.Append("__$BLANK_1");
    values.Append("0");
    names.Append("Title");
    entries.Append("Centrifugal pump");
    names.Append("Flow", Address(picks));
    // The entry is read by line. Lines five to seven give card 2, position 10 and length 8, the
    // next three give minimum 0, maximum 100 and default 5, and the text behind the note mark
    // becomes the notes, empty line included.
    entries.Append(
        "10\nUSD/CY\n2\n1\n2\n10\n8\n0\n100\n5\n1\n1\n1200\n1300\n12\n3\n__#NOTE#__First\n\nThird",
        Address(values));
    names.Append("Head");
    // The lines for minimum and default are empty here, so the form prints "limits: max 50" and no
    // default line.
    entries.Append("10\nFT\n2\n1\n1\n5\n8\n\n50\n\n0\n1\n1200\n1300\n0\n0");
    CzyTemplateObject form(1, file.c_str(), "Pump", 8000, 1, 1, 0);
    // A failed ASSERT leaves only Build, not the test that called it, so that test would go on and
    // fail on the printed form as well.
    ASSERT_TRUE(form.IsValid());
    // The lists were passed as plain integers, which keep nothing alive, so all five must still
    // exist during this call.
    ASSERT_EQ(form.CreateInfoFromRaw(names, entries), 1);
  }

  // Gives the list's address as a number; the caller keeps ownership and has to keep the list in
  // place while the number is in use.
  static std::uint64_t Address(const CStrList& list) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&list));
  }

  // The build finds no cross-reference database and says so once per field.
  zytest::MessageCapture messages_;
};

// Build names none of these three fields, yet the printed form begins with them. They sit on card
// 0, ahead of the template's own cards.
const char kFixedFields[] =
    "\n__zy__REFERENCE_NUMBER \"Item Reference Number\"\n"
    "  card: number 0, position 2, length 4\n"
    "  flags: read-only\n"
    "\n__zy__INTERNAL_NUMBER \"Internal Number\"\n"
    "  card: number 0, position 45, length 4\n"
    "  flags: read-only, hidden\n"
    "\n__zy__ORDER_NUMBER \"Order Number\"\n"
    "  card: number 0, position 71, length 4\n"
    "  flags: read-only, hidden\n";

// Build appends Flow before Head, but Head is on card 1 and Flow on card 2, so Head must be
// printed first. The database is itself named EqTplIP, the store from which an inch-pound form
// takes its second-level lists, so Carbon and Stainless appear.
TEST_F(ZyobxTemplateTest, PrintsTheFormInCardOrder) {
  Build(scratch_.file("EqTplIP"));
  const std::string out = Ok({"template", Db("EqTplIP.obx"), "Pump"});
  EXPECT_EQ(out, std::string("template Pump (inch-pound) in ") + Db("EqTplIP.obx") +
                     "\ntitle: Centrifugal pump\n" + kFixedFields +
                     "\nHead\n"
                     "  card: number 1, position 5, length 8\n"
                     "  units: FT\n"
                     "  limits: max 50\n"
                     "\nFlow\n"
                     "  card: number 2, position 10, length 8\n"
                     "  units: USD/CY (currency)\n"
                     "  limits: min 0, max 100\n"
                     "  default: 5\n"
                     "  flags: required\n"
                     "  pick list 12:\n"
                     "    Steel = ST\n"
                     "      - Carbon\n"
                     "      - Stainless\n"
                     "      = 0\n"
                     "  notes:\n"
                     "    First\n"
                     "    \n"
                     "    Third\n");
}

TEST_F(ZyobxTemplateTest, MetricReadsSecondLevelListsFromTheMetricStore) {
  Build(Db("forms"));
  const std::string out = Ok({"template", Db("forms"), "Pump", "--metric"});
  EXPECT_TRUE(zyobxtest::Contains(out, "(metric)"));
  // The blank pick follows Steel directly, so no second-level list was found for the metric form.
  EXPECT_TRUE(zyobxtest::Contains(out, "    Steel = ST\n      = 0\n")) << out;
  const std::string inchPound = Ok({"template", Db("forms"), "Pump", "--inch-pound"});
  EXPECT_FALSE(zyobxtest::Contains(inchPound, "- Carbon")) << "EqTplIP does not exist";
}

TEST_F(ZyobxTemplateTest, Refusals) {
  Build(Db("forms"));
  {
    CzyGenericObject plain(1, Db("forms").c_str(), "Plain", 1, "", 0);
    plain.AddSlots("Empty");
    // An object with values and a parent, as most are: it printed its slot names, exit 0.
    CzyGenericObject valve(1, Db("forms").c_str(), "Valve", 1, "Plain", 0);
    valve.SetValue("Tag", "V-1", 0);
    valve.SetValue("Sizes", "Small#@!@#1#$!$#Large#@!@#2", 0);
  }
  // The two objects above live in their own block so that they are destroyed before this call.
  // TearDown makes the same call again after the test.
  _zy_ld_4();
  // Options that exclude each other and a missing argument are usage errors with exit code 2; a
  // database, object or template that cannot be found gives 3.
  for (const auto& [refusal, code] : std::vector<std::pair<Refusal, int>>{
           {{{"template", Db("forms"), "Pump", "--metric", "--inch-pound"}, "exclude"}, 2},
           {{{"template", Db("nowhere"), "Pump"}, "no database"}, 3},
           {{{"template", Db("forms"), "Fan"}, "no object 'Fan'"}, 3},
           {{{"template", Db("forms"), "Plain"}, "'Plain' is no template"}, 3},
           {{{"template", Db("forms"), "Valve"}, "'Valve' is no template"}, 3},
           {{{"template", Db("forms")}, "OBJECT"}, 2},
       }) {
    EXPECT_EQ(Refused(refusal.args, code, refusal.message), "") << refusal.message;
  }
}

}  // namespace
