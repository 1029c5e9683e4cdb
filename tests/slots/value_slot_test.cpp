// The value slot's dictionary life (load, change in memory, write back) and its store
// operations Create, Exists and Delete, against real database files.
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "tests/slots/slot_fixture.h"
#include "tests/support/lock_holder.h"

namespace slottest {
namespace {

using ValueSlotTest = SlotTest;

// A name is joined to its value by #@!@# and one pair to the next by #$!$#, so the text put here
// holds two pairs, Size=10 and Color=red.
TEST_F(ValueSlotTest, DictionaryIsLoadedChangedInMemoryCommittedAndReloaded) {
  Put(kSlot, "Size#@!@#10#$!$#Color#@!@#red");
  {
    // The inner block ends this probe's life before the second one is made, so what the second
    // reads must come from the store.
    Probe slot(db_);
    ASSERT_TRUE(slot.IsValid());
    EXPECT_EQ(Pair(slot, "Size"), "10");
    EXPECT_EQ(Pair(slot, "Color"), "red");

    EXPECT_EQ(slot.SetValue("Color", "blue", 0), 1);
    EXPECT_EQ(slot.SetValue("Weight", 2.5, "kg", 0), 1);
    EXPECT_EQ(Stored(kSlot), "Size#@!@#10#$!$#Color#@!@#red") << "changes live in memory";

    EXPECT_EQ(slot.Commit(), 1);
    // The expected text for 2.5 kg comes from a CzySlot built with the same number and units, so
    // the test does not depend on how a number is written out.
    CzyString weight;
    CzySlot(2.5, "kg").GetValue(weight);
    // Color keeps its place with the new value, while Weight, a new name, goes to the end.
    EXPECT_EQ(Stored(kSlot), "Size#@!@#10#$!$#Color#@!@#blue#$!$#Weight#@!@#" + weight.Str());
  }
  Probe again(db_, kSlot, 0);
  ASSERT_TRUE(again.IsValid());
  double weight = 0;
  char units[64] = "";
  EXPECT_EQ(again.GetValue("Weight", weight, units), 1);
  EXPECT_DOUBLE_EQ(weight, 2.5);
  EXPECT_STREQ(units, "kg");
  EXPECT_EQ(Pair(again, "Color"), "blue");
}

TEST_F(ValueSlotTest, UnloadSlotWritesAndEmptySlotTouchesNothingStored) {
  Probe slot(db_);
  ASSERT_TRUE(slot.IsValid());
  slot.SetValue("A", "1", 0);
  EXPECT_EQ(slot.unloadSlot(), 1);
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");

  // Emptying changes memory alone; a Commit after it would write the empty dictionary over the
  // stored text.
  EXPECT_EQ(slot.emptySlot(), 1);
  EXPECT_EQ(Pair(slot, "A"), "<absent>");
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");

  // Moving to another slot: empty, rename, load.
  Put("Other", "B#@!@#2");
  // Without the emptying above, A would stay beside B, because loadSlot merges stored pairs into
  // the held ones.
  slot.SetSlotName("Other");
  EXPECT_EQ(slot.loadSlot(), 1);
  EXPECT_EQ(Pair(slot, "B"), "2");
  EXPECT_STREQ(slot.SlotName(), "Other");
}

TEST_F(ValueSlotTest, DictionaryTextIsReadBackExactly) {
  // Two lines, the first a number: read as a typed value it would be rewritten.
  Put(kSlot, "12\nx#@!@#v");
  Probe slot(db_, kSlot, 0);
  EXPECT_EQ(Pair(slot, "12\nx"), "v");
  EXPECT_EQ(slot.Commit(), 1);
  EXPECT_EQ(Stored(kSlot), "12\nx#@!@#v");
}

TEST_F(ValueSlotTest, LoadingAgainAddsStoredPairsToHeldOnes) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_);
  slot.SetValue("A", "changed", 0);
  slot.SetValue("Held", "x", 0);
  // The merge goes by name: A is on both sides and returns from "changed" to 1, so reloading loses
  // an uncommitted change to a stored pair.
  EXPECT_EQ(slot.loadSlot(), 1);
  EXPECT_EQ(Pair(slot, "A"), "1") << "the stored value wins";
  EXPECT_EQ(Pair(slot, "Held"), "x") << "held pairs stay";
}

