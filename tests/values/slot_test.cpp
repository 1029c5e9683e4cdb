// CzySlot: detection of stored texts, text forms, equality, units conversion, array export.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/scratch.h"
#include "zybase.h"

namespace {

// Checks CzySlot from stored text to typed value and back, then its conversions and exports. A
// table of texts drives the detection test, and further tests cover copying, assignment, clearing,
// equality and values set directly. Fixtures supply what the riskier calls need: guard bytes
// around a text buffer, a units library that starts open or closed, and an array of rows with a
// spare one at the end. The constant here is what Number() returns when the slot holds no number,
// so a failed read can be told from a real 0.
const double kNoNumber = -99999;

// The text form through the string overload, checked against the buffer length it claims.
std::string TextForm(const CzySlot& slot) {
  CzyString out;
  slot.GetValue(out);
  return out.Str();
}

// One stored text, the type asked for, and the expected result. Units that are null mean the slot
// has none, while an empty string means that a units line was present but blank, as in "12\n". The
// form is the text written back, and the buffer length is that form plus its terminator.
struct ReadCase {
  const char* text;
  ZY_SLOT_TYPE readAs;
  ZY_SLOT_TYPE type;
  double number;
  const char* units;  // null: no units
  int items;
  const char* form;
  unsigned int bufferLength;
};

// Detection goes by lines. One numeric line is a number that keeps its text. Two lines are a
// number with units when the first is numeric and the second is not, so "12.5\nm" is 12.5 in m,
// but "12\n13" and "abc\nm" are lists. Three lines are a list even if they start with a number,
// and an empty line between others counts as an item. Read as text, "12.5" stays a text but still
// offers its number.
const ReadCase kReadCases[] = {
    {"12.5", ZY_SLOT_NONE, ZY_SLOT_NUMBER, 12.5, nullptr, 0, "12.5", 5},
    {"12.5\nm", ZY_SLOT_NONE, ZY_SLOT_NUMBER, 12.5, "m", 0, "12.500000\nm", 12},
    {"1e3\nkg", ZY_SLOT_NONE, ZY_SLOT_NUMBER, 1000, "kg", 0, "1000.000000\nkg", 15},
    {"12\n", ZY_SLOT_NONE, ZY_SLOT_NUMBER, 12, "", 0, "12.000000\n", 11},
    {"12\n13", ZY_SLOT_NONE, ZY_SLOT_LIST, kNoNumber, nullptr, 2, "12\n13", 6},
    {"abc\nm", ZY_SLOT_NONE, ZY_SLOT_LIST, kNoNumber, nullptr, 2, "abc\nm", 6},
    {"a\nb\nc", ZY_SLOT_NONE, ZY_SLOT_LIST, kNoNumber, nullptr, 3, "a\nb\nc", 6},
    {"a\n\nb", ZY_SLOT_NONE, ZY_SLOT_LIST, kNoNumber, nullptr, 3, "a\n\nb", 5},
    {"1\n2\nm", ZY_SLOT_NONE, ZY_SLOT_LIST, kNoNumber, nullptr, 3, "1\n2\nm", 6},
    {"abc", ZY_SLOT_NONE, ZY_SLOT_TEXT, kNoNumber, nullptr, 0, "abc", 4},
    {"", ZY_SLOT_NONE, ZY_SLOT_TEXT, kNoNumber, nullptr, 0, "", 1},
    {"12.5", ZY_SLOT_TEXT, ZY_SLOT_TEXT, 12.5, nullptr, 0, "12.5", 5},
    {"12.5\nm", ZY_SLOT_TEXT, ZY_SLOT_TEXT, kNoNumber, nullptr, 0, "12.5\nm", 7},
    // Every type but text asks for detection.
    {"7", ZY_SLOT_LIST, ZY_SLOT_NUMBER, 7, nullptr, 0, "7", 2},
    {"12.5\nm", ZY_SLOT_LIST, ZY_SLOT_NUMBER, 12.5, "m", 0, "12.500000\nm", 12},
};

class SlotRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SlotRead, BecomesTheTypedValue) {
  const ReadCase& c = GetParam();
  CzySlot slot(c.text, c.readAs);
  EXPECT_EQ(slot.GetType(), c.type);
  EXPECT_TRUE(slot.IsValid());
  EXPECT_EQ(slot.Number(), c.number);
  if (c.units == nullptr) {
    EXPECT_EQ(slot.Units(), nullptr);
    EXPECT_FALSE(slot.HasUnits());
  } else {
    ASSERT_NE(slot.Units(), nullptr);
    EXPECT_STREQ(slot.Units(), c.units);
  }
  EXPECT_EQ(slot.List().GetLength(), c.items);
  EXPECT_EQ(TextForm(slot), c.form);
  EXPECT_EQ(slot.GetValueBufferLength(), c.bufferLength);
  // Ties the table to itself: the claimed length must be exactly the written form plus one byte.
  // For "1e3\nkg" the form is "1000.000000\nkg", 14 characters, hence 15.
  EXPECT_EQ(slot.GetValueBufferLength(), strlen(c.form) + 1);
}

