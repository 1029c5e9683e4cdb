// CzyFacet: typed facet text, detection of untyped text, value texts, Clear, assignment and
// equality.
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "zybase.h"

namespace {

// Feeds texts and direct values into CzyFacet and checks what comes back out: type, members, value
// text and claimed buffer length. A table of texts drives the two parameterised tests, one reading
// each text once, the other writing the result with its type prefix and reading it again. The
// remaining tests set values directly and cover clearing, assignment, equality and writing into
// caller buffers of limited size. Many of them lean on two helpers that turn a facet into its
// value text, with or without the prefix. The tests share no changing state, so they can run in
// any order.
const std::string kPrefix = "_$_F_TYPE__";

std::string ValueText(const CzyFacet& facet) {
  CzyString out;
  facet.GetValue(out);
  return out.Str();
}

// Puts the prefix for the facet's type in front of its value text, which is the form that fixes
// the type on reading. A text "12\n13" written this way stays a text, while the bare value would
// be detected as a list. A type without a prefix yields just the value text.
std::string TypedText(const CzyFacet& facet) {
  CzyString prefix;
  CzyFacet::ConstructTypePrefix(facet.GetType(), prefix);
  return prefix.Str() + ValueText(facet);
}

// One text, the type it is read with, and what each accessor must then return. Members that do not
// belong to the type have fixed resting values: number 0, units null, boolean -1, integer 0 and an
// empty list. The -1 is what tells "no boolean" apart from false.
struct ReadCase {
  std::string text;
  ZY_FACET_TYPE readAs;
  ZY_FACET_TYPE type;
  double number;
  const char* units;  // null: no units
  int boolean;
  int integer;
  int items;
  const char* valueText;
  unsigned int bufferLength;
};

// A number behind the prefix is written back with six decimals, so N2.5 gives "2.500000", while an
// untyped one-line "7" keeps its own text. A third line after the units is dropped, and a number
// that cannot be read becomes 0. For booleans just "0" is false; a missing or odd value counts as
// true. Integers stop at INT_MAX and ignore trailing characters. The buffer length counts the
// terminator, but is a fixed 24 for integers and 11 for dates, whatever the text.
const ReadCase kReadCases[] = {
    {kPrefix + "N3.5\nm", ZY_FACET_NONE, ZY_FACET_NUMBER, 3.5, "m", -1, 0, 0, "3.500000\nm", 11},
    {kPrefix + "N3.5\nm\nextra", ZY_FACET_NONE, ZY_FACET_NUMBER, 3.5, "m", -1, 0, 0, "3.500000\nm",
     11},
    {kPrefix + "N2.5", ZY_FACET_NONE, ZY_FACET_NUMBER, 2.5, nullptr, -1, 0, 0, "2.500000", 9},
    {kPrefix + "Nabc", ZY_FACET_NONE, ZY_FACET_NUMBER, 0, nullptr, -1, 0, 0, "0.000000", 9},
    {kPrefix + "B0", ZY_FACET_NONE, ZY_FACET_BOOL, 0, nullptr, 0, 0, 0, "0", 2},
    {kPrefix + "B1", ZY_FACET_NONE, ZY_FACET_BOOL, 0, nullptr, 1, 0, 0, "1", 2},
    {kPrefix + "B", ZY_FACET_NONE, ZY_FACET_BOOL, 0, nullptr, 1, 0, 0, "1", 2},
    {kPrefix + "Byes", ZY_FACET_NONE, ZY_FACET_BOOL, 0, nullptr, 1, 0, 0, "1", 2},
    {kPrefix + "I42", ZY_FACET_NONE, ZY_FACET_INTEGER, 0, nullptr, -1, 42, 0, "42", 24},
    {kPrefix + "I-7x", ZY_FACET_NONE, ZY_FACET_INTEGER, 0, nullptr, -1, -7, 0, "-7", 24},
    {kPrefix + "I99999999999", ZY_FACET_NONE, ZY_FACET_INTEGER, 0, nullptr, -1, INT_MAX, 0,
     "2147483647", 24},
    {kPrefix + "D", ZY_FACET_NONE, ZY_FACET_DATE, 0, nullptr, -1, 0, 0, "", 11},
    {kPrefix + "La\nb", ZY_FACET_NONE, ZY_FACET_LIST, 0, nullptr, -1, 0, 2, "a\nb", 4},
    {kPrefix + "L12.5", ZY_FACET_NONE, ZY_FACET_LIST, 0, nullptr, -1, 0, 1, "12.5", 5},
    {kPrefix + "Thello", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "hello", 6},
    {kPrefix + "T12\n13", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "12\n13", 6},
    {kPrefix + "T", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "", 1},
    // A typed text read with the text type is still read by its letter.
    {kPrefix + "I5", ZY_FACET_TEXT, ZY_FACET_INTEGER, 0, nullptr, -1, 5, 0, "5", 24},
    {kPrefix + "X1", ZY_FACET_NONE, ZY_FACET_NONE, 0, nullptr, -1, 0, 0, "", 0},
    {kPrefix, ZY_FACET_NONE, ZY_FACET_NONE, 0, nullptr, -1, 0, 0, "", 0},
    // Without the whole prefix the text is an ordinary one.
    {"_$_F_TYPE_xN5", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "_$_F_TYPE_xN5", 14},
    {"_$_F_TYPE_", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "_$_F_TYPE_", 11},
    {"7", ZY_FACET_TEXT, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "7", 2},
    {"7", ZY_FACET_NONE, ZY_FACET_NUMBER, 7, nullptr, -1, 0, 0, "7", 2},
    {"12.5\nm", ZY_FACET_NONE, ZY_FACET_NUMBER, 12.5, "m", -1, 0, 0, "12.500000\nm", 12},
    {"12\n13", ZY_FACET_NONE, ZY_FACET_LIST, 0, nullptr, -1, 0, 2, "12\n13", 6},
    {"a\nb\nc", ZY_FACET_NONE, ZY_FACET_LIST, 0, nullptr, -1, 0, 3, "a\nb\nc", 6},
    {"abc", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "abc", 4},
    {"", ZY_FACET_NONE, ZY_FACET_TEXT, 0, nullptr, -1, 0, 0, "", 1},
};

class FacetRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FacetRead, BecomesTheTypedValue) {
  const ReadCase& c = GetParam();
  CzyFacet facet(c.text.c_str(), c.readAs);
  EXPECT_EQ(facet.GetType(), c.type);
  EXPECT_EQ(facet.Number(), c.number);
  if (c.units == nullptr) {
    EXPECT_EQ(facet.Units(), nullptr);
  } else {
    ASSERT_NE(facet.Units(), nullptr);
    EXPECT_STREQ(facet.Units(), c.units);
  }
  EXPECT_EQ(facet.Bool(), c.boolean);
  EXPECT_EQ(facet.Integer(), c.integer);
  EXPECT_EQ(facet.List().GetLength(), c.items);
  EXPECT_EQ(ValueText(facet), c.valueText);
  EXPECT_EQ(facet.GetValueBufferLength(), c.bufferLength);
}