TEST_F(ValueSlotTest, FailedLoadKeepsTheDictionary) {
  Probe slot(db_);
  slot.SetValue("Held", "x", 0);
  slot.SetSlotName("Missing");
  // After the 0 the held pairs still belong to the earlier slot, although the slot name has
  // already moved on.
  EXPECT_EQ(slot.loadSlot(), 0);
  EXPECT_EQ(Pair(slot, "Held"), "x");
}

TEST_F(ValueSlotTest, DestructorNeverWritesTheDictionary) {
  Put(kSlot, "A#@!@#1");
  {
    Probe slot(db_);
    slot.SetValue("A", "2", 0);
    slot.SetValue("B", "3", 0);
    // The slot knows that it has changes, so the unchanged store after the block shows that
    // destruction drops them; a caller must commit first.
    EXPECT_EQ(slot.Modified(), 1);
  }
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(ValueSlotTest, CopyHasItsOwnDictionary) {
  Probe slot(db_);
  slot.SetValue("A", "1", 0);
  Probe copy(slot);
  // Changing the copy tests one direction of independence; the assignment below tests the other by
  // changing the source afterwards.
  copy.SetValue("A", "2", 0);
  EXPECT_EQ(Pair(slot, "A"), "1");
  EXPECT_EQ(Pair(copy, "A"), "2");
  EXPECT_STREQ(copy.SlotName(), kSlot);

  Probe assigned(db_, "Other");
  // Assignment takes over the slot name as well as the pairs: "Other" gives way to kSlot.
  assigned = slot;
  slot.SetValue("A", "3", 0);
  EXPECT_EQ(Pair(assigned, "A"), "1");
  EXPECT_STREQ(assigned.SlotName(), kSlot);
}

TEST_F(ValueSlotTest, EmptyDictionaryIsWrittenAsAnEmptyValue) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_);
  slot.emptySlot();
  // An empty dictionary is a successful write, not a skipped one: it replaces the stored pair A.
  EXPECT_EQ(slot.Commit(), 1);
  EXPECT_EQ(Stored(kSlot), "<absent>") << "the store keeps an empty value as no value";
}