INSTANTIATE_TEST_SUITE_P(Texts, SlotRead, ::testing::ValuesIn(kReadCases), ZYTEST_CASE_NAMES(text));

TEST(Slot, NumberReadFromOneLineKeepsItsText) {
  CzySlot slot("12.5", ZY_SLOT_NONE);
  EXPECT_STREQ(slot.Text(), "12.5");
  char buffer[16];
  EXPECT_EQ(slot.GetValue(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "12.5");

  // Copying preserves the text the number was read from, so the copy writes "12.5" and not the
  // six-decimal form.
  CzySlot copy(slot);
  EXPECT_EQ(TextForm(copy), "12.5");
  // Assignment sets the number again and drops the kept text.
  CzySlot assigned;
  assigned = slot;
  EXPECT_EQ(TextForm(assigned), "12.500000");
}

TEST(Slot, NumericTextIsTextAndNumber) {
  // Blanks around the digits do not stop a text from counting as a number. Blanks alone, or a
  // letter after the digits, do.
  CzySlot slot(" 12.5 ", ZY_SLOT_TEXT);
  EXPECT_TRUE(slot.IsText());
  EXPECT_TRUE(slot.IsNumber());
  EXPECT_EQ(slot.Number(), 12.5);
  EXPECT_FALSE(CzySlot("  ", ZY_SLOT_TEXT).IsNumber());
  EXPECT_FALSE(CzySlot("12a", ZY_SLOT_TEXT).IsNumber());
}

TEST(Slot, NumberSetDirectlyWritesSixDecimals) {
  EXPECT_EQ(TextForm(CzySlot(12.5, "m")), "12.500000\nm");
  EXPECT_EQ(TextForm(CzySlot(12.5, nullptr)), "12.500000");
  // Written and read again: the same number and units.
  CzySlot back(TextForm(CzySlot(-3.25, "ft")).c_str(), ZY_SLOT_NONE);
  EXPECT_EQ(back.Number(), -3.25);
  EXPECT_STREQ(back.Units(), "ft");
}

TEST(Slot, ValuesWithoutText) {
  CzySlot none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.GetValueBufferLength(), 0u);
  EXPECT_FALSE(CzySlot(nullptr, ZY_SLOT_TEXT).IsValid());

  char bytes[] = {1, 0, 2};
  // A blob needs both a pointer and a length; if either is missing, the slot has no value. The
  // cast in the next check picks the blob constructor over the text one.
  EXPECT_FALSE(CzySlot(bytes, 0).IsValid());
  EXPECT_FALSE(CzySlot(static_cast<void*>(nullptr), 3).IsValid());

  // The zero byte in the middle shows that the length rules and not a terminator. The slot holds
  // its own copy of the bytes, so its pointer differs from the caller's. The buffer length is the
  // bare 3, with no terminator added, because a blob has no text form and GetValue reports 0.
  CzySlot blob(bytes, sizeof bytes);
  EXPECT_TRUE(blob.IsBlob());
  EXPECT_EQ(blob.BlobLength(), 3u);
  EXPECT_EQ(memcmp(blob.Blob(), bytes, 3), 0);
  EXPECT_NE(blob.Blob(), static_cast<const void*>(bytes));
  EXPECT_EQ(blob.Number(), kNoNumber);
  EXPECT_EQ(blob.GetValueBufferLength(), 3u);
  CzyString out("stale");
  EXPECT_EQ(blob.GetValue(out), 0);
  EXPECT_TRUE(out.IsEmpty());
  char buffer[8] = "x";
  EXPECT_EQ(blob.GetValue(buffer, sizeof buffer), 0);

  CzySlot emptyList;
  // A list set directly may be empty and is still a valid list. Read from text this cannot arise,
  // since an empty text is detected as a text.
  emptyList.SetValue(CStrList());
  EXPECT_TRUE(emptyList.IsList());
  EXPECT_EQ(emptyList.List().GetLength(), 0);
  EXPECT_EQ(emptyList.Number(), kNoNumber);
}

