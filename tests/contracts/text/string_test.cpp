// CzyString: clamping of positions, trimming, comparison and the number test.
#include <gtest/gtest.h>

#include <string>

#include "zybase.h"

namespace {

TEST(CzyStringTest, NullBuildsAndAssignsEmpty) {
  // A null pointer counts as the empty text in the constructor, in assignment and in appending.
  // The assignment at the end runs on a string holding "abc", so it also shows that old content is
  // dropped rather than kept.
  CzyString s(nullptr);
  EXPECT_STREQ("", s.Text());
  EXPECT_EQ(1, s.IsEmpty());
  s = "abc";
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(0, s.GetLength());
  s += static_cast<const char*>(nullptr);
  // Appending the character '\0' must leave the length at 0. Counting it would make GetLength
  // differ from what a reader of Text sees.
  s += '\0';
  EXPECT_EQ(0, s.GetLength());
}

TEST(CzyStringTest, ConcatenatesAndAssignsFromItself) {
  CzyString s("ab");
  // Source and target are the same string here, so the old characters must stay readable until
  // they have been copied.
  s += s;
  EXPECT_STREQ("abab", s.Text());
  s = s.Text() + 1;  // a text that points into the string itself
  EXPECT_STREQ("bab", s.Text());
  EXPECT_STREQ("xbab!", ("x" + s + "!").Text());
  EXPECT_STREQ("babbab", (s + s).Text());
}

TEST(CzyStringTest, FindsForwardAndBackward) {
  const CzyString s("a#b#c");
  EXPECT_EQ(1, s.Find("#"));
  // The second argument is where the search starts, but the result still counts from the start of
  // the whole text: 3, not 1. A start below 0 acts as 0, and one past the end finds nothing.
  EXPECT_EQ(3, s.Find("#", 2));
  EXPECT_EQ(3, s.Find('#', 2));
  EXPECT_EQ(-1, s.Find("#", 99));
  EXPECT_EQ(1, s.Find("#", -5));
  EXPECT_EQ(-1, s.Find("x"));
  // An empty pattern is never found, unlike with strstr, which would match it at once.
  EXPECT_EQ(-1, s.Find(""));
  EXPECT_EQ(-1, s.Find(static_cast<const char*>(nullptr)));
  EXPECT_EQ(3, s.ReverseFind('#'));
  EXPECT_EQ(-1, s.ReverseFind('x'));
  // The terminator is not part of the text; strrchr would report it at index 5.
  EXPECT_EQ(-1, s.ReverseFind('\0'));
}

TEST(CzyStringTest, PartsClampEveryPositionAndCount) {
  const CzyString s("hello");
  // Positions and counts are cut to what the text holds. Mid(3, 99) starts at 'l' with two
  // characters left and gives "lo", Mid(-2) starts at 0, and a negative count gives the empty
  // text.
  struct Case {
    CzyString part;
    const char* expected;
  } cases[] = {
      {s.Left(2), "he"},      {s.Left(99), "hello"}, {s.Left(-1), ""},     {s.Right(3), "llo"},
      {s.Right(99), "hello"}, {s.Right(-3), ""},     {s.Mid(1), "ello"},   {s.Mid(5), ""},
      {s.Mid(99), ""},        {s.Mid(-2), "hello"},  {s.Mid(1, 3), "ell"}, {s.Mid(3, 99), "lo"},
      {s.Mid(2, -1), ""},     {s.Mid(99, 2), ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.expected, c.part.Text());
  EXPECT_EQ('h', s.GetAt(0));
  EXPECT_EQ('o', s.GetAt(4));
  EXPECT_EQ('\0', s.GetAt(5));
  EXPECT_EQ('\0', s.GetAt(-1));
}

TEST(CzyStringTest, TrimsTheFourBlanks) {
  CzyString s(" \t\r\n a b \n\t");
  s.TrimRight();
  EXPECT_STREQ(" \t\r\n a b", s.Text());
  s.Trim();
  EXPECT_STREQ("a b", s.Text());
  CzyString blank(" \n\t\r ");
  // The blank test has to run before Trim, because Trim changes the string itself and would leave
  // it empty.
  EXPECT_EQ(1, blank.IsBlank());
  EXPECT_STREQ("", blank.Trim().Text());
  EXPECT_EQ(1, CzyString("").IsBlank());
  EXPECT_EQ(0, CzyString(" x ").IsBlank());
}

TEST(CzyStringTest, CompareWithAndWithoutLetterCase) {
  const CzyString s("Pump");
  EXPECT_EQ(0, s.Compare("Pump", 0));
  EXPECT_NE(0, s.Compare("pump", 0));
  EXPECT_EQ(0, s.Compare("pUMP", 1));
  EXPECT_EQ(0, s.Compare("Pump", 1));
  EXPECT_LT(s.Compare("Pumps", 1), 0);
  EXPECT_GT(s.Compare("PUMA", 1), 0);
  EXPECT_LT(s.Compare("pump", 0), 0);  // 'P' sorts before 'p'
  // A null argument compares like an empty text: smaller than "Pump" here, and equal to an empty
  // string in the next check.
  EXPECT_GT(s.Compare(nullptr, 0), 0);
  EXPECT_EQ(0, CzyString().Compare(nullptr, 1));
  // Bytes above 127 order as unsigned and are not folded.
  EXPECT_LT(CzyString("a").Compare("\xC3\xA9", 0), 0);
  // These are the UTF-8 bytes of an upper and a lower case e with acute accent. They stay
  // different even when letter case is ignored.
  EXPECT_NE(0, CzyString("\xC3\x89").Compare("\xC3\xA9", 1));
}

TEST(CzyStringTest, IsNumericAcceptsOnlyOneWholeFiniteDecimal) {
  // Blanks around the number are allowed. 1e-400 is too small for a double and becomes zero, which
  // is still finite, so it counts as a number.
  const char* numbers[] = {
      "0",    "12",      "-12",   "+12",   "1.5",   ".5",     "5.", "1e3",
      "1E+3", "-2.5e-3", "  42 ", "\t7\n", "00012", "1e-400", "-0", "1.7976931348623157e308"};
  for (const char* text : numbers) EXPECT_EQ(1, CzyString(text).IsNumeric()) << text;
  // 1e400 is well formed but overflows to infinity, so it is refused. The last entry is a digit
  // outside ASCII.
  const char* others[] = {"",     " ",     "abc",   "12abc", "1 2", "0x1A", "inf", "-inf",
                          "nan",  "NaN",   "1e",    "1e+",   "e3",  ".",    "-",   "+-1",
                          "1..2", "1e3.5", "1e400", "--1",   "1,5", "١"};
  for (const char* text : others) EXPECT_EQ(0, CzyString(text).IsNumeric()) << text;
}

}  // namespace