TEST_P(FacetRead, TypedTextReadsBackToTheSameValue) {
  const ReadCase& c = GetParam();
  CzyFacet facet(c.text.c_str(), c.readAs);
  // Invalid facets and dates never compare equal, even to themselves, so the comparison below
  // could not hold for them. A date also has no value text to write.
  if (!facet.IsValid() || facet.IsDate()) return;
  CzyFacet back(TypedText(facet).c_str(), ZY_FACET_NONE);
  EXPECT_EQ(back.GetType(), facet.GetType());
  EXPECT_TRUE(back == facet);
}

INSTANTIATE_TEST_SUITE_P(Texts, FacetRead, ::testing::ValuesIn(kReadCases),
                         ZYTEST_CASE_NAMES(text));

TEST(Facet, ConstructTypePrefix) {
  const struct {
    ZY_FACET_TYPE type;
    const char* prefix;
  } cases[] = {{ZY_FACET_TEXT, "_$_F_TYPE__T"}, {ZY_FACET_NUMBER, "_$_F_TYPE__N"},
               {ZY_FACET_LIST, "_$_F_TYPE__L"}, {ZY_FACET_BOOL, "_$_F_TYPE__B"},
               {ZY_FACET_DATE, "_$_F_TYPE__D"}, {ZY_FACET_INTEGER, "_$_F_TYPE__I"}};
  CzyString prefix;
  for (const auto& c : cases) {
    EXPECT_EQ(CzyFacet::ConstructTypePrefix(c.type, prefix), 1);
    EXPECT_EQ(prefix.Str(), c.prefix);
  }
  // A leftover value in the output shows that a refused type empties the string instead of leaving
  // it untouched.
  prefix = "stale";
  EXPECT_EQ(CzyFacet::ConstructTypePrefix(static_cast<ZY_FACET_TYPE>(7), prefix), 0);
  EXPECT_TRUE(prefix.IsEmpty());
  prefix = "stale";
  EXPECT_EQ(CzyFacet::ConstructTypePrefix(ZY_FACET_NONE, prefix), 0);
  EXPECT_TRUE(prefix.IsEmpty());
}