// Assigning a text slot runs detection again, so the text "7" arrives as the number 7 and the
// target's former list items are gone. Blobs are taken over as they are.
TEST(Slot, AssignmentReadsTextAgain) {
  CzySlot text("7", ZY_SLOT_TEXT);
  CzySlot target("old\nvalue", ZY_SLOT_NONE);
  target = text;
  EXPECT_EQ(target.GetType(), ZY_SLOT_NUMBER);
  EXPECT_EQ(target.Number(), 7);
  EXPECT_EQ(target.List().GetLength(), 0);

  char bytes[] = {9, 8};
  CzySlot blob(bytes, 2);
  target = blob;
  EXPECT_TRUE(target.IsBlob());
  EXPECT_TRUE(target == blob);
  // Self-assignment of a blob must not release the bytes before they have been copied.
  target = target;
  EXPECT_TRUE(target.IsBlob());
}

TEST(Slot, ClearLeavesNoValue) {
  CzySlot slot("12.5\nm", ZY_SLOT_NONE);
  slot.Clear();
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(slot.Units(), nullptr);
  EXPECT_EQ(slot.Number(), kNoNumber);
  slot.SetValue("a\nb\nc", ZY_SLOT_NONE);
  // Replacing a list with a one-line text must drop the old items as well, or List() would still
  // show three of them.
  slot.SetValue("x", ZY_SLOT_NONE);
  EXPECT_EQ(slot.List().GetLength(), 0);
}

// The marker is "_$T$_" and one type letter, six characters in all, so "_$T$_Cabc" gives "abc". A
// marker that ends before its letter gives an empty text. If the marker itself is incomplete, the
// text is returned whole.
TEST(Slot, GetValueWithNoTypeDropsTheTypedMarker) {
  CzyString out;
  EXPECT_EQ(CzySlot("_$T$_Cabc", ZY_SLOT_TEXT).GetValueWithNoType(out), 1);
  EXPECT_EQ(out.Str(), "abc");
  EXPECT_EQ(CzySlot("_$T$_", ZY_SLOT_TEXT).GetValueWithNoType(out), 1);
  EXPECT_EQ(out.Str(), "");
  EXPECT_EQ(CzySlot("_$T$_N5\nm", ZY_SLOT_TEXT).GetValueWithNoType(out), 1);
  EXPECT_EQ(out.Str(), "5\nm");
  EXPECT_EQ(CzySlot("_$T_Cabc", ZY_SLOT_TEXT).GetValueWithNoType(out), 1);
  EXPECT_EQ(out.Str(), "_$T_Cabc");
  EXPECT_EQ(CzySlot().GetValueWithNoType(out), 0);
}

// Buffers are filled through a window with guard bytes on both sides.
class SlotBuffer : public ::testing::Test {
 protected:
  static const int kGuard = 8;
  // Refills the whole memory with '#' and returns the address just past the front guard. Call it
  // before each write, since marks from an earlier write would otherwise make the guard check fail
  // or hide the result.
  char* Window() {
    memset(memory_, '#', sizeof memory_);
    return memory_ + kGuard;
  }
  // The size must be the one passed to GetValue. With size 4 the bytes 0 to 7 and everything from
  // byte 12 on must still be '#'.
  bool GuardsIntact(unsigned long size) const {
    for (int i = 0; i < kGuard; ++i) {
      if (memory_[i] != '#') return false;
    }
    for (unsigned long i = kGuard + size; i < sizeof memory_; ++i) {
      if (memory_[i] != '#') return false;
    }
    return true;
  }
  char memory_[512];
};

