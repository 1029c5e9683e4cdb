// Reading and writing one slot's value as text, number with units, CzySlot and CStrList.
#include <cstring>
#include <memory>
#include <string>

#include "tests/objects/value_object_fixture.h"

namespace objtest {
namespace {

class ValueObjectValuesTest : public PumpTest {
 protected:
  std::string ReadText(const char* slot) {
    char buffer[CzyValueObject::kValueBufferSize] = "<none>";
    return pump_->GetValue(slot, buffer) ? std::string(buffer) : std::string("<failed>");
  }

  // Looks the name up in the slot list instead of reading the value, because a slot that holds an
  // empty text has no value in the store and Stored gives "<absent>" for it.
  int HasSlot(const char* slot) {
    CStrList names;
    pump_->GetSlots(names, 0, 0);
    return names.IsMember(slot);
  }
};

TEST_F(ValueObjectValuesTest, NumberWithUnitsReadsBackAsEveryKind) {
  ASSERT_EQ(pump_->SetValue("Length", 12.5, "m", 0), 1);
  // Number and units share one text, split by a line feed, which is why the text read further down
  // gives both lines.
  EXPECT_EQ(Stored("Pump", "Length"), "12.5\nm");

  double number = 0;
  char units[64] = "";
  EXPECT_EQ(pump_->GetValue("Length", number, units), 1);
  EXPECT_DOUBLE_EQ(number, 12.5);
  EXPECT_STREQ(units, "m");

  EXPECT_EQ(ReadText("Length"), "12.5\nm");

  CzySlot value;
  EXPECT_EQ(pump_->GetValue("Length", value), 1);
  EXPECT_EQ(value.GetType(), ZY_SLOT_NUMBER);
  EXPECT_DOUBLE_EQ(value.Number(), 12.5);
  EXPECT_STREQ(value.Units(), "m");
}

TEST_F(ValueObjectValuesTest, NumberWithoutUnitsStoresTheNumberAloneAndLeavesUnitsUntouched) {
  // Units that begin with a line feed count as none, like null and empty: "\nm" must not leave a
  // second line behind 0.1.
  const char* noUnits[] = {nullptr, "", "\nm"};
  for (const char* units : noUnits) {
    ASSERT_EQ(pump_->SetValue("Weight", 0.1, units, 0), 1);
    EXPECT_EQ(Stored("Pump", "Weight"), "0.1");
    double number = 0;
    // The preset shows that a read without units does not even clear the units buffer, so a caller
    // has to initialise it before the call.
    char buffer[16] = "keep";
    EXPECT_EQ(pump_->GetValue("Weight", number, buffer), 1);
    EXPECT_DOUBLE_EQ(number, 0.1);
    EXPECT_STREQ(buffer, "keep");
  }
}

TEST_F(ValueObjectValuesTest, NumberReadRefusesTextsThatAreNoNumber) {
  pump_->SetValue("Name", "centrifugal", 0);
  // The first line is numeric, but three lines are not a number with units, so the read is refused
  // and number keeps its 7.
  pump_->SetValue("Lines", "1\n2\n3", 0);
  double number = 7;
  EXPECT_EQ(pump_->GetValue("Name", number, nullptr), 0);
  EXPECT_EQ(pump_->GetValue("Lines", number, nullptr), 0);
  EXPECT_EQ(pump_->GetValue("Missing", number, nullptr), 0);
  EXPECT_EQ(number, 7);
}

TEST_F(ValueObjectValuesTest, ListsAreStoredAsLinesAndReadBackByLineCount) {
  CStrList two;
  two.Append("alpha");
  two.Append("beta");
  ASSERT_EQ(pump_->SetValue("Tags", two, 0), 1);
  EXPECT_EQ(Stored("Pump", "Tags"), "alpha\nbeta");
  CzySlot list;
  EXPECT_EQ(pump_->GetValue("Tags", list), 1);
  ASSERT_EQ(list.GetType(), ZY_SLOT_LIST);
  EXPECT_TRUE(list.List() == two);

  CStrList one;
  // The kind read back follows from the lines: "12.5\nm" is a number, "alpha\nbeta" a list, and
  // "12.5" alone a text. A list of one item therefore does not come back as a list.
  one.Append("12.5");
  ASSERT_EQ(pump_->SetValue("Single", one, 0), 1);
  CzySlot text;
  EXPECT_EQ(pump_->GetValue("Single", text), 1);
  EXPECT_EQ(text.GetType(), ZY_SLOT_TEXT) << "one line stays a text, even a numeric one";

  CStrList empty;
  // A value is written first so that the empty list has something to replace: the value goes, the
  // slot's name stays.
  pump_->SetValue("Empty", "x", 0);
  ASSERT_EQ(pump_->SetValue("Empty", empty, 0), 1);
  EXPECT_EQ(Stored("Pump", "Empty"), "<absent>") << "the store holds an empty text as no value";
  EXPECT_EQ(HasSlot("Empty"), 1);
}

TEST_F(ValueObjectValuesTest, CzySlotIsWrittenByItsKind) {
  CzySlot text("hello", ZY_SLOT_TEXT);
  CzySlot number(3.25, "kg");
  CStrList items;
  items.Append("a");
  items.Append("b");
  CzySlot list;
  list.SetValue(items);
  EXPECT_EQ(pump_->SetValue("T", text, 0), 1);
  EXPECT_EQ(pump_->SetValue("N", number, 0), 1);
  EXPECT_EQ(pump_->SetValue("L", list, 0), 1);
  EXPECT_EQ(Stored("Pump", "T"), "hello");
  EXPECT_EQ(Stored("Pump", "N"), "3.25\nkg");
  EXPECT_EQ(Stored("Pump", "L"), "a\nb");

  // Neither a blob nor a slot value without a kind can be written to a plain object; both calls
  // answer 0 and store no value.
  char bytes[] = {1, 2, 3};
  CzySlot blob(bytes, sizeof bytes);
  CzySlot none;
  EXPECT_EQ(pump_->SetValue("B", blob, 0), 0);
  EXPECT_EQ(pump_->SetValue("B", none, 0), 0);
  EXPECT_EQ(Stored("Pump", "B"), "<absent>");
}

TEST_F(ValueObjectValuesTest, AppendAddsALineForTextsAndNumbers) {
  pump_->SetValue("Log", "a", 0);
  EXPECT_EQ(pump_->SetValue("Log", "b", 1), 1);
  // The last argument chooses between append (1) and replace (0). Null units add the bare number
  // as a line, so "a\nb" becomes "a\nb\n2.5".
  EXPECT_EQ(pump_->SetValue("Log", 2.5, nullptr, 1), 1);
  EXPECT_EQ(ReadText("Log"), "a\nb\n2.5");
  EXPECT_EQ(pump_->SetValue("Log", "fresh", 0), 1);
  EXPECT_EQ(ReadText("Log"), "fresh");
}

TEST_F(ValueObjectValuesTest, AbsentSlotLeavesOutputsAlone) {
  EXPECT_EQ(ReadText("Missing"), "<failed>");
  char buffer[16] = "keep";
  EXPECT_EQ(pump_->GetValue("Missing", buffer), 0);
  EXPECT_STREQ(buffer, "keep");

  // This overload answers with the validity of the CzySlot passed in, not with whether the slot
  // was found: a filled one gives 1, a fresh one 0. Pass a fresh CzySlot to detect an absent slot.
  CzySlot held("kept", ZY_SLOT_TEXT);
  EXPECT_EQ(pump_->GetValue("Missing", held), 1) << "the slot's previous validity";
  EXPECT_STREQ(held.Text(), "kept");
  CzySlot empty;
  EXPECT_EQ(pump_->GetValue("Missing", empty), 0);
}

TEST_F(ValueObjectValuesTest, AFailedReadLeavesTheStoreSayingWhy) {
  // The long-value and inherited reads end in a read snapshot, whose end must not hide why.
  // (On a file the call opens itself, its closing is the last store call.)
  ASSERT_TRUE(pump_->OpenFile());
  char buffer[CzyValueObject::kValueBufferSize];
  int inherited = 0;
  EXPECT_EQ(pump_->GetValue("Missing", buffer), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_SLOT);
  EXPECT_EQ(pump_->GetValueWithInheritance("Missing", buffer, &inherited), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_SLOT);
  // The explicit snapshot puts a successful end between the failed read and the query for its
  // reason, which must still be ZY_LD_NO_OBJECT. The second end has no snapshot to close, fails
  // itself and so sets a reason of its own.
  ASSERT_TRUE(zy_store_begin_read(db_.c_str()));
  EXPECT_EQ(_zy_ld_10(db_.c_str(), "Nobody", "Price", buffer, ""), 0);
  EXPECT_TRUE(zy_store_end_read(db_.c_str()));
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);
  EXPECT_FALSE(zy_store_end_read(db_.c_str())) << "none held";
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
}

TEST_F(ValueObjectValuesTest, EmptyTextIsWritten) {
  EXPECT_EQ(pump_->SetValue("Blank", "", 0), 1);
  EXPECT_EQ(HasSlot("Blank"), 1);
}

TEST_F(ValueObjectValuesTest, FacetOverloadsAnswerZeroOnAPlainObject) {
  CzyFacet facet("x", ZY_FACET_TEXT);
  EXPECT_EQ(pump_->SetValue("F", facet, 0), 0);
  EXPECT_EQ(pump_->GetValue("F", facet), 0);
}

TEST_F(ValueObjectValuesTest, ConversionSettersReplaceTheValueUnchanged) {
  pump_->SetValue("Flow", "old", 0);
  EXPECT_EQ(pump_->SetValueWithConversion("Flow", 4.0, "l/s"), 1);
  EXPECT_EQ(Stored("Pump", "Flow"), "4\nl/s");
  // The units differ from the stored l/s, yet 8.5 is kept as given, with no factor applied.
  CzySlot value(8.5, "m3/h");
  EXPECT_EQ(pump_->SetValueWithConversion("Flow", value), 1);
  EXPECT_EQ(Stored("Pump", "Flow"), "8.5\nm3/h");
}

TEST_F(ValueObjectValuesTest, RefusedPreconditionsWriteAndReadNothing) {
  char buffer[16] = "keep";
  double number = 1;
  CzySlot slot;
  CStrList list;
  list.Append("x");
  EXPECT_EQ(pump_->SetValue(nullptr, "x", 0), 0);
  EXPECT_EQ(pump_->SetValue("", "x", 0), 0);
  // The cast picks the text overload, as a bare nullptr would not name one.
  EXPECT_EQ(pump_->SetValue("S", static_cast<const char*>(nullptr), 0), 0);
  EXPECT_EQ(pump_->SetValue("", 1.0, "m", 0), 0);
  EXPECT_EQ(pump_->SetValue("", list, 0), 0);
  EXPECT_EQ(pump_->GetValue(nullptr, buffer), 0);
  EXPECT_EQ(pump_->GetValue("", number, nullptr), 0);
  EXPECT_EQ(pump_->GetValue("S", static_cast<char*>(nullptr)), 0);
  EXPECT_EQ(pump_->GetValue(nullptr, slot), 0);

  // Opened without create on an object that does not exist, so the probe is invalid and its calls
  // must be refused even with good arguments.
  Probe ghost(db_, "Ghost", 0);
  ASSERT_FALSE(ghost.IsValid());
  EXPECT_EQ(ghost.SetValue("S", "x", 0), 0);
  EXPECT_EQ(ghost.SetValue("S", list, 0), 0);
  EXPECT_EQ(ghost.SetValue("S", 1.0, "m", 0), 0);
  EXPECT_EQ(ghost.GetValue("S", buffer), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(Stored("Ghost", "S"), "<absent>");
}

TEST_F(ValueObjectValuesTest, SlotGrownPastOneBufferByAppendsReadsWhole) {
  const std::string first(5000, 'a');
  const std::string second(5000, 'b');
  pump_->SetValue("Notes", first.c_str(), 0);
  pump_->SetValue("Notes", second.c_str(), 1);
  // The joined value has 5000 + 1 + 5000 = 10001 characters, so the read needs the long buffer.
  // The comparison goes through c_str() to stop at the terminator, since the string itself keeps
  // its full size.
  std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
  ASSERT_EQ(pump_->GetValue("Notes", &buffer[0]), 1);
  EXPECT_EQ(std::string(buffer.c_str()), first + "\n" + second);
}

}  // namespace
}  // namespace objtest
