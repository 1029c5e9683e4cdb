// CzyStringLib and CzyBlobLib: owned copies, token counts and the number reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

#include "zybase.h"

namespace {

TEST(CzyStringLibTest, DuplicatesAndFrees) {
  // The copy belongs to the caller and goes back through Free, which also accepts null.
  char* copy = CzyStringLib::Duplicate("text");
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("text", copy);
  CzyStringLib::Free(copy);
  EXPECT_EQ(nullptr, CzyStringLib::Duplicate(nullptr));
  CzyStringLib::Free(nullptr);
  // An empty text still yields an allocated copy, so callers can tell it from null.
  char* empty = CzyStringLib::Duplicate("");
  ASSERT_NE(nullptr, empty);
  EXPECT_STREQ("", empty);
  CzyStringLib::Free(empty);
}

TEST(CzyStringLibTest, CountsTokens) {
  EXPECT_EQ(0, CzyStringLib::GetTokenCount(nullptr, '\n'));
  EXPECT_EQ(0, CzyStringLib::GetTokenCount("", '\n'));
  EXPECT_EQ(1, CzyStringLib::GetTokenCount("12.5", '\n'));
  EXPECT_EQ(2, CzyStringLib::GetTokenCount("12.5\nUSD", '\n'));
  // The count is the number of separators plus one, and empty tokens count too: two line ends
  // enclose three. The empty text is the exception, with 0 tokens instead of 1.
  EXPECT_EQ(3, CzyStringLib::GetTokenCount("\n\n", '\n'));
  // A zero separator splits nothing, so the whole text is one token.
  EXPECT_EQ(1, CzyStringLib::GetTokenCount("a\nb", '\0'));
}

TEST(CzyStringLibTest, ReadsWholeFiniteDecimals) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},  {"  -3 ", -3.0},
      {"+4e2", 400.0}, {".25", 0.25},
      {"7.", 7.0},     {"1E-2", 0.01},
      {"\n8\t", 8.0},  {"1e-400", 0.0},
      {"0.1", 0.1},    {"123456789012345678", 123456789012345678.0},
  };
  for (const Case& c : cases) {
    // No row expects -1, so a reader that reports success without storing a value fails the
    // comparison.
    double value = -1;
    EXPECT_EQ(1, CzyStringLib::APIConvertToDouble(c.text, value)) << c.text;
    // The comparison is exact: the reader must arrive at the same double as the compiler does for
    // the literal.
    EXPECT_EQ(c.value, value) << c.text;
  }
  // Negative zero equals 0.0, so the table above could not notice a lost sign; only signbit can.
  double negativeZero = 1;
  ASSERT_EQ(1, CzyStringLib::APIConvertToDouble("-0", negativeZero));
  EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(CzyStringLibTest, RefusesEverythingElseAndKeepsTheValue) {
  const char* texts[] = {nullptr, "",         "  ",    "12 USD", "0x10",  "inf",
                         "nan",   "infinity", "1e999", "-1e999", "1,5",   "1e",
                         "--2",   ".",        "+",     "1 e5",   "1.2.3", "e1"};
  for (const char* text : texts) {
    // The value is set to 42 again for each text, so a write during any single refusal shows up.
    double value = 42;
    EXPECT_EQ(0, CzyStringLib::APIConvertToDouble(text, value)) << (text ? text : "null");
    EXPECT_EQ(42, value);
  }
}

// Every double printed with 17 digits reads back exactly: stored numbers round-trip.
TEST(CzyStringLibTest, ReadsPrintedDoublesBackExactly) {
  // The samples include the largest finite double and the smallest positive one. The latter must
  // not be refused or flushed to zero as an underflow.
  const double samples[] = {
      0.1,      1.0 / 3,      2.5e-300, 1.7976931348623157e308, 4.9406564584124654e-324,
      -123.456, 6.02214076e23};
  for (double sample : samples) {
    // The longest output of this format has 24 characters: a sign, 17 digits, a point and an
    // exponent such as e-324. The buffer leaves ample room.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", sample);
    double back = 0;
    ASSERT_EQ(1, CzyStringLib::APIConvertToDouble(text, back)) << text;
    EXPECT_EQ(sample, back) << text;
  }
}

// A locale whose decimal mark is a comma changes nothing.
TEST(CzyStringLibTest, IgnoresTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The returned text may be overwritten by the next setlocale call, so it is copied before the
  // locale changes.
  std::string saved = previous != nullptr ? previous : "C";
  // The second locale is tried only if the first is missing. Failed calls leave the locale as it
  // was, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  double value = 0;
  EXPECT_EQ(1, CzyStringLib::APIConvertToDouble("1.5", value));
  EXPECT_EQ(1.5, value);
  EXPECT_EQ(0, CzyStringLib::APIConvertToDouble("1,5", value));
  EXPECT_EQ(1, CzyString("2.5").IsNumeric());
  // The locale belongs to the whole process and would otherwise leak into tests that run later.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CzyBlobLibTest, DuplicatesBytesWithZeros) {
  // The leading zero byte would end a text copy at once, so this passes only if the given size
  // decides how much is copied.
  const unsigned char bytes[] = {0, 1, 0, 255};
  void* copy = CzyBlobLib::Duplicate(bytes, sizeof bytes);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0, std::memcmp(bytes, copy, sizeof bytes));
  CzyBlobLib::Free(copy);
  EXPECT_EQ(nullptr, CzyBlobLib::Duplicate(nullptr, 4));
  // A size of 0 gives null, unlike the empty text in CzyStringLib, which gets a copy of its own.
  EXPECT_EQ(nullptr, CzyBlobLib::Duplicate(bytes, 0));
  CzyBlobLib::Free(nullptr);
}

}  // namespace