// A plain text is shortened to fit and the call still succeeds: four bytes take "abc" and the
// terminator. The claimed length of 7 is just enough for the whole text. A size of 0 or a null
// buffer gives 0 and writes nothing.
TEST_F(SlotBuffer, TextIsCutAndTerminatedWithinSize) {
  CzySlot slot("abcdef", ZY_SLOT_TEXT);
  char* buffer = Window();
  EXPECT_EQ(slot.GetValue(buffer, 4), 1);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(GuardsIntact(4));

  buffer = Window();
  EXPECT_EQ(slot.GetValue(buffer, slot.GetValueBufferLength()), 1);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_TRUE(GuardsIntact(7));

  buffer = Window();
  EXPECT_EQ(slot.GetValue(buffer, 0), 0);
  EXPECT_TRUE(GuardsIntact(0));
  EXPECT_EQ(slot.GetValue(nullptr, 10), 0);
}

TEST_F(SlotBuffer, JoinedFormsThatDoNotFitGiveAnEmptyText) {
  const CzySlot values[] = {CzySlot("12.5\nm", ZY_SLOT_NONE), CzySlot("a\nb\nc", ZY_SLOT_NONE),
                            CzySlot("12.5", ZY_SLOT_NONE)};
  for (const CzySlot& slot : values) {
    // One byte too few for each value. Unlike a text, a number or list is refused here, because a
    // cut form would read back as another value: 4 bytes of "12.5" would hold "12.".
    const unsigned long size = slot.GetValueBufferLength() - 1;
    char* buffer = Window();
    EXPECT_EQ(slot.GetValue(buffer, size), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(GuardsIntact(size));
  }
}

TEST(Slot, LongNumberLinesStayWhole) {
  // A kept text longer than a number line is written back whole.
  const std::string longNumber = std::string(300, '0') + "1";
  CzySlot kept(longNumber.c_str(), ZY_SLOT_NONE);
  ASSERT_EQ(kept.GetType(), ZY_SLOT_NUMBER);
  EXPECT_EQ(TextForm(kept), longNumber);

  // "%lf" of a huge number does not fit a number line; the shorter form reads back the same.
  CzySlot huge(1e300, "m");
  const std::string form = TextForm(huge);
  EXPECT_LT(form.find('\n'), 256u);
  EXPECT_EQ(huge.GetValueBufferLength(), form.size() + 1);
  CzySlot back(form.c_str(), ZY_SLOT_NONE);
  EXPECT_EQ(back.Number(), 1e300);
  EXPECT_STREQ(back.Units(), "m");
}

// Six decimals would turn 1e-7 into 0 and shorten a third to 0.333333, so such numbers are written
// with as many digits as they need. 12.5 and 0.1 survive six decimals and keep the usual form.
// Reading each form back must give the identical double, which is why the comparison has no
// tolerance.
TEST(Slot, NumberLinesNeverAlterTheNumber) {
  // "%lf" where six decimals keep the number; the shortest exact text where they would not.
  const struct {
    double number;
    const char* form;
  } cases[] = {
      {12.5, "12.500000"},
      {0.1, "0.100000"},
      {-3.0, "-3.000000"},
      {1e-7, "1e-07"},
      {1.0 / 3, "0.3333333333333333"},
      {123456.0000001, "123456.0000001"},
  };
  for (const auto& c : cases) {
    const std::string form = TextForm(CzySlot(c.number, nullptr));
    EXPECT_EQ(form, c.form) << c.number;
    EXPECT_EQ(CzySlot(form.c_str(), ZY_SLOT_NONE).Number(), c.number) << form;
  }
}

TEST(SlotEquality, NumbersAndUnits) {
  CzySlot unitless(5.0, nullptr);
  CzySlot metres(5.0, "m");
  // The left side decides whether units matter: without units it matches 5 m, but 5 m on the left
  // does not match a bare 5. Units are compared without regard to case and are not converted.
  EXPECT_TRUE(unitless == metres);
  EXPECT_FALSE(metres == unitless);
  EXPECT_TRUE(metres == CzySlot(5.0, "M"));
  EXPECT_FALSE(metres == CzySlot(5.0, "ft"));
  EXPECT_FALSE(metres == CzySlot(5.5, "m"));
  EXPECT_TRUE(CzySlot("5", ZY_SLOT_NONE) == CzySlot(5.0, nullptr));

  CzySlot nan(std::nan(""), nullptr);
  // The copy is a separate object, so the comparison is about the value; the next check shows that
  // identity does not make a NaN equal either.
  CzySlot nanCopy(nan);
  EXPECT_FALSE(nan == nanCopy);
  EXPECT_FALSE(nan == nan);
}

TEST(SlotEquality, TextsListsBlobsAndTypes) {
  EXPECT_TRUE(CzySlot("Pump A", ZY_SLOT_TEXT) == CzySlot("pump a", ZY_SLOT_TEXT));
  EXPECT_FALSE(CzySlot("Pump A", ZY_SLOT_TEXT) == CzySlot("Pump B", ZY_SLOT_TEXT));
  // A numeric text is still text: it does not equal the number.
  EXPECT_FALSE(CzySlot("5", ZY_SLOT_TEXT) == CzySlot(5.0, nullptr));
  EXPECT_FALSE(CzySlot(5.0, nullptr) == CzySlot("5", ZY_SLOT_TEXT));
  EXPECT_FALSE(CzySlot() == CzySlot());

  EXPECT_TRUE(CzySlot("a\nb\nc", ZY_SLOT_NONE) == CzySlot("a\nb\nc", ZY_SLOT_NONE));
  // List items are compared with case, although single texts are not.
  EXPECT_FALSE(CzySlot("a\nb\nc", ZY_SLOT_NONE) == CzySlot("A\nB\nC", ZY_SLOT_NONE));
  EXPECT_FALSE(CzySlot("a\nb\nc", ZY_SLOT_NONE) == CzySlot("a\nb", ZY_SLOT_NONE));

  char one[] = {1, 2, 3};
  char two[] = {1, 2, 4};
  EXPECT_TRUE(CzySlot(one, 3) == CzySlot(one, 3));
  EXPECT_FALSE(CzySlot(one, 3) == CzySlot(two, 3));
  EXPECT_FALSE(CzySlot(one, 3) == CzySlot(one, 2));
}

// Each conversion test checks that the units library is left open or closed as it was found.
class SlotUnits : public ::testing::TestWithParam<bool> {
 protected:
  // Puts the library into the state the parameter names. The closed case calls units_close()
  // explicitly, so it does not depend on how an earlier test left things.
  void SetUp() override {
    if (GetParam()) {
      units_open();
    } else {
      units_close();
    }
  }
  // Looks at the state before closing; the other way round, the open case could never pass. The
  // close afterwards keeps an open library from reaching the next test.
  void TearDown() override {
    EXPECT_EQ(units_is_open(), GetParam() ? 1 : 0);
    units_close();
  }
};

// The slot's own units are the target: 1000 mm arrives in a slot in m as 1 m. Temperatures need an
// offset as well as a factor, so 212 F becomes 100 C.
TEST_P(SlotUnits, ConvertIntoTheSlotsUnits) {
  CzySlot slot(1.0, "m");
  slot.ConvertValue(1000, "mm");
  EXPECT_DOUBLE_EQ(slot.Number(), 1);
  EXPECT_STREQ(slot.Units(), "m");

  CzySlot temperature(0.0, "C");
  temperature.ConvertValue(212, "F");
  EXPECT_NEAR(temperature.Number(), 100, 1e-9);
  EXPECT_STREQ(temperature.Units(), "C");

  // Units of another dimension: the slot takes the value as given.
  slot.ConvertValue(5, "kg");
  EXPECT_EQ(slot.Number(), 5);
  EXPECT_STREQ(slot.Units(), "kg");
}

// A text slot, or the second item of a two-item list, can name the target units. 12 in put into
// the text "ft" makes the slot the number 1 ft, and 1 kg put into "width\nlb" makes it about
// 2.2046 lb. If the name is empty, unknown or overlong, the slot takes the value and units as
// given.
TEST_P(SlotUnits, ConvertIntoUnitsNamedByTextOrSecondItem) {
  CzySlot text("ft", ZY_SLOT_TEXT);
  text.ConvertValue(12, "in");
  EXPECT_EQ(text.GetType(), ZY_SLOT_NUMBER);
  EXPECT_DOUBLE_EQ(text.Number(), 1);
  EXPECT_STREQ(text.Units(), "ft");

  CzySlot notUnits("abc", ZY_SLOT_TEXT);
  notUnits.ConvertValue(12, "in");
  EXPECT_EQ(notUnits.Number(), 12);
  EXPECT_STREQ(notUnits.Units(), "in");

  CzySlot empty("", ZY_SLOT_TEXT);
  empty.ConvertValue(12, "in");
  EXPECT_EQ(empty.Number(), 12);
  EXPECT_STREQ(empty.Units(), "in");

  CzySlot pair("width\nlb", ZY_SLOT_NONE);
  ASSERT_TRUE(pair.IsList());
  pair.ConvertValue(1, "kg");
  EXPECT_NEAR(pair.Number(), 2.2046226218, 1e-9);
  EXPECT_STREQ(pair.Units(), "lb");

  const std::string longItem = "width\n" + std::string(300, 'm');
  CzySlot longPair(longItem.c_str(), ZY_SLOT_NONE);
  longPair.ConvertValue(3, "m");
  EXPECT_EQ(longPair.Number(), 3);
  EXPECT_STREQ(longPair.Units(), "m");
}

// A number without units has no target to convert into and keeps its 4. A list of three is left
// alone too, even though its last item is a unit name.
TEST_P(SlotUnits, ConvertLeavesOtherValuesAlone) {
  CzySlot unitless(4.0, nullptr);
  unitless.ConvertValue(3, "m");
  EXPECT_EQ(unitless.Number(), 4);
  EXPECT_FALSE(unitless.HasUnits());

  CzySlot three("a\nb\nm", ZY_SLOT_NONE);
  three.ConvertValue(3, "m");
  EXPECT_TRUE(three.IsList());
  EXPECT_EQ(three.List().GetLength(), 3);
}

// A value without units sets the number, then is converted from no units, which never
// succeeds: whatever would take converted units takes the unitless value instead.
TEST_P(SlotUnits, ConvertWithoutUnits) {
  CzySlot metres(2.0, "m");
  metres.ConvertValue(7, nullptr);
  EXPECT_EQ(metres.Number(), 7);
  EXPECT_FALSE(metres.HasUnits());
  CzySlot feet(2.0, "ft");
  feet.ConvertValue(8, "\nmm");  // counts as no units, so it is not kept as units either
  EXPECT_EQ(feet.Number(), 8);
  EXPECT_EQ(feet.Units(), nullptr);
  EXPECT_EQ(TextForm(feet), "8.000000");

  // The text a number was read from goes with the old number.
  CzySlot read("12.5", ZY_SLOT_NONE);
  read.ConvertValue(3, nullptr);
  EXPECT_EQ(TextForm(read), "3.000000");

  const CzySlot takers[] = {CzySlot("abc", ZY_SLOT_TEXT), CzySlot("width\nm", ZY_SLOT_NONE)};
  // The loop variable is a copy, since ConvertValue changes the slot and the array is const.
  for (CzySlot slot : takers) {
    slot.ConvertValue(3, nullptr);
    EXPECT_EQ(slot.GetType(), ZY_SLOT_NUMBER);
    EXPECT_EQ(slot.Number(), 3);
    EXPECT_FALSE(slot.HasUnits());
  }

  CzySlot three("a\nb\nc", ZY_SLOT_NONE);
  three.ConvertValue(3, nullptr);
  EXPECT_TRUE(three.IsList());
}

// Returns the converted number and leaves the slot as it was, so repeated calls on the same slot
// start from 1 ft each time. Unit names are matched without case. Where no conversion is possible,
// because the units are of another kind, missing or blank on their first line, the slot's own
// number comes back unconverted. A slot without a number gives the no-number value.
TEST_P(SlotUnits, GetValueInUnits) {
  CzySlot feet(1.0, "ft");
  EXPECT_DOUBLE_EQ(feet.GetValueInUnits("in"), 12);
  EXPECT_DOUBLE_EQ(feet.GetValueInUnits("IN"), 12);
  EXPECT_EQ(feet.GetValueInUnits("kg"), 1);
  EXPECT_EQ(feet.GetValueInUnits(nullptr), 1);
  EXPECT_EQ(feet.GetValueInUnits("\nin"), 1);
  EXPECT_NEAR(CzySlot(100.0, "C").GetValueInUnits("F"), 212, 1e-9);
  EXPECT_EQ(CzySlot(2.5, nullptr).GetValueInUnits("m"), 2.5);
  EXPECT_EQ(CzySlot("4.5", ZY_SLOT_TEXT).GetValueInUnits("m"), 4.5);
  EXPECT_EQ(CzySlot("a\nb\nc", ZY_SLOT_NONE).GetValueInUnits("m"), kNoNumber);
}

// Runs each conversion test twice, once per library state, with the state in the test's name.
INSTANTIATE_TEST_SUITE_P(OpenOrClosed, SlotUnits, ::testing::Bool(), [](const auto& testCase) {
  return testCase.param ? "UnitsOpen" : "UnitsClosed";
});

class SlotArray : public ::testing::Test {
 protected:
  // Fills the rows with '#', so a row that was blanked can be told from one never touched. The
  // tests pass at most five of the six rows, which leaves at least one behind the end to check.
  SlotArray() { memset(rows_, '#', sizeof rows_); }
  char rows_[6][50];
};

// The item "_lvb_" stands for a blank and is written as a single space. Rows beyond the last item
// also get a space, up to the count passed in.
TEST_F(SlotArray, ListItemsGoIntoRows) {
  CzySlot slot("a\n_lvb_\nc", ZY_SLOT_NONE);
  EXPECT_EQ(slot.GetListValuesIntoArray(rows_, 5), 1);
  EXPECT_STREQ(rows_[0], "a");
  EXPECT_STREQ(rows_[1], " ");
  EXPECT_STREQ(rows_[2], "c");
  EXPECT_STREQ(rows_[3], " ");
  EXPECT_STREQ(rows_[4], " ");
  EXPECT_EQ(rows_[5][0], '#');
}

TEST_F(SlotArray, TooFewRowsPrintsAndLeavesRowsBlank) {
  // The capture has to exist before the call, so that the message printed on failure lands in it.
  // No partial list is left behind: both rows offered are blank.
  zytest::MessageCapture capture;
  CzySlot slot("a\nb\nc", ZY_SLOT_NONE);
  EXPECT_EQ(slot.GetListValuesIntoArray(rows_, 2), 0);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages()[0],
            "Array Size not big enough to all the values in the slot.\n"
            "GetListValuesIntoArray FAILED. Check values.\n"
            "nNumValuesInSlotList = 3, maxArraySize = 2");
  EXPECT_STREQ(rows_[0], " ");
  EXPECT_STREQ(rows_[1], " ");
  EXPECT_EQ(rows_[2][0], '#');
}

