// Slot names and slot sets of value objects: facet holders hidden unless asked for, names
// added or replacing, slots through the parents, adding and deleting sets, messages, and the
// facet holder naming that the listings rest on.
#include <string>

#include "contracts/store/zy_store.h"
#include "tests/objects/value_object_fixture.h"
#include "tests/support/lock_holder.h"

namespace objtest {
namespace {

// The tests list, add, delete and search slots of "Pump" and compare whole listings as
// comma-joined text, so both the names and their order are checked. SlotProbe brings the
// inheriting listing and the facet name helpers into reach. "type" leads the listings because Pump
// is made with a parent; an object made without one does not list it. Holders and chunks are
// ordinary slots in the store, which the listings hide or fold by name alone.
class SlotProbe : public Probe {
 public:
  using CzyValueObject::gSFN;
  using CzyValueObject::gSNFFN;
  using CzyValueObject::gSWI;
  using CzyValueObject::IsFacetSlot;
  using Probe::Probe;
};

// The holder for the facets of A, which the tests use as a raw slot name.
const char kHolderOfA[] = "__$$_SLOT_A_FACET__";

class ValueObjectSlotsTest : public StoreTest {
 protected:
  // The order of the writes is the order the listings expect: A, its holder, then B. The holder is
  // written as a plain slot, so these tests do not depend on SetFacet.
  void SetUp() override {
    StoreTest::SetUp();
    SlotProbe equipment(db_, "Equipment");
    SlotProbe pump(db_, "Pump", 1, "Equipment");
    equipment.SetValue("Inherited", "x", 0);
    pump.SetValue("A", "1", 0);
    pump.SetValue(kHolderOfA, "F#@!@#_$_F_TYPE__Tred", 0);
    pump.SetValue("B", "2", 0);
  }

