// Values found through parents: the object's own value wins, the indicator tells where a
// value came from, and long values are never inherited.
#include <string>

#include "tests/objects/value_object_fixture.h"

namespace objtest {
namespace {

// The tests read through a chain of three objects, Pump under Equipment under Base, with slots
// placed so that each rule has its case: Maker stands two levels up, Color on both Pump and
// Equipment, Weight with units and the long Manual on Equipment only. Each test opens its object
// anew with create 0. The indicator is often preset to 7, which no read sets, so that "set to 0"
// and "not touched" can be told apart.
class ValueObjectInheritTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Probe base(db_, "Base");
    Probe equipment(db_, "Equipment", 1, "Base");
    Probe pump(db_, "Pump", 1, "Equipment");
    ASSERT_TRUE(base.IsValid() && equipment.IsValid() && pump.IsValid());
    base.SetValue("Maker", "Acme", 0);
    equipment.SetValue("Color", "grey", 0);
    equipment.SetValue("Weight", 12.5, "kg", 0);
    // One character past the chunk length, 6001 in all, so Manual is stored as two chunks and not
    // under its own name.
    equipment.SetValue("Manual", std::string(CzyValueObject::kChunkLength + 1, 'm').c_str(), 0);
    pump.SetValue("Color", "blue", 0);
  }
};

TEST_F(ValueObjectInheritTest, OwnValueWinsAndInheritedValuesAreMarked) {
  Probe pump(db_, "Pump", 0);
  char text[CzyValueObject::kValueBufferSize] = "";
  int inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance("Color", text, &inherited), 1);
  EXPECT_STREQ(text, "blue");
  EXPECT_EQ(inherited, 0);

  // Maker comes from Base, two levels up. The indicator is still 1: it marks inheritance and does
  // not count levels.
  EXPECT_EQ(pump.GetValueWithInheritance("Maker", text, &inherited), 1);
  EXPECT_STREQ(text, "Acme");
  EXPECT_EQ(inherited, 1);
  EXPECT_EQ(pump.GetValueWithInheritance("Maker", text, nullptr), 1);

  double number = 0;
  char units[32] = "";
  inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance("Weight", number, units, &inherited), 1);
  EXPECT_DOUBLE_EQ(number, 12.5);
  EXPECT_STREQ(units, "kg");
  EXPECT_EQ(inherited, 1);

  CzySlot slot;
  inherited = 7;
  // The slot overload keeps the type, so Weight arrives as a number and not as the text of its two
  // lines.
  EXPECT_EQ(pump.GetValueWithInheritance("Weight", slot, &inherited), 1);
  EXPECT_EQ(slot.GetType(), ZY_SLOT_NUMBER);
  EXPECT_EQ(inherited, 1);
}

TEST_F(ValueObjectInheritTest, InheritedValuesAreNotSeenWithoutInheritance) {
  Probe pump(db_, "Pump", 0);
  char text[CzyValueObject::kValueBufferSize] = "keep";
  EXPECT_EQ(pump.GetValue("Maker", text), 0);
  EXPECT_STREQ(text, "keep");
}

TEST_F(ValueObjectInheritTest, NothingFoundSetsTheIndicatorToZero) {
  Probe pump(db_, "Pump", 0);
  char text[CzyValueObject::kValueBufferSize] = "keep";
  int inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance("Nowhere", text, &inherited), 0);
  // The indicator is 0 both for an own value and for none, so a caller has to look at the result
  // first.
  EXPECT_EQ(inherited, 0);
  EXPECT_STREQ(text, "keep");

  inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance("Manual", text, &inherited), 0)
      << "a long value of a parent is not inherited";
  EXPECT_EQ(inherited, 0);

  inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance(nullptr, text, &inherited), 0);
  EXPECT_EQ(inherited, 7) << "a refused read leaves the indicator alone";
}

TEST_F(ValueObjectInheritTest, OwnLongValueIsFoundWithTheIndicatorZero) {
  Probe equipment(db_, "Equipment", 0);
  // The call takes no buffer size, so the buffer must have room for the longest value.
  std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
  int inherited = 7;
  EXPECT_EQ(equipment.GetValueWithInheritance("Manual", &buffer[0], &inherited), 1);
  EXPECT_EQ(std::string(buffer.c_str()).size(), size_t(CzyValueObject::kChunkLength + 1));
  EXPECT_EQ(inherited, 0);
}

TEST_F(ValueObjectInheritTest, OwnLongValueWinsOverAParentsValue) {
  Probe pump(db_, "Pump", 0);
  const std::string own(CzyValueObject::kChunkLength + 1, 'o');
  // Pump now holds Maker only as chunks, with no slot of that name, while Base has a plain "Acme".
  // A lookup that went to the parents before trying the chunks would return "Acme" with the
  // indicator 1.
  ASSERT_EQ(pump.SetValue("Maker", own.c_str(), 0), 1);
  std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
  int inherited = 7;
  EXPECT_EQ(pump.GetValueWithInheritance("Maker", &buffer[0], &inherited), 1);
  EXPECT_EQ(std::string(buffer.c_str()), own);
  EXPECT_EQ(inherited, 0);
}

TEST_F(ValueObjectInheritTest, GetParentsAppendsTheStoredParents) {
  Probe pump(db_, "Pump", 0);
  CStrList parents;
  // Through the base reference, name lookup starts in CzyValueObject, so a GetParents of a derived
  // class cannot hide this one.
  CzyValueObject& object = pump;
  EXPECT_NE(object.GetParents(parents), 0);
  EXPECT_NE(object.GetParents(parents), 0);
  // Two calls give two entries: the list is neither emptied nor cleared of duplicates. Base is
  // missing because only the direct parent is stored with Pump.
  ASSERT_EQ(parents.GetLength(), 2);
  EXPECT_STREQ(parents.GetTextAt(0), "Equipment");
  EXPECT_STREQ(parents.GetTextAt(1), "Equipment");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
}

}  // namespace
}  // namespace objtest