// A dictionary longer than one stored slot holds goes over chunk slots and comes back whole.
TEST_F(ValueSlotTest, SplitDictionaryTextIsStoredOverChunksAndReadBackWhole) {
  std::string expected;
  {
    Probe slot(db_);
    for (int i = 0; i < 400; ++i) {
      const std::string name = "Pair" + std::to_string(i);
      const std::string value = "value of pair " + std::to_string(i);
      ASSERT_EQ(slot.SetValue(name.c_str(), value.c_str(), 0), 1);
      // The separator stands between pairs, so the first pair gets none and no trailing one is
      // left.
      if (i) expected += "#$!$#";
      expected += name + "#@!@#" + value;
    }
    // The 400 pairs make 13375 characters: two full pieces of 6000 and 1375 left over. Below 12000
    // the second substr would not be a full piece.
    ASSERT_GT(expected.size(), 12000u);
    EXPECT_EQ(slot.Commit(), 1);
  }
  EXPECT_EQ(Stored(kSlot), "<absent>") << "the base slot holds nothing while split";
  // The text is cut by length, not at pair borders, so a name or value may lie across two chunks
  // and the chunks must be joined before the pairs are split.
  EXPECT_EQ(Stored(Chunk(kSlot, 1)), expected.substr(0, 6000));
  EXPECT_EQ(Stored(Chunk(kSlot, 2)), expected.substr(6000, 6000));

  Probe again(db_, kSlot, 0);
  ASSERT_TRUE(again.IsValid()) << "Exists finds the first chunk";
  EXPECT_EQ(again.Exists(), 1);
  EXPECT_EQ(Pair(again, "Pair0"), "value of pair 0");
  EXPECT_EQ(Pair(again, "Pair399"), "value of pair 399");
  CStrList names;
  EXPECT_EQ(again.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(names.GetLength(), 400);

  // Shrunk below one slot again: no chunk outlives the short text.
  again.emptySlot();
  again.SetValue("Only", "one", 0);
  // This commit has to remove the old chunks as well as write the base slot, since a first chunk
  // left behind is enough for Exists to find a dictionary.
  EXPECT_EQ(again.Commit(), 1);
  EXPECT_EQ(Stored(kSlot), "Only#@!@#one");
  EXPECT_EQ(Stored(Chunk(kSlot, 1)), "<absent>");
}

TEST_F(ValueSlotTest, DictionaryBeyondTheLongValueLimitIsNotWritten) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_);
  const std::string big(60000, 'x');
  // Three values of 60000 with names and separators come to 180037 characters. Each SetValue is
  // accepted, because the limit is applied to the joined text at Commit.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(slot.SetValue(("Big" + std::to_string(i)).c_str(), big.c_str(), 0), 1);
  }
  EXPECT_EQ(slot.Commit(), 0);
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(ValueSlotTest, CommitRefusesAnEmptySlotName) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_);
  slot.SetSlotName("");
  slot.SetValue("A", "2", 0);
  // Both ways of writing must refuse, and neither may fall back to the name the slot had before.
  EXPECT_EQ(slot.Commit(), 0);
  EXPECT_EQ(slot.unloadSlot(), 0);
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(ValueSlotTest, CommitRefusedWhileTheFileIsHeldOpenReadOnly) {
  Put(kSlot, "A#@!@#1");
  // The lock has to belong to another process and be taken before the slot opens the file.
  // Declared first, the holder is also destroyed last, after the slot.
  zytest::UpdateLockHolder holder(db_);
  ASSERT_TRUE(holder.holds()) << "the child did not take the lock";

  Probe slot(db_, kSlot, 0);
  ASSERT_TRUE(slot.IsValid());
  // The open itself succeeds with the lock held elsewhere; what is missing is the right to write.
  ASSERT_NE(slot.OpenFile(), 0);
  slot.SetValue("A", "2", 0);  // refused by the public setter's permission check
  EXPECT_EQ(Pair(slot, "A"), "1");
  EXPECT_EQ(slot.Commit(), 0);
  EXPECT_EQ(slot.unloadSlot(), 0);
  slot.CloseFile(0, 0);
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(ValueSlotTest, StoreWritesRefusedForAFileOpenReadOnlyAreReported) {
  // The application holds the file open read-only: the value slot itself may write, the store
  // refuses, and each operation says so.
  Put(kSlot, "A#@!@#1");
  Put(Holder(kSlot, "A"), "Min#@!@#_$_F_TYPE__N0");
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  Probe slot(db_, kSlot, 0);
  ASSERT_TRUE(slot.IsValid());
  // Unlike in the test above, the setter accepts the change here, so the refusal first shows at
  // Commit.
  ASSERT_EQ(slot.SetValue("A", "2", 0), 1) << "pairs change in memory";
  EXPECT_EQ(slot.Commit(), 0);
  // The three lists run in parallel: entry 0 of each gives the name A, its value 3 and its facet
  // text.
  CStrList names, values, facets;
  names.Append("A");
  values.Append("3");
  facets.Append("Min#@!@#_$_F_TYPE__N1");
  EXPECT_EQ(slot.UnLoadAllSlots(names, values, facets, 0, 0), 0);
  EXPECT_EQ(slot.Delete(), 0);
  EXPECT_TRUE(slot.IsValid()) << "the slot is still there";
  // The last argument 1 asks for the slot to be made when it is missing, so an invalid slot here
  // means that the making failed.
  Probe missing(db_, "Other", 1);
  EXPECT_FALSE(missing.IsValid()) << "the store made no slot";
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "Min#@!@#_$_F_TYPE__N0");
  EXPECT_EQ(Stored("Other"), "<absent>");
}

TEST_F(ValueSlotTest, ValidateWithCreateMakesFileObjectAndEmptySlot) {
  Probe slot(db_, kSlot, 1);
  EXPECT_TRUE(slot.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 1);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "closed again after the call";
  CStrList names;
  // The answer 1 with no names tells an empty dictionary from a failed read.
  EXPECT_EQ(slot.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(names.GetLength(), 0);

  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  EXPECT_NE(_zy_ld_27(db_.c_str(), kObject), 0);
  // The caller owns the returned list and frees it with list2_delete before closing the database.
  CStrList* slots = lo_load_list2(db_.c_str(), kObject);
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots->IsMember(kSlot), 1);
  list2_delete(slots);
  _zy_ld_33(db_.c_str());
}

TEST_F(ValueSlotTest, ExistsWithoutCreateMakesNothing) {
  Probe slot(db_, kSlot, 0);
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 0);
  EXPECT_EQ(Pair(slot, "A"), "<absent>");
  // On a slot that is not valid even a change in memory is refused, so no pairs build up that
  // could not be committed.
  EXPECT_EQ(slot.SetValue("A", "1", 0), 0);
  EXPECT_EQ(slot.loadSlot(), 0);
  EXPECT_EQ(slot.Commit(), 0);
  EXPECT_EQ(slot.Delete(), 0);
}