TEST(Facet, NumericTextFacetIsNotANumber) {
  CzyFacet facet("7", ZY_FACET_TEXT);
  EXPECT_TRUE(facet.IsText());
  EXPECT_FALSE(facet.IsNumber());
}

TEST(Facet, SettersByKind) {
  // Any nonzero integer sets true: -1 is stored as 1, so it cannot be mistaken for the -1 that
  // means no boolean.
  CzyFacet boolean(-1, ZY_FACET_BOOL);
  EXPECT_TRUE(boolean.IsBool());
  EXPECT_EQ(ValueText(boolean), "1");
  EXPECT_EQ(CzyFacet(TypedText(boolean).c_str(), ZY_FACET_NONE).Bool(), 1);

  // A date made this way is valid yet has no text. Both GetValue forms report 0, and the string
  // form empties its output, so a caller must check the result and not just IsValid.
  CzyFacet date(0, ZY_FACET_DATE);
  EXPECT_TRUE(date.IsDate());
  EXPECT_TRUE(date.IsValid());
  CzyString out("stale");
  EXPECT_EQ(date.GetValue(out), 0);
  EXPECT_TRUE(out.IsEmpty());
  char buffer[16] = "x";
  EXPECT_EQ(date.GetValue(buffer, sizeof buffer), 0);

  CzyFacet number(3.5, "ft");
  EXPECT_TRUE(number.HasUnits());
  EXPECT_EQ(ValueText(number), "3.500000\nft");
  EXPECT_EQ(TypedText(number), kPrefix + "N3.500000\nft");

  CStrList items;
  items.Append("x");
  items.Append("y");
  CzyFacet list;
  list.SetValue(items);
  EXPECT_TRUE(list.IsList());
  EXPECT_EQ(TypedText(list), kPrefix + "Lx\ny");

  EXPECT_FALSE(CzyFacet().IsValid());
  EXPECT_EQ(CzyFacet().Bool(), -1);
  EXPECT_EQ(CzyFacet().GetValueBufferLength(), 0u);
  // A null text gives a facet without a value, unlike an empty text, which is a valid text facet.
  EXPECT_FALSE(CzyFacet(nullptr, ZY_FACET_TEXT).IsValid());
}

