// zyobx end to end with units: get converts a number with units through the units library,
// and set refuses units that the units library does not know.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Contains;
using zyobxtest::Refusal;
using zyobxtest::Result;
using zyobxtest::ZyobxTest;

namespace {

// The expected strings pin the plain output format exactly: the number on one line, its units on
// the next.
TEST_F(ZyobxTest, GetConvertsIntoTheUnitsAsked) {
  std::string db = MakePlant();
  EXPECT_EQ("0.48\nkV\n", Ok({"get", db, "Equipment", "Voltage", "--units", "kV"}));
  // 120 gallons a minute, through the base units: 7200 a hour, but for the last bit.
  const std::string perHour = Ok({"get", db, "Pump", "Flow", "--units", "GPH"});
  // 120 a minute times 60 is 7200. std::stod stops at the first newline, so it reads only the
  // number and the tolerance covers the rounding; the units line is compared exactly below.
  EXPECT_NEAR(7200, std::stod(perHour), 1e-9) << perHour;
  EXPECT_EQ("\nGPH\n", perHour.substr(perHour.find('\n')));
  // P-101 gets Voltage through --inherit, so this checks that an inherited value is converted too
  // and still marked as inherited.
  Result inherited = Zyobx({"get", db, "P-101", "Voltage", "--inherit", "--units", "kV", "--json"});
  EXPECT_EQ(0, inherited.code) << inherited.err;
  EXPECT_EQ("{\"name\": \"Voltage\", \"value\": 0.48, \"units\": \"kV\", \"inherited\": true}\n",
            inherited.out);
  // The stored value is left as it was.
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
}

TEST_F(ZyobxTest, GetRefusesWhatDoesNotConvertAndSaysWhy) {
  std::string db = MakePlant();
  // Speed is stored without units, so even a plausible target such as RPM has to be refused below.
  Ok({"set", db, "Pump", "Speed", "1800"});
  // Only --any-units lets cubits into the database, which the case needs: there the stored unit is
  // the unknown one, while in the furlongs case it is the requested one.
  Ok({"set", db, "Pump", "Odd", "3", "--units", "cubits", "--any-units"});
  const Refusal cases[] = {
      {{"get", db, "Pump", "Flow", "--units", "V"},
       "'gpm' (Volume flow rate (L^3/T)) does not convert to 'V' (Voltage"},
      {{"get", db, "Pump", "Flow", "--units", "furlongs"},
       "'furlongs' is not a unit the units library knows"},
      {{"get", db, "Pump", "Odd", "--units", "m"},
       "'cubits' is not a unit the units library knows"},
      {{"get", db, "Pump", "Maker", "--units", "m"}, "slot 'Maker' holds no number with units"},
      {{"get", db, "Pump", "Speed", "--units", "RPM"}, "slot 'Speed' holds no number with units"},
  };
  for (const Refusal& c : cases) EXPECT_EQ("", Refused(c.args, 2, c.message));
  // A missing slot expects 3, not the 2 of the cases above.
  Refused({"get", db, "Pump", "Colour", "--units", "m"}, 3, "no slot 'Colour'");
}

TEST_F(ZyobxTest, SetRefusesUnitsTheUnitsLibraryDoesNotKnow) {
  std::string db = MakePlant();
  Refused({"set", db, "Pump", "Flow", "130", "--units", "gallons a minute"}, 2,
          "--units 'gallons a minute' is not a unit the units library knows (give --any-units");
  Refused({"set", db, "Pump", "Flow", "130", "--any-units"}, 2, "--any-units goes with --units");
  // Read after both refusals, so neither may have changed the number or the units.
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump", "Flow"}));
  Ok({"set", db, "Pump", "Flow", "130", "--units", "gallons a minute", "--any-units"});
  EXPECT_EQ("130\ngallons a minute\n", Ok({"get", db, "Pump", "Flow"}));
  // M3/H passes without --any-units because the library knows it, and it replaces the free-text
  // units stored just before.
  Ok({"set", db, "Pump", "Flow", "140", "--units", "M3/H"});
  EXPECT_EQ("140\nM3/H\n", Ok({"get", db, "Pump", "Flow"}));
}

}  // namespace