// The fraction is cut toward zero, not rounded: 12.7 gives "12" and -3.9 gives "-3". -0.5 gives a
// plain "0" without a sign. The units go into the second row if there is one.
TEST_F(SlotArray, NumbersGiveTheirWholePartAndUnits) {
  EXPECT_EQ(CzySlot(12.7, "m").GetListValuesIntoArray(rows_, 5), 1);
  EXPECT_STREQ(rows_[0], "12");
  EXPECT_STREQ(rows_[1], "m");
  EXPECT_STREQ(rows_[2], " ");

  EXPECT_EQ(CzySlot(-3.9, nullptr).GetListValuesIntoArray(rows_, 5), 1);
  EXPECT_STREQ(rows_[0], "-3");
  EXPECT_STREQ(rows_[1], " ");
  EXPECT_EQ(CzySlot(-0.5, nullptr).GetListValuesIntoArray(rows_, 5), 1);
  EXPECT_STREQ(rows_[0], "0");
  EXPECT_EQ(CzySlot("42.9", ZY_SLOT_TEXT).GetListValuesIntoArray(rows_, 5), 1);
  EXPECT_STREQ(rows_[0], "42");

  // One row: the whole part, no room for the units.
  memset(rows_, '#', sizeof rows_);
  EXPECT_EQ(CzySlot(12.7, "m").GetListValuesIntoArray(rows_, 1), 1);
  EXPECT_STREQ(rows_[0], "12");
  EXPECT_EQ(rows_[1][0], '#');
}

