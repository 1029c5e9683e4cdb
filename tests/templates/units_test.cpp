// The unit name table: rounding of the unit number, the two names, the unit ID that only some
// rows carry, and the numbers without a row.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "zybase.h"

namespace {

// Looks up unit numbers and compares the names and ID handed back with expected values. Each
// UnitCase goes through one parameterised test, which asks for the inch-pound name and then the
// metric one. A separate test walks the numbers 1 to 120 to check the table as a whole: how many
// rows it has, and that its IDs are distinct and without gaps.
struct UnitCase {
  const char* label;
  double number;
  int found;
  const char* inchPound;
  const char* metric;
  int unitId;  // -1: the caller's value stays
};

class UnitLookupTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitLookupTest, GivesBothNamesAndTheUnitIdOfItsRow) {
  const UnitCase& c = GetParam();
  for (int inchPound : {1, 0}) {
    int unitId = -1;
    // Starts non-empty so that a number without a row has to clear the name, not just leave it.
    CzyString name = "stale";
    EXPECT_EQ(CzyTemplateObject::LookUpUnitInfo(c.number, inchPound, unitId, name), c.found);
    EXPECT_STREQ(name, inchPound ? c.inchPound : c.metric);
    EXPECT_EQ(unitId, c.unitId);
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1.4 and 0.6 must both land on row 1. 1e300 and NaN fit no int, so they must be turned away
// before a conversion.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitLookupTest,
    ::testing::Values(UnitCase{"Inches", 1.4, 1, "INCHES", "MM", 1},
                      UnitCase{"RoundedUp", 0.6, 1, "INCHES", "MM", 1},
                      UnitCase{"FtWithoutId", 5, 1, "FT", "M", -1},
                      UnitCase{"BoardFeet", 15, 1, "BD FT", "M3", 48},
                      UnitCase{"RpmWithId", 42, 1, "RPM", "RPM", 25},
                      UnitCase{"RpmWithoutId", 45, 1, "RPM", "RPM", -1},
                      UnitCase{"InH2O", 34, 1, "IN H2O", "PA", 20},
                      UnitCase{"Last", 120, 1, "FIN/INCH", "FIN/M", -1},
                      UnitCase{"HalfRoundsToEven", 102.5, 1, "IN DIA", "MM DIA", -1},
                      UnitCase{"NoRow8", 8, 0, "", "", -1}, UnitCase{"NoRow99", 99, 0, "", "", -1},
                      UnitCase{"Above", 121, 0, "", "", -1}, UnitCase{"Zero", 0, 0, "", "", -1},
                      UnitCase{"Negative", -1, 0, "", "", -1},
                      UnitCase{"Huge", 1e300, 0, "", "", -1},
                      UnitCase{"NotANumber", kNaN, 0, "", "", -1}),
    [](const ::testing::TestParamInfo<UnitCase>& row) { return std::string(row.param.label); });

TEST(UnitTable, HasNinetyTwoRowsAndFortyEightDistinctIds) {
  int rows = 0;
  // Indexed by the ID itself, 1 to 48; element 0 stays unused.
  bool seen[49] = {};
  for (int number = 1; number <= 120; ++number) {
    int unitId = 0;
    CzyString name;
    if (!CzyTemplateObject::LookUpUnitInfo(number, 1, unitId, name)) continue;
    ++rows;
    if (unitId == 0) continue;
    // Stops the test here, because an ID outside the range would index past seen.
    ASSERT_TRUE(unitId >= 1 && unitId <= 48) << number;
    EXPECT_FALSE(seen[unitId]) << "ID " << unitId << " twice";
    seen[unitId] = true;
  }
  EXPECT_EQ(rows, 92);
  // With duplicates ruled out above, this leaves 48 rows with an ID and 44 of the 92 without.
  for (int id = 1; id <= 48; ++id) EXPECT_TRUE(seen[id]) << id;
}

}  // namespace