TEST_F(ValueSlotTest, ExistsLeavesAnOpenDatabaseOpenAndClosesOneItOpened) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_, kSlot, 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  EXPECT_NE(slot.Exists(), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);

  // With the database already open, Exists must not close it, or the caller would lose its own
  // opening; the test then closes what it opened here.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  EXPECT_NE(slot.Exists(), 0);
  EXPECT_NE(_zy_ld_57(db_.c_str()), 0);
  _zy_ld_33(db_.c_str());
}

TEST_F(ValueSlotTest, ExistsFindsAValueTooLongForOneSlotBuffer) {
  // Grown past one read buffer by the store's appends, not split by this library.
  const std::string name(7000, 'n');
  // The stored text is 7006 characters, with the separator only after the first 7000, so a read
  // cut at 6000 would find no pair.
  Put(kSlot, name + "#@!@#v");
  Probe slot(db_, kSlot, 0);
  EXPECT_TRUE(slot.IsValid());
  EXPECT_EQ(Pair(slot, name.c_str()), "v");

  // Too long even for a long value: the slot exists, but there is no dictionary to read.
  Put(kSlot, std::string(CzyValueObject::kLongValueLimit + 10, 'n') + "#@!@#v");
  Probe tooLong(db_, kSlot, 0);
  EXPECT_TRUE(tooLong.IsValid());
  CStrList names;
  // GetSlots still answers 1, so a caller cannot tell this slot from one with an empty dictionary
  // by the result alone.
  EXPECT_EQ(tooLong.GetSlots(names, 0, 0), 1);
  EXPECT_EQ(names.GetLength(), 0);
}

TEST_F(ValueSlotTest, StoreOperationsNeedFileAndObjectNames) {
  Put(kSlot, "A#@!@#1");
  // The slot is stored beforehand, so the refusals come from the null name and not from a missing
  // slot.
  CzyGenericSlot noObject(kUser, db_.c_str(), nullptr, kSlot, 1, 0);
  EXPECT_FALSE(noObject.IsValid());
  EXPECT_EQ(noObject.Create(), 0);
  EXPECT_EQ(noObject.Exists(), 0);

  CzyGenericSlot noFile(kUser, nullptr, kObject, kSlot, 1, 0);
  EXPECT_FALSE(noFile.IsValid());
  EXPECT_EQ(noFile.Create(), 0);
  EXPECT_EQ(noFile.Exists(), 0);
  EXPECT_EQ(noFile.Process(), 0);
}

TEST_F(ValueSlotTest, DeleteRemovesHoldersOfLoadedPairsThenTheSlot) {
  Put(kSlot, "A#@!@#1#$!$#B#@!@#2");
  Put(Holder(kSlot, "A"), "Min#@!@#_$_F_TYPE__N0");
  Put(Holder(kSlot, "B"), "Min#@!@#_$_F_TYPE__N1");
  Put("Unrelated", "keep");
  Probe slot(db_, kSlot, 0);
  ASSERT_TRUE(slot.IsValid());
  slot.DeleteSlots("B");  // B is no longer held: its holder is not known by name

  // The stored text still lists B, as DeleteSlots was not committed. That B's holder survives
  // shows that Delete goes by the pairs in memory, not by the stored ones.
  EXPECT_EQ(slot.Delete(), 1);
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(Stored(kSlot), "<absent>");
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "<absent>");
  EXPECT_EQ(Stored(Holder(kSlot, "B")), "Min#@!@#_$_F_TYPE__N1");
  EXPECT_EQ(Stored("Unrelated"), "keep");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  EXPECT_EQ(slot.Exists(), 0);
}

TEST_F(ValueSlotTest, DeleteOfSplitDictionaryRemovesItsChunks) {
  {
    Probe slot(db_);
    const std::string value(100, 'v');
    // The 100 pairs come to 11285 characters, enough for two chunks but not three.
    for (int i = 0; i < 100; ++i)
      slot.SetValue(("P" + std::to_string(i)).c_str(), value.c_str(), 0);
    ASSERT_EQ(slot.Commit(), 1);
  }
  ASSERT_NE(Stored(Chunk(kSlot, 2)), "<absent>");
  Probe slot(db_, kSlot, 0);
  ASSERT_TRUE(slot.IsValid());
  EXPECT_EQ(slot.Delete(), 1);
  EXPECT_EQ(Stored(Chunk(kSlot, 1)), "<absent>");
  EXPECT_EQ(Stored(Chunk(kSlot, 2)), "<absent>");
  // A fresh probe has to search the store again, so a first chunk left behind would make it valid.
  Probe gone(db_, kSlot, 0);
  EXPECT_FALSE(gone.IsValid()) << "no chunk brings the deleted dictionary back";
}