// Clear does not make every facet invalid: integers keep their type and value, and dates keep
// their type. Code that clears a facet cannot count on IsValid turning false. For the other types
// the members return to their resting values.
TEST(Facet, ClearKeepsIntegersAndDates) {
  CzyFacet integer(42, ZY_FACET_INTEGER);
  integer.Clear();
  EXPECT_TRUE(integer.IsInteger());
  EXPECT_EQ(integer.Integer(), 42);

  CzyFacet date(0, ZY_FACET_DATE);
  date.Clear();
  EXPECT_TRUE(date.IsDate());

  CzyFacet text("abc", ZY_FACET_TEXT);
  text.Clear();
  EXPECT_FALSE(text.IsValid());
  EXPECT_EQ(text.Text(), nullptr);

  CzyFacet number("12.5\nm", ZY_FACET_NONE);
  number.Clear();
  EXPECT_FALSE(number.IsValid());
  EXPECT_EQ(number.Number(), 0);
  EXPECT_EQ(number.Units(), nullptr);

  CzyFacet boolean(0, ZY_FACET_BOOL);
  boolean.Clear();
  EXPECT_FALSE(boolean.IsValid());
  EXPECT_EQ(boolean.Bool(), -1);

  CzyFacet list("a\nb\nc", ZY_FACET_NONE);
  list.Clear();
  EXPECT_FALSE(list.IsValid());
  EXPECT_EQ(list.List().GetLength(), 0);
}

TEST(Facet, AssignmentRebuildsTheValue) {
  CzyFacet target;
  target = CzyFacet("7", ZY_FACET_TEXT);
  EXPECT_TRUE(target.IsNumber());  // the text is read again
  EXPECT_EQ(target.Number(), 7);

  // A text that holds typed facet text becomes that facet when read again.
  target = CzyFacet((kPrefix + "T" + kPrefix + "I5").c_str(), ZY_FACET_NONE);
  EXPECT_TRUE(target.IsInteger());
  EXPECT_EQ(target.Integer(), 5);

  // Assignment sets the number afresh and loses the text it was read from, so "12.5" turns into
  // "12.500000". The copy constructor keeps that text.
  CzyFacet kept("12.5", ZY_FACET_NONE);
  CzyFacet number;
  number = kept;
  EXPECT_EQ(ValueText(number), "12.500000");
  EXPECT_EQ(ValueText(CzyFacet(kept)), "12.5");
  EXPECT_EQ(ValueText(CzyFacet(1e-7, "m")), "1e-07\nm") << "six decimals would store 0";

  CzyFacet boolean;
  boolean = CzyFacet(0, ZY_FACET_BOOL);
  EXPECT_TRUE(boolean.IsBool());
  EXPECT_EQ(boolean.Bool(), 0);

  CzyFacet list;
  list = CzyFacet("a\nb\nc", ZY_FACET_NONE);
  EXPECT_EQ(list.List().GetLength(), 3);

  // Assigning a date leaves the target without a value, whether it was empty before or held a
  // text; the old text does not survive either.
  CzyFacet date(0, ZY_FACET_DATE);
  CzyFacet fresh;
  fresh = date;
  EXPECT_FALSE(fresh.IsValid());
  CzyFacet text("abc", ZY_FACET_TEXT);
  text = date;
  EXPECT_FALSE(text.IsValid());
  // The copy constructor copies every member, the date type too.
  EXPECT_TRUE(CzyFacet(date).IsDate());

  text = CzyFacet("abc", ZY_FACET_TEXT);
  // Self-assignment must not free the text before it has been read again.
  text = text;
  EXPECT_STREQ(text.Text(), "abc");
}