  static std::string Names(const CStrList& list) {
    CzyString joined;
    list.GetTextList(joined, ",");
    return joined.Text();
  }
};

TEST_F(ValueObjectSlotsTest, HoldersAreListedOnlyWhenAskedFor) {
  SlotProbe pump(db_, "Pump", 0);
  CStrList names;
  // The second argument chooses between adding and replacing, the third shows the holders.
  ASSERT_EQ(pump.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(Names(names), "type,A,B");
  ASSERT_EQ(pump.GetSlots(names, 0, 1), 1);
  EXPECT_EQ(Names(names), std::string("type,A,") + kHolderOfA + ",B");
  EXPECT_EQ(pump.HasFacets("A"), 1);
  EXPECT_EQ(pump.HasFacets("B"), 0);

  char buffer[256] = "";
  EXPECT_EQ(pump.GetSlots(buffer, sizeof buffer, 0, 0), 1);
  EXPECT_STREQ(buffer, "type\nA\nB");
  // The joined text has 8 characters and needs 9 bytes with its terminator. The call refuses the
  // size 5 and does not cut the list.
  EXPECT_EQ(pump.GetSlots(buffer, 5, 0, 0), 0) << "a join that does not fit is refused";
}

TEST_F(ValueObjectSlotsTest, AddKeepsWhatTheListHeldAndZeroReplacesIt) {
  SlotProbe pump(db_, "Pump", 0);
  CStrList names;
  names.Append("X");
  // A holder placed in the list beforehand shows that the filter runs over the whole list and not
  // only over the names just added.
  names.Append(kHolderOfA);
  ASSERT_EQ(pump.GetSlots(names, 1, 0), 1);
  EXPECT_EQ(Names(names), "X,type,A,B") << "holders go, also the ones held before";
  ASSERT_EQ(pump.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(Names(names), "type,A,B");
}

TEST_F(ValueObjectSlotsTest, AnObjectGoneFromTheStoreListsNothingAndKeepsTheList) {
  SlotProbe pump(db_, "Pump", 0);
  ASSERT_TRUE(pump.IsValid());
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  // The stored object is removed behind pump, which was valid a moment ago, so only the listing
  // itself can notice.
  ASSERT_NE(_zy_ld_25(db_.c_str(), "Pump"), 0);
  _zy_ld_34(db_.c_str());
  CStrList names;
  names.Append("X");
  EXPECT_EQ(pump.GetSlots(names, 0, 1), 0);
  EXPECT_EQ(pump.gSWI(&names, 0, 1), 0);
  // The list is replaced only after a successful read. Emptied up front, it would have lost X
  // although the call failed.
  EXPECT_EQ(Names(names), "X");
}

TEST_F(ValueObjectSlotsTest, ListingWithInheritanceAddsTheParentsSlots) {
  SlotProbe pump(db_, "Pump", 0);
  CStrList names;
  // The object's own slots come first, those of the parent after them.
  ASSERT_EQ(pump.gSWI(&names, 0, 0), 1);
  EXPECT_EQ(Names(names), "type,A,B,Inherited");
}

TEST_F(ValueObjectSlotsTest, AddingAndDeletingSets) {
  SlotProbe pump(db_, "Pump", 0);
  // The names stand one to a line, and the empty line between X and Y is skipped.
  EXPECT_EQ(pump.AddSlots("X\n\nY"), 1);
  CStrList names;
  pump.GetSlots(names, 0, 0);
  EXPECT_EQ(Names(names), "type,A,B,X,Y");

  EXPECT_EQ(pump.DeleteSlots("X\nY"), 1);
  pump.GetSlots(names, 0, 0);
  EXPECT_EQ(Names(names), "type,A,B");

  // 12,001 characters make three chunks, the last holding one character. The check of chunk 3
  // below shows that the delete reaches the end of the value.
  pump.SetValue("Long", std::string(CzyValueObject::kChunkLength * 2 + 1, 'l').c_str(), 0);
  // Without an argument every listed slot goes, "type" included. The holder of A stays although A
  // itself is gone.
  EXPECT_EQ(pump.DeleteSlots(), 1);
  pump.GetSlots(names, 0, 1);
  EXPECT_EQ(Names(names), kHolderOfA) << "every ordinary slot and long value goes, holders stay";
  EXPECT_EQ(Stored("Pump", Chunk("Long", 3)), "<absent>");

  EXPECT_EQ(pump.AddSlots(""), 0);
  EXPECT_EQ(pump.DeleteSlots(static_cast<const char*>(nullptr)), 0);
}

TEST_F(ValueObjectSlotsTest, AddingAndDeletingSetsFromLists) {
  SlotProbe pump(db_, "Pump", 0);
  CStrList added;
  for (const char* name : {"X", "", " ", "Y"}) added.Append(name);
  EXPECT_EQ(pump.AddSlots(added), 1);
  CStrList names;
  pump.GetSlots(names, 0, 0);
  EXPECT_EQ(Names(names), "type,A,B,X,Y") << "empty and blank names add nothing";

  CStrList deleted;
  for (const char* name : {"X", "Missing", "Y"}) deleted.Append(name);
  EXPECT_EQ(pump.DeleteSlots(deleted), 1) << "a name the store lacks does not fail the set";
  pump.GetSlots(names, 0, 0);
  EXPECT_EQ(Names(names), "type,A,B");

  SlotProbe ghost(db_, "Ghost", 0);
  // Ghost was not created, so the whole set fails. That differs from a missing name in an existing
  // object, which is passed over.
  EXPECT_EQ(ghost.AddSlots(added), 0);
  EXPECT_EQ(ghost.DeleteSlots(deleted), 0);
  EXPECT_EQ(ghost.DeleteSlots(), 0);
}

TEST_F(ValueObjectSlotsTest, FindSlotsListsTheSlotsWhoseValueEqualsIt) {
  SlotProbe pump(db_, "Pump", 0);
  pump.SetValue("C", 12.0, "m", 0);
  pump.SetValue("D", "x", 0);
  pump.SetValue("E", 12.0, "M", 0);
  // The empty F stands right behind E, which matches. A search that kept E's value in its buffer
  // when F gives none would list F as well.
  pump.AddSlots("F");
  pump.SetValue("G", 12.0, "ft", 0);

  CStrList names;
  names.Append("X");
  // The text sought is taken apart like a stored value, into 12 and "m". G has the same number but
  // other units and stays out.
  ASSERT_EQ(pump.FindSlots("12\nm", names, 0), 1);
  EXPECT_EQ(Names(names), "X,C,E")
      << "the list is not emptied; units compare without case; the empty F after a match "
         "is not listed";

  CzySlot text("x", ZY_SLOT_TEXT);
  CStrList found;
  ASSERT_EQ(pump.FindSlots(text, found, 0), 1);
  EXPECT_EQ(Names(found), "D");
  CzySlot holderText("F#@!@#_$_F_TYPE__Tred", ZY_SLOT_TEXT);
  // The result 1 says that the search ran, not that it found something; the list still holds only
  // the D from the search before.
  ASSERT_EQ(pump.FindSlots(holderText, found, 1), 1);
  EXPECT_EQ(Names(found), "D") << "facet holders are not searched";

  CStrList empty;
  EXPECT_EQ(pump.FindSlots("", empty, 0), 1);
  EXPECT_EQ(empty.GetLength(), 0) << "an empty slot holds no value to match";
  EXPECT_EQ(pump.FindSlots(static_cast<const char*>(nullptr), found, 0), 0);
  SlotProbe ghost(db_, "Ghost", 0);
  EXPECT_EQ(ghost.FindSlots("12\nm", found, 0), 0);
}

TEST_F(ValueObjectSlotsTest, FindSlotsFindsNumbersStoredOnOneLine) {
  SlotProbe pump(db_, "Pump", 0);
  pump.SetValue("Count", 12.0, nullptr, 0);
  pump.SetValue("Size", "12", 0);
  // Code begins with digits but is not a number as a whole, so it must not match 12.
  pump.SetValue("Code", "12a", 0);
  pump.SetValue("Length", 12.0, "m", 0);

  CStrList found;
  ASSERT_EQ(pump.FindSlots("12", found, 0), 1);
  EXPECT_EQ(Names(found), "Count,Size")
      << "a unitless number matches one-line numeric texts; a stored 12 m has units the "
         "sought value lacks";

  CStrList texts;
  CzySlot text("12", ZY_SLOT_TEXT);
  ASSERT_EQ(pump.FindSlots(text, texts, 0), 1);
  // Count is stored as the single line "12" and equals the text. Length is stored as "12\nm" and
  // does not.
  EXPECT_EQ(Names(texts), "Count,Size") << "a text sought is compared as text";
}

TEST_F(ValueObjectSlotsTest, DeleteAttributeIsRefusedOnAReadOnlyFile) {
  {
    zytest::UpdateLockHolder lock(db_);
    ASSERT_TRUE(lock.holds());
    SlotProbe pump(db_, "Pump", 0);
    ASSERT_NE(pump.OpenFile(), 0);
    ASSERT_EQ(pump.ReadOnly(), 1);
    EXPECT_EQ(pump.DeleteAttribute("A"), 0);
    CStrList names;
    names.Append("B");
    // The list overload has its own path to the store and must refuse as the single name does.
    EXPECT_EQ(pump.DeleteAttribute(names), 0);
    pump.CloseFile(0, 0);
  }
  EXPECT_EQ(Stored("Pump", "A"), "1");
  EXPECT_EQ(Stored("Pump", "B"), "2");

  SlotProbe pump(db_, "Pump", 0);
  pump.SetValue("Long", std::string(CzyValueObject::kChunkLength + 1, 'l').c_str(), 0);
  CStrList names;
  names.Append("A");
  names.Append("Long");
  EXPECT_EQ(pump.DeleteAttribute(names), 1);
  EXPECT_EQ(pump.DeleteAttribute("B"), 1);
  EXPECT_EQ(pump.DeleteAttribute(""), 0);
  // The list still holds the deleted names; the 0 replaces them with the listing.
  pump.GetSlots(names, 0, 1);
  EXPECT_EQ(Names(names), std::string("type,") + kHolderOfA)
      << "the named slots go with their chunks; the holder of A is the caller's business";
}

TEST_F(ValueObjectSlotsTest, MessagesReachTheObjectAndLeaveTheFileAsItWas) {
  SlotProbe pump(db_, "Pump", 0);
  EXPECT_NE(pump.SendMessageA("refresh"), 0);
  // The message opens the file for itself and closes it again. With the file already open, as
  // below, it leaves it open.
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  ASSERT_NE(pump.OpenFile(), 0);
  EXPECT_NE(pump.SendMessageA("refresh"), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 1);
  EXPECT_EQ(pump.SendMessageA(""), 0);
}

TEST_F(ValueObjectSlotsTest, DimensionWholeOrInParentheses) {
  char metres[] = "m";
  CzyString whole;
  CzyString inner;
  ASSERT_EQ(CzyValueObject::GetDimension(metres, whole, 1), 1);
  ASSERT_EQ(CzyValueObject::GetDimension(metres, inner, 0), 1);
  // With 1 the result is the full text, with 0 only the part in the parentheses. Comparing the two
  // with each other avoids fixing the inner text here.
  EXPECT_EQ(std::string(whole.Text()), std::string("Length (") + inner.Text() + ")");
  char unknown[] = "no such unit";
  EXPECT_EQ(CzyValueObject::GetDimension(unknown, whole, 1), 0);
  EXPECT_EQ(CzyValueObject::GetDimension(nullptr, whole, 1), 0);
}

TEST_F(ValueObjectSlotsTest, FacetHolderNames) {
  SlotProbe pump(db_, "Pump", 0);
  EXPECT_STREQ(pump.GetSlotFacetName("Price").Text(), "__$$_SLOT_Price_FACET__");
  // An empty slot name still gives a name, the two marks side by side. Only null gives an empty
  // result.
  EXPECT_STREQ(pump.GetSlotFacetName("").Text(), "__$$_SLOT__FACET__");
  EXPECT_TRUE(pump.GetSlotFacetName(nullptr).IsEmpty());
  EXPECT_STREQ(pump.GetSlotNameFromFacetName("__$$_SLOT_Price_FACET__").Text(), "Price");
  // The name is cut out by position without looking at the marks: 10 characters go in front, 8 at
  // the end, and the blanks around the rest are trimmed, which leaves "mid". Anything that may not
  // be a holder has to pass IsFacetSlot first.
  EXPECT_STREQ(pump.gSNFFN("0123456789 mid 12345678").Text(), "mid");
  // Nine characters are fewer than the 18 that the two marks take.
  EXPECT_TRUE(pump.gSNFFN("too short").IsEmpty());
  EXPECT_EQ(pump.IsFacetSlot("__$$_SLOT_Price_FACET__"), 1);
  EXPECT_EQ(pump.IsFacetSlot("__$$_SLOT__FACET__"), 1);
  EXPECT_EQ(pump.IsFacetSlot("0123456789 mid 12345678"), 0);
  EXPECT_EQ(pump.IsFacetSlot("__$$_slot_Price_FACET__"), 0) << "marks compare with case";
  EXPECT_EQ(pump.IsFacetSlot(nullptr), 0);
}

}  // namespace
}  // namespace objtest
