// The units library: conversions by table, refusals, letter case, dimension texts and the
// limits of the caller's buffers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zybase.h"

namespace {

// The return, the result and the units text of one call, kept together so that a refusal can be
// checked as fully as a success.
struct Converted {
  int done;
  double value;
  std::string units;
};

// The result and the units buffer start with filler, so a call that leaves either unwritten shows
// up. The filler has no terminator, so the buffer is read only when size is above 0 and the call
// had room to end the text. The size must not exceed the 256 bytes of the buffer.
Converted Adjust(const char* from, const char* to, double value, int size = 256) {
  double result = -12345;
  char units[256];
  std::memset(units, 'x', sizeof units);
  int done = units_adjust(from, to, &value, &result, units, "", "b", size);
  return {done, result, size > 0 ? std::string(units) : std::string()};
}

// Gives an empty string for a refused name. The buffer starts out with text, so the check inside
// also proves that a refusal clears it.
std::string Dimension(const char* units) {
  char buffer[512] = "not touched";
  if (units_get_dimension(units, buffer) == 0) {
    EXPECT_STREQ("", buffer) << units;
    return std::string();
  }
  return buffer;
}

// The inch-pound and metric names that templates pair up.
// clang-format off
const std::vector<std::pair<const char*, const char*>> kTemplatePairs = {
    {"INCHES", "MM"}, {"FEET", "M"}, {"MILES", "KM"}, {"MESH", "MESH"}, {"FT", "M"},
    {"SF", "M2"}, {"SY", "M2"}, {"IN THK", "MM THK"}, {"IN DIAM", "MM DIAM"}, {"CF", "M3"},
    {"CY", "M3"}, {"GALLONS", "M3"}, {"BARRELS", "M3"}, {"BD FT", "M3"},
    {"BAGS", "BAG-50KG"}, {"USD/CY", "USD/M3"}, {"USD", "USD"}, {"USD/LB", "USD/KG"},
    {"LB", "KG"}, {"LBS", "KG"}, {"TONS", "TONNE"}, {"LB/FT", "KG/M"},
    {"USD/BD FT", "USD/M3"}, {"LB/YD", "KG/M"}, {"USD/SF", "USD/M2"},
    {"LB/BATCH", "KG/BATCH"}, {"LB/MMBTU", "KG/MW-HR"}, {"PCF", "KG/M3"},
    {"W /SF", "W /M2"}, {"PSIG", "KPAG"}, {"PSI", "N/MM2"}, {"IN H2O", "PA"},
    {"IN HG", "KPA"}, {"MM HG", "PA"}, {"PSF", "KN/M2"}, {"LBF", "N"}, {"FT-LBF", "N-M"},
    {"IN/S", "CM/S"}, {"FPM", "M/H"}, {"RPM", "RPM"}, {"MPH", "KM/H"},
    {"HERTZ", "HERTZ"}, {"CFH", "M3/H"}, {"CFM", "M3/H"}, {"MINUTE", "MINUTE"},
    {"TPD/SF", "TPH/M2"}, {"GPM", "L/S"}, {"GPH", "M3/H"}, {"LB/H", "KG/H"},
    {"TPH", "TONNE/H"}, {"TPD", "TONNE/H"}, {"CFM/SF", "M3/H/M2"}, {"V", "V"},
    {"W", "W"}, {"A", "A"}, {"KV", "KV"}, {"KW", "KW"}, {"KA", "KA"}, {"KVA", "KVA"},
    {"HP", "KW"}, {"MVA", "MVA"}, {"OHM-IN", "OHM-CM"}, {"DEG F", "DEG C"},
    {"DELTA F", "DELTA C"}, {"FC", "LUX"}, {"TONS-REF", "KW"}, {"GPM/SF", "L/S/M2"},
    {"BTU/H/SF", "W/M2"}, {"BTU/H", "W"}, {"BTU/LB", "KJ/KG"}, {"MMBTU/H", "MEGAW"},
    {"BTU/CF", "KJ/M3"}, {"CPOISE", "MPA-S"}, {"CSTOKE", "MM2/S"},
    {"BTU/LB/F", "KJ/KG/K"}, {"DEGREE", "DEGREE"}, {"PERCENT", "PERCENT"},
    {"GAUGE", "GAUGE"}, {"PAIR", "PAIR"}, {"BWG", "BWG"}, {"LOOP(S)", "LOOP(S)"},
    {"COATS", "COATS"}, {"AWG/KCML", "AWG/KCML"}, {"MCM", "MCM"}, {"AWG", "AWG"},
    {"CLASS", "CLASS"}, {"IN DIA", "MM DIA"}, {"FPS", "MPS"}, {"HOURS", "HOURS"},
    {"WEEKS", "WEEKS"}, {"FIN/INCH", "FIN/M"},
};
// clang-format on

std::vector<const char*> TemplateNames() {
  // Flattens both columns in order. Names such as "RPM" that stand for both systems appear twice,
  // which only repeats checks.
  std::vector<const char*> names;
  for (const auto& pair : kTemplatePairs) {
    names.push_back(pair.first);
    names.push_back(pair.second);
  }
  return names;
}

TEST(UnitsTest, EveryTemplateRowConvertsBetweenItsTwoNamesAndBack) {
  for (const auto& pair : kTemplatePairs) {
    SCOPED_TRACE(std::string(pair.first) + " -> " + pair.second);
    // A value other than zero tests the factor as well as the offset of units such as DEG F. For
    // feet, 7.25 becomes 2.2098 M and must come back as 7.25.
    Converted there = Adjust(pair.first, pair.second, 7.25);
    // A bag of the inch-pound system is not a 50 kg bag: no conversion is assumed.
    if (std::strcmp(pair.first, "BAGS") == 0) {
      EXPECT_EQ(0, there.done);
      continue;
    }
    ASSERT_EQ(1, there.done);
    EXPECT_EQ(pair.second, there.units);
    EXPECT_TRUE(std::isfinite(there.value));
    Converted back = Adjust(pair.second, pair.first, there.value);
    ASSERT_EQ(1, back.done);
    // The tolerance is relative and close to the precision of a double, so the two directions must
    // use the same factor rather than two separately rounded ones.
    EXPECT_NEAR(7.25, back.value, 1e-12 * 7.25);
  }
}

// One conversion: value in the units of from must come out as expected in the units of to.
struct Case {
  const char* from;
  const char* to;
  double value;
  double expected;
};

TEST(UnitsTest, ConvertsByTheDefinitionsOfTheUnits) {
  // Gauge and absolute pressure differ by one atmosphere: 0 PSIG is 14.69594877551 PSIA, yet 10
  // PSIG to KPAG is a plain factor, as both are gauge. Rates combine factors: 100 CFM is 100 x
  // 0.028316846592 x 60 M3/H.
  const Case cases[] = {
      {"FT", "M", 1, 0.3048},
      {"INCHES", "MM", 2, 50.8},
      {"MILES", "KM", 1, 1.609344},
      {"SY", "SF", 1, 9},
      {"SF", "M2", 1, 0.09290304},
      {"CY", "CF", 1, 27},
      {"GALLONS", "M3", 1, 0.003785411784},
      {"BARRELS", "GALLONS", 1, 42},
      {"BD FT", "IN3", 1, 144},
      {"TONS", "LB", 1, 2000},
      {"LB", "KG", 1, 0.45359237},
      {"TONNE", "KG", 1, 1000},
      {"LBF", "N", 1, 4.4482216152605},
      {"PSI", "KPA", 1, 6.894757293168},
      {"ATM", "PSI", 1, 14.69594877551},
      {"TORR", "ATM", 760, 1},
      {"MM HG", "PA", 1, 133.322387415},
      {"PSIG", "PSIA", 0, 14.69594877551},
      {"KPAG", "KPA", 0, 101.325},
      {"PSIG", "KPAG", 10, 68.94757293168},
      {"BTU", "J", 1, 1055.05585262},
      {"FT-LBF", "N-M", 1, 1.3558179483314},
      {"KWH", "BTU", 1, 3412.141633128},
      {"BTU/LB", "KJ/KG", 1, 2.326},
      {"BTU/LB/F", "KJ/KG/K", 1, 4.1868},
      {"HP", "KW", 1, 0.7456998715823},
      {"TONS-REF", "BTU/H", 1, 12000},
      {"MMBTU/H", "MEGAW", 1, 0.2930710701722},
      {"CFM", "M3/H", 100, 169.9010795520},
      {"GPM", "L/S", 1, 0.0630901964},
      {"TPH", "TONNE/H", 1, 0.90718474},
      {"MPH", "KM/H", 1, 1.609344},
      {"FPM", "M/H", 1, 18.288},
      {"PCF", "KG/M3", 1, 16.01846337396},
      {"CPOISE", "MPA-S", 3, 3},
      {"CSTOKE", "MM2/S", 3, 3},
      {"RPM", "HERTZ", 60, 1},
      {"WEEKS", "HOURS", 1, 168},
      {"MINUTE", "S", 2, 120},
      {"FC", "LUX", 1, 10.76391041671},
      {"DEGREE", "RAD", 180, 3.14159265358979},
      {"PERCENT", "FRACTION", 50, 0.5},
      {"USD/CY", "USD/M3", 1, 1.307950619314},
      {"FIN/INCH", "FIN/M", 1, 39.37007874016},
      {"MCM", "MM2", 1, 0.5067074790975},
      {"OHM-IN", "OHM-CM", 1, 2.54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Converted converted = Adjust(c.from, c.to, c.value);
    ASSERT_EQ(1, converted.done);
    // The relative part allows for the figures given in the table, such as 2e-6 on 2000; the small
    // fixed part keeps the tolerance above zero for an expected value of 0.
    EXPECT_NEAR(c.expected, converted.value, 1e-9 * std::fabs(c.expected) + 1e-12);
    EXPECT_EQ(c.to, converted.units);
  }
}

// The mercury columns follow the conventional definition (13,595.1 kg/m3 under standard
// gravity) to the last figure; the inch column was once rounded to 3386.389 Pa.
TEST(UnitsTest, MercuryColumnsFollowTheirDefinitionExactly) {
  const double inch = 0.0254 * 13595.1 * 9.80665;
  // The tolerance is about 3.4e-9 Pa, while a factor rounded to 3386.389 would be off by about
  // 3.6e-4 and fail.
  EXPECT_NEAR(inch, Adjust("IN HG", "PA", 1).value, 1e-12 * inch);
  // Checks the product above against a written figure, so that a slip in its three factors does
  // not go unnoticed.
  EXPECT_NEAR(3386.388640341, inch, 1e-9);
  // Density and gravity cancel between the two columns, which leaves the 25.4 millimetres of an
  // inch.
  EXPECT_NEAR(25.4, Adjust("IN HG", "MM HG", 1).value, 1e-12 * 25.4);
}

TEST(UnitsTest, TemperaturesConvertWithTheirOffsetsAndDifferencesWithout) {
  // A temperature moves its zero point and then scales: 212 F is (212 - 32) x 5/9 = 100 C. A
  // difference only scales, so 9 DELTA F is 5 DELTA C and 0 stays 0.
  const Case cases[] = {
      {"F", "C", 212, 100},         {"C", "F", 0, 32},
      {"F", "C", -40, -40},         {"K", "C", 0, -273.15},
      {"R", "C", 491.67, 0},        {"DEG C", "K", 100, 373.15},
      {"F", "R", 0, 459.67},        {"DEG F", "DEG C", 98.6, 37},
      {"K", "F", 0, -459.67},       {"DELTA F", "DELTA C", 9, 5},
      {"DELTA C", "DELTA F", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    Converted converted = Adjust(c.from, c.to, c.value);
    ASSERT_EQ(1, converted.done);
    // The tolerance is absolute because some expected values are 0, where a relative one would
    // allow no error at all.
    EXPECT_NEAR(c.expected, converted.value, 1e-9);
  }
  // Goes round through three conversions, from absolute zero on the Fahrenheit scale up to a
  // million degrees, so offset errors that add up would show.
  for (double fahrenheit : {-459.67, -40.0, 0.0, 32.0, 451.0, 1e6}) {
    Converted celsius = Adjust("F", "C", fahrenheit);
    Converted kelvin = Adjust("C", "K", celsius.value);
    Converted back = Adjust("K", "F", kelvin.value);
    // The 1 keeps the tolerance above zero at 0 F; at 1e6 F it grows to about 1e-3.
    EXPECT_NEAR(fahrenheit, back.value, 1e-9 * (1 + std::fabs(fahrenheit)));
  }
}

TEST(UnitsTest, RefusesAcrossDimensionsAndForUnknownUnitsKeepingValueAndSourceUnits) {
  // Some pairs look convertible and are not. BTU/CF and PSI reduce to the same base dimensions but
  // are different kinds, and a temperature is not a difference. An unknown name is refused even to
  // itself, and "M " is not trimmed to "M".
  const std::pair<const char*, const char*> refused[] = {
      {"M", "KG"},
      {"FT", "SF"},
      {"DEG F", "DELTA F"},
      {"DELTA C", "C"},
      {"KVA", "KW"},
      {"BTU/CF", "PSI"},
      {"PAIR", "COATS"},
      {"GAUGE", "AWG"},
      {"MESH", "FIN/INCH"},
      {"USD", "USD/LB"},
      {"FURLONG", "M"},
      {"M", "FURLONG"},
      {"FURLONG", "FURLONG"},
      {"", "M"},
      {"M ", "M"},
      {"LB/BATCH", "LB"},
  };
  for (const auto& pair : refused) {
    SCOPED_TRACE(std::string(pair.first) + " -> " + pair.second);
    Converted converted = Adjust(pair.first, pair.second, 3.5);
    EXPECT_EQ(0, converted.done);
    // A refusal writes the input value and the source units, so the two outputs still belong
    // together for a caller that uses them anyway.
    EXPECT_EQ(3.5, converted.value);
    EXPECT_EQ(pair.first, converted.units);
  }
}

TEST(UnitsTest, NullArgumentsAreRefusedWithoutCrashing) {
  double value = 2, result = 0;
  char units[256] = "x";
  EXPECT_EQ(0, units_adjust(nullptr, "M", &value, &result, units, "", "b"));
  // The value is passed through even when the source name is missing; the units then become empty
  // text, as there is no name to copy.
  EXPECT_EQ(2, result);
  EXPECT_STREQ("", units);
  EXPECT_EQ(0, units_adjust("FT", nullptr, &value, &result, units, "", "b"));
  // Only the target is missing here, so the source name is returned as in any other refusal.
  EXPECT_STREQ("FT", units);
  EXPECT_EQ(0, units_adjust("FT", "M", nullptr, &result, units, "", "b"));
  EXPECT_EQ(0, units_adjust("FT", "M", &value, nullptr, units, "", "b"));
  EXPECT_EQ(0, units_adjust("FT", "M", &value, &result, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, units_get_dimension(nullptr, units));
  EXPECT_EQ(0, units_get_dimension("FT", nullptr));
}

TEST(UnitsTest, NamesAreComparedWithoutLetterCaseAndTheTargetIsReturnedAsGiven) {
  Converted converted = Adjust("ft", "Mm", 1);
  ASSERT_EQ(1, converted.done);
  EXPECT_NEAR(304.8, converted.value, 1e-9);
  // The spelling of the caller comes back, not the capitals used elsewhere for the same unit.
  EXPECT_EQ("Mm", converted.units);
  EXPECT_EQ(1, Adjust("Deg f", "deg C", 32).done);
  EXPECT_EQ(1, Adjust("usd/bd ft", "USD/m3", 1).done);
  EXPECT_EQ(Dimension("PSI"), Dimension("psi"));
}

TEST(UnitsTest, DimensionTextsNameTheKindAndItsFormula) {
  // The formula alone does not tell kinds apart: DEG F and DELTA C both end in (K), and PERCENT
  // and LOOP(S) in (1). The words before it are therefore part of what is compared.
  const std::pair<const char*, const char*> cases[] = {
      {"FT", "Length (L)"},
      {"SF", "Area (L^2)"},
      {"GALLONS", "Volume (L^3)"},
      {"LBS", "Mass (M)"},
      {"LBF", "Force (M*L/T^2)"},
      {"PSIG", "Pressure (M/L/T^2)"},
      {"BTU", "Energy (M*L^2/T^2)"},
      {"HP", "Power (M*L^2/T^3)"},
      {"DEG F", "Temperature (K)"},
      {"DELTA C", "Temperature difference (K)"},
      {"HOURS", "Time (T)"},
      {"RPM", "Frequency (1/T)"},
      {"MPH", "Speed (L/T)"},
      {"GPM", "Volume flow rate (L^3/T)"},
      {"PCF", "Density (M/L^3)"},
      {"BTU/LB/F", "Specific heat (L^2/T^2/K)"},
      {"LB/MMBTU", "Mass per energy (T^2/L^2)"},
      {"V", "Voltage (M*L^2/T^3/I)"},
      {"FC", "Illuminance (J/L^2)"},
      {"PERCENT", "Ratio (1)"},
      {"USD/CY", "Cost per volume ($/L^3)"},
      {"LOOP(S)", "Loops (1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, Dimension(c.first)) << c.first;
  EXPECT_EQ("", Dimension("FURLONG"));
  EXPECT_EQ("", Dimension(""));
}

// Callers compare dimensions by text: two units convert exactly when their texts are equal,
// and every text ends in one parenthesised formula.
TEST(UnitsTest, UnitsConvertExactlyWhenTheirDimensionTextsAreEqual) {
  std::vector<const char*> names = TemplateNames();
  for (const char* name : names) {
    std::string text = Dimension(name);
    // Each name must be known before the pairs are compared: two unknown names would both give
    // empty text and look equal, though converting between them is refused.
    ASSERT_FALSE(text.empty()) << name;
    size_t open = text.rfind('(');
    ASSERT_NE(std::string::npos, open) << name;
    // The last opening bracket must be closed by the final character. In "Length (L)" the bracket
    // opens at 7 and closes at 9, the last of 10 characters; the check below makes sure something
    // stands between them.
    EXPECT_EQ(text.size() - 1, text.find(')', open)) << name;
    EXPECT_LT(open + 1, text.size() - 1) << name;
  }
  for (const char* from : names) {
    for (const char* to : names) {
      // Both orders of each pair are tried, and each name with itself. It also means that BAGS and
      // BAG-50KG, which do not convert, must have different texts.
      EXPECT_EQ(Dimension(from) == Dimension(to), Adjust(from, to, 1).done == 1)
          << from << " -> " << to;
    }
  }
}

TEST(UnitsTest, NeverWritesPastTheResultBuffers) {
  char units[8];
  std::memset(units, '#', sizeof units);
  double value = 1, result = 0;
  // "FEET" needs 5 characters: with 4 it does not fit, so nothing is converted.
  EXPECT_EQ(0, units_adjust("M", "FEET", &value, &result, units, "", "b", 4));
  // The refusal still passes the value through, and "M" fits in 4 characters, so the source units
  // are given.
  EXPECT_EQ(1, result);
  EXPECT_STREQ("M", units);
  // Byte 4 is the first one beyond the limit of 4.
  EXPECT_EQ('#', units[4]);
  EXPECT_EQ(1, units_adjust("M", "FEET", &value, &result, units, "", "b", 5));
  EXPECT_STREQ("FEET", units);
  std::memset(units, '#', sizeof units);
  // Here the source name does not fit either, as "MILES" needs 6 characters. The units become
  // empty rather than cut, and byte 1 shows that nothing but the terminator was written.
  EXPECT_EQ(0, units_adjust("MILES", "FEET", &value, &result, units, "", "b", 4));
  EXPECT_EQ('\0', units[0]);
  EXPECT_EQ('#', units[1]);
  // A limit of 0 refuses a conversion that would otherwise succeed, since there is no room for its
  // units.
  EXPECT_EQ(0, units_adjust("M", "FT", &value, &result, units, "", "b", 0));
  EXPECT_EQ('#', units[1]);

  std::string whole = Dimension("FT");  // "Length (L)"
  char dimension[16];
  std::memset(dimension, '#', sizeof dimension);
  // The text has 10 characters, so a limit of 10 lacks room for the terminator and gives empty
  // text; 11 is the least that works.
  EXPECT_EQ(0, units_get_dimension("FT", dimension, static_cast<int>(whole.size())));
  EXPECT_EQ('\0', dimension[0]);
  // Index 10 is the first byte past the limit just given.
  EXPECT_EQ('#', dimension[whole.size()]);
  EXPECT_EQ(1, units_get_dimension("FT", dimension, static_cast<int>(whole.size()) + 1));
  EXPECT_EQ(whole, dimension);
  EXPECT_EQ(0, units_get_dimension("FT", dimension, 0));
}

TEST(UnitsTest, OpenStateIsKeptButConversionsDoNotNeedIt) {
  // The return is ignored because the test only needs the library closed before it starts,
  // whatever state it was in.
  units_close();
  EXPECT_EQ(0, units_is_open());
  EXPECT_EQ(1, Adjust("FT", "M", 1).done);
  EXPECT_EQ(1, units_open());
  // Opening again succeeds and is not counted: the single close below is enough to end both.
  EXPECT_EQ(1, units_open());
  EXPECT_EQ(1, units_is_open());
  EXPECT_EQ(1, units_close());
  EXPECT_EQ(0, units_is_open());
}

}  // namespace