// Types are compared first, so integer 3 differs from number 3.0 and text "7" from number 7. Texts
// and units ignore case, but list items do not.
TEST(FacetEquality, ByType) {
  EXPECT_TRUE(CzyFacet("Steel", ZY_FACET_TEXT) == CzyFacet("STEEL", ZY_FACET_TEXT));
  EXPECT_FALSE(CzyFacet("Steel", ZY_FACET_TEXT) == CzyFacet("Iron", ZY_FACET_TEXT));

  CzyFacet unitless(5.0, nullptr);
  CzyFacet metres(5.0, "m");
  // Units count when the left side has them. A left side without units matches 5 m, while 5 m on
  // the left does not match a bare 5, so swapping the operands changes the answer.
  EXPECT_TRUE(unitless == metres);
  EXPECT_FALSE(metres == unitless);
  EXPECT_TRUE(metres == CzyFacet(5.0, "M"));
  EXPECT_FALSE(metres == CzyFacet(5.0, "ft"));
  CzyFacet nan(std::nan(""), nullptr);
  EXPECT_FALSE(nan == nan);

  EXPECT_TRUE(CzyFacet(3, ZY_FACET_INTEGER) == CzyFacet(3, ZY_FACET_INTEGER));
  EXPECT_FALSE(CzyFacet(3, ZY_FACET_INTEGER) == CzyFacet(4, ZY_FACET_INTEGER));
  EXPECT_TRUE(CzyFacet(1, ZY_FACET_BOOL) == CzyFacet(1, ZY_FACET_BOOL));
  EXPECT_FALSE(CzyFacet(1, ZY_FACET_BOOL) == CzyFacet(0, ZY_FACET_BOOL));
  EXPECT_TRUE(CzyFacet("a\nb\nc", ZY_FACET_NONE) == CzyFacet("a\nb\nc", ZY_FACET_NONE));
  EXPECT_FALSE(CzyFacet("a\nb\nc", ZY_FACET_NONE) == CzyFacet("a\nb\nC", ZY_FACET_NONE));

  CzyFacet date(0, ZY_FACET_DATE);
  EXPECT_FALSE(date == date);
  EXPECT_FALSE(date == CzyFacet(0, ZY_FACET_DATE));
  EXPECT_FALSE(CzyFacet() == CzyFacet());
  EXPECT_FALSE(CzyFacet(3, ZY_FACET_INTEGER) == CzyFacet(3.0, nullptr));
  EXPECT_FALSE(CzyFacet("7", ZY_FACET_TEXT) == CzyFacet("7", ZY_FACET_NONE));
}

TEST(Facet, BuffersAreTerminatedWithinSize) {
  char memory[32];
  memset(memory, '#', sizeof memory);
  CzyFacet integer(12345, ZY_FACET_INTEGER);
  // Size 3 leaves room for two digits and the terminator: 12345 is cut to "12", the call still
  // reports 1, and the byte after the buffer keeps its '#'.
  EXPECT_EQ(integer.GetValue(memory, 3), 1);
  EXPECT_STREQ(memory, "12");
  EXPECT_EQ(memory[3], '#');

  memset(memory, '#', sizeof memory);
  EXPECT_EQ(CzyFacet("abcdef", ZY_FACET_TEXT).GetValue(memory, 4), 1);
  EXPECT_STREQ(memory, "abc");
  EXPECT_EQ(memory[4], '#');

  memset(memory, '#', sizeof memory);
  CzyFacet number(3.5, "m");
  // A number with units is not cut. "3.500000\nm" needs 11 bytes, so with 10 the call reports 0
  // and leaves an empty text.
  EXPECT_EQ(number.GetValue(memory, number.GetValueBufferLength() - 1), 0);
  EXPECT_STREQ(memory, "");
  EXPECT_EQ(memory[number.GetValueBufferLength() - 1], '#');

  memset(memory, '#', sizeof memory);
  // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
  EXPECT_EQ(integer.GetValue(memory, 0), 0);
  EXPECT_EQ(memory[0], '#');
  EXPECT_EQ(integer.GetValue(nullptr, 10), 0);
}

}  // namespace

namespace {

TEST(Facet, SetFromItsOwnMembers) {
  CzyFacet facet("12\n13", ZY_FACET_TEXT);
  // The argument is the facet's own text, so SetValue has to read it before releasing the old
  // value. Detection then turns the two lines into a list.
  facet.SetValue(facet.Text(), ZY_FACET_NONE);
  EXPECT_TRUE(facet.IsList());

  CzyFacet number(1.0, "ft");
  number.SetValue(2.0, number.Units());
  EXPECT_STREQ(number.Units(), "ft");
}

}  // namespace