TEST_F(ValueSlotTest, DeleteOnAMissingObjectClearsValidityAndClosesTheFile) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_, kSlot, 0);
  ASSERT_TRUE(slot.IsValid());
  // The object is removed behind the slot's back, and the slot goes on reporting itself valid
  // until its next store operation. Closing the database here lets the last check show that Delete
  // closes what it opens.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_25(db_.c_str(), kObject), 0);
  _zy_ld_33(db_.c_str());

  EXPECT_EQ(slot.Delete(), 0);
  EXPECT_FALSE(slot.IsValid());
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
}

TEST_F(ValueSlotTest, OperationsThatDoNotApplyAnswerZero) {
  Probe slot(db_);
  CStrList a, b, c;
  unsigned long kind = 0;
  EXPECT_EQ(slot.SendMessageA("refresh"), 0);
  EXPECT_EQ(slot.SaveData(1, a, b, c, nullptr), 0);
  EXPECT_EQ(slot.GetData(kind, a, b, c, nullptr), 0);
  EXPECT_EQ(slot.Edit(nullptr), 0);
}

TEST_F(ValueSlotTest, ConstructedValueSlotIsBoundLater) {
  Put(kSlot, "A#@!@#1");
  CzyValueSlot* made = new CzyValueSlot(kUser, kObject, 8000, 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsValid());
  EXPECT_EQ(made->ClassId(), 8000u);
  // The file and slot names must both be set before Validate, which looks the slot up by them.
  made->SetFn(db_.c_str());
  made->SetSlotName(kSlot);
  made->Validate(0);
  EXPECT_TRUE(made->IsValid());
  EXPECT_EQ(Pair(*made, "A"), "<absent>") << "validating loads nothing";
  delete made;

  CzyValueSlot unbound(kUser, "first", "second", 7, 0, 0);
  // Neither string is taken as the object or slot name. An unset object name reads as null but an
  // unset slot name as an empty string, so callers must test them differently.
  EXPECT_EQ(unbound.ObjectName(), nullptr);
  EXPECT_EQ(unbound.UserInstance(), 0u);
  EXPECT_STREQ(unbound.SlotName(), "");
}

#if defined(__GNUC__) && !defined(_WIN32)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the member's byte offset in
// the virtual table, which gives each operation's place in the table.
template <typename Member>
std::ptrdiff_t TablePlace(Member member) {
  // A member pointer is larger than one word under this ABI; copying the first word takes the
  // table offset and leaves out the adjustment of this.
  std::ptrdiff_t word = 0;
  std::memcpy(&word, &member, sizeof word);
  // With 8-byte pointers, a function at byte offset 16 is held as 17, and (17 - 1) / 8 gives place
  // 2.
  return (word - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The setters are named through TableProbe because C++ lets a derived class take the address of a
// protected member only through its own name. The casts state the full signature, which picks one
// function among overloads.
class TableProbe : public CzyValueSlot {
 public:
  static std::ptrdiff_t Edit() { return TablePlace(&CzyValueSlot::Edit); }
  static std::ptrdiff_t BaseEdit() { return TablePlace(&CzyValueObject::Edit); }
  static std::ptrdiff_t BoolFacet() {
    return TablePlace(
        static_cast<int (CzyValueSlot::*)(const char*, const char*, int, int)>(&TableProbe::sSF));
  }
  static std::ptrdiff_t BoolFacetToMemory() {
    return TablePlace(
        static_cast<int (CzyValueSlot::*)(const char*, const char*, int, int)>(&TableProbe::sSFtM));
  }
};

// Callers built against the table rely on its order: the value object's operations in their
// places and the two boolean facet setters appended after Edit, in that order.
TEST(ValueSlotTableTest, BooleanFacetSettersFollowEdit) {
  // Equal places mean that Edit overrides the base function; a changed signature would give it a
  // new entry of its own.
  EXPECT_EQ(TableProbe::Edit(), TableProbe::BaseEdit());
  // Places are checked relative to Edit, so a virtual function declared between Edit and these
  // setters would break the test.
  EXPECT_EQ(TableProbe::BoolFacet(), TableProbe::Edit() + 1);
  EXPECT_EQ(TableProbe::BoolFacetToMemory(), TableProbe::Edit() + 2);
}
#endif

}  // namespace
}  // namespace slottest
