// The generic slot: bound, validated and loaded in one constructor call.
#include <unistd.h>

#include <string>

#include "tests/slots/slot_fixture.h"

namespace slottest {
namespace {

using GenericSlotTest = SlotTest;

// An owning library object whose user instance a generic slot takes.
class Owner : public CzyBase {
 public:
  explicit Owner(unsigned long instance) : CzyBase(instance) {}
  int Create() override { return 0; }
  int Exists() override { return 0; }
  int Delete() override { return 0; }
};

// The fifth constructor argument is the create flag. At 0 a missing slot leaves the object
// invalid, and the lookup itself must not bring a store file into being.
TEST_F(GenericSlotTest, MissingSlotWithoutCreateStaysInvalidAndMakesNothing) {
  CzyGenericSlot slot(kUser, db_.c_str(), kObject, kSlot, 0, 0);
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 0);
  char text[16] = "";
  EXPECT_EQ(slot.GetValue("A", text), 0);
  EXPECT_EQ(slot.ClassId(), CzyGenericSlot::kClassId);
  EXPECT_EQ(slot.ClassId(), 92u);
}

TEST_F(GenericSlotTest, CreateOnAMissingFileGivesAValidEmptySlot) {
  // With create at 1 the file exists as soon as the constructor returns, before any Commit, and
  // the slot is valid with no pairs.
  CzyGenericSlot slot(kUser, db_.c_str(), kObject, kSlot, 1, 0);
  EXPECT_TRUE(slot.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 1);
  CStrList names;
  EXPECT_EQ(slot.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(names.GetLength(), 0);
  EXPECT_EQ(slot.UserInstance(), kUser);
}

TEST_F(GenericSlotTest, ExistingSlotIsLoadedAtConstruction) {
  // In the stored text #@!@# stands between a name and its value and #$!$# between two pairs, so
  // this text holds A = 1 and B = 2.
  Put(kSlot, "A#@!@#1#$!$#B#@!@#2");
  CzyGenericSlot slot(kUser, db_.c_str(), kObject, kSlot, 0, 0);
  ASSERT_TRUE(slot.IsValid());
  EXPECT_EQ(Pair(slot, "A"), "1");
  EXPECT_EQ(Pair(slot, "B"), "2");
  EXPECT_STREQ(slot.ObjectName(), kObject);
  EXPECT_STREQ(slot.SlotName(), kSlot);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "the file is closed again after the load";
  EXPECT_EQ(slot.SetValue("C", "3", 0), 1);
  EXPECT_EQ(slot.Commit(), 1) << "the load leaves no read-only state behind";
  EXPECT_EQ(Stored(kSlot), "A#@!@#1#$!$#B#@!@#2#$!$#C#@!@#3");

  // A file open already stays open.
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  // The constructor may close only a file that it opened itself. Here the test holds the file
  // open, so it must still be open after the load, and the test closes it.
  CzyGenericSlot whileOpen(kUser, db_.c_str(), kObject, kSlot, 0, 0);
  EXPECT_TRUE(whileOpen.IsValid());
  EXPECT_EQ(Pair(whileOpen, "C"), "3");
  EXPECT_NE(_zy_ld_57(db_.c_str()), 0);
  _zy_ld_33(db_.c_str());
}

TEST_F(GenericSlotTest, OwnerGivesTheUserInstanceAndANullOwnerLeavesItInvalid) {
  Put(kSlot, "A#@!@#1");
  Owner owner(4242);
  CzyGenericSlot owned(&owner, db_.c_str(), kObject, kSlot, 0, 0);
  EXPECT_TRUE(owned.IsValid());
  EXPECT_EQ(owned.UserInstance(), 4242u);
  EXPECT_EQ(Pair(owned, "A"), "1");

  // Create is 1 and the stored slot exists, yet without an owner there is no user instance to
  // take: the slot stays invalid, reports instance 0 and loads no pair.
  CzyGenericSlot orphan(static_cast<CzyBase*>(nullptr), db_.c_str(), kObject, kSlot, 1, 0);
  EXPECT_FALSE(orphan.IsValid());
  EXPECT_EQ(orphan.UserInstance(), 0u);
  EXPECT_EQ(Pair(orphan, "A"), "<absent>");
}

TEST_F(GenericSlotTest, HeapSlotIsCommittedAndDeletedThroughItsBase) {
  // Every call goes through the base pointer, so SetValue must reach the slot's dictionary: A ends
  // up as a pair inside the text of kSlot.
  CzyValueObject* slot = new CzyGenericSlot(kUser, db_.c_str(), kObject, kSlot, 1, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->SetValue("A", "1", 0), 1);
  EXPECT_EQ(slot->Commit(), 1);
  delete slot;
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(GenericSlotTest, CopyAndAssignmentKeepBindingAndPairs) {
  Put(kSlot, "A#@!@#1");
  CzyGenericSlot slot(kUser, db_.c_str(), kObject, kSlot, 0, 0);
  CzyGenericSlot copy(slot);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(Pair(copy, "A"), "1");
  // The copy has its own pairs. Its commit puts 2 into the store while the first slot still holds
  // 1 in memory.
  copy.SetValue("A", "2", 0);
  EXPECT_EQ(copy.Commit(), 1);
  EXPECT_EQ(Pair(slot, "A"), "1");

  CzyGenericSlot other(kUser, db_.c_str(), kObject, "Other", 1, 0);
  // Assignment replaces the binding to "Other" as well as the pairs. The value is 1, taken from
  // the memory of slot, although the store holds 2 by now.
  other = slot;
  EXPECT_STREQ(other.SlotName(), kSlot);
  EXPECT_EQ(Pair(other, "A"), "1");
}

}  // namespace
}  // namespace slottest