TEST_F(SlotArray, OtherValuesGiveBlankRows) {
  char bytes[] = {1};
  // None of these has a list or a usable whole part. 1e60 is a number, but its 61 digits do not
  // fit a 50-byte row, and it is refused instead of being cut.
  const CzySlot values[] = {CzySlot(), CzySlot("abc", ZY_SLOT_TEXT), CzySlot(bytes, 1),
                            CzySlot(1e60, nullptr)};
  for (const CzySlot& slot : values) {
    memset(rows_, '#', sizeof rows_);
    EXPECT_EQ(slot.GetListValuesIntoArray(rows_, 3), 0);
    EXPECT_STREQ(rows_[0], " ");
    EXPECT_STREQ(rows_[2], " ");
    EXPECT_EQ(rows_[3][0], '#');
  }
}

TEST_F(SlotArray, NothingWrittenOutsideTheRows) {
  EXPECT_EQ(CzySlot("a\nb", ZY_SLOT_NONE).GetListValuesIntoArray(rows_, 0), 0);
  EXPECT_EQ(rows_[0][0], '#');
  EXPECT_EQ(CzySlot("a\nb", ZY_SLOT_NONE).GetListValuesIntoArray(nullptr, 3), 0);

  // An item longer than a row is cut to 49 characters and the terminator. The call still reports
  // 1, and the next item starts cleanly in its own row.
  const std::string longItem(80, 'x');
  CzySlot slot((longItem + "\nb").c_str(), ZY_SLOT_NONE);
  EXPECT_EQ(slot.GetListValuesIntoArray(rows_, 2), 1);
  EXPECT_EQ(std::string(rows_[0]), std::string(49, 'x'));
  EXPECT_STREQ(rows_[1], "b");
  EXPECT_EQ(rows_[2][0], '#');
}

}  // namespace

namespace {

// A value set from the slot's own members: read before the old value is freed.
TEST(Slot, SetFromItsOwnMembers) {
  CzySlot slot("12.5", ZY_SLOT_TEXT);
  slot.SetValue(slot.Text(), ZY_SLOT_NONE);
  EXPECT_EQ(slot.GetType(), ZY_SLOT_NUMBER);
  EXPECT_EQ(TextForm(slot), "12.5");

  CzySlot metres(1.0, "zz");
  metres.SetValue(2.0, metres.Units());
  EXPECT_STREQ(metres.Units(), "zz");
  metres.ConvertValue(3, metres.Units());  // units the library does not know
  EXPECT_EQ(metres.Number(), 3);
  EXPECT_STREQ(metres.Units(), "zz");

  char bytes[] = {4, 5, 6};
  CzySlot blob(bytes, sizeof bytes);
  // The source is the slot's own blob, so the bytes have to be copied before the old block is
  // released. The cast is there because Blob() returns a const pointer.
  blob.SetValue(const_cast<void*>(blob.Blob()), blob.BlobLength());
  ASSERT_TRUE(blob.IsBlob());
  EXPECT_EQ(memcmp(blob.Blob(), bytes, sizeof bytes), 0);
}

}  // namespace
