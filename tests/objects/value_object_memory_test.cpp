// Memory mode against real database files: the object is loaded once, read and changed in its
// memory pair list, and written back whole; a long value, facets, reads through parents, and a
// write-back that the store refuses.
#include <cstdio>
#include <string>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/lock_holder.h"

namespace objtest {
namespace {

// Checks that an object loaded into memory behaves like the stored one, and that its changes reach
// the database in one piece or not at all. A test usually loads "Pump" through InMemory(), changes
// that copy, then compares Text() and Names(), which ask the object, with Stored(), which shows
// the database. UnLoadObject() or the destructor carries the changes across; Modified() tells
// whether any are pending. Later tests make the write-back fail, or try input that both modes must
// refuse.
const int kChunk = CzyValueObject::kChunkLength;
// The facets of a slot share one stored text under this holder name, built around the slot's name;
// "Size" gets the same pattern below.
const char kPriceHolder[] = "__$$_SLOT_Price_FACET__";

// Starts each test with "Price" and a "Notes" value that is too long for one slot: 7000
// characters, stored as a chunk of 6000 and one of 1000.
class ValueObjectMemoryTest : public PumpTest {
 protected:
  // The values are written in store mode, and pump_ is then let go, so a test works only with the
  // objects it makes itself.
  void SetUp() override {
    PumpTest::SetUp();
    ASSERT_EQ(pump_->SetValue("Price", "10", 0), 1);
    ASSERT_EQ(pump_->SetValue("Notes", std::string(kChunk + 1000, 'n').c_str(), 0), 1);
    pump_.reset();
  }

  // Loads a fresh copy at each call, so a second call while another copy is alive shows what the
  // database holds now. The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<Probe> InMemory() {
    std::unique_ptr<Probe> pump(new Probe(db_, "Pump", 0, nullptr, 1));
    EXPECT_EQ(pump->InMemory(), 1);
    return pump;
  }

  static std::string Names(Probe& object, int withHolders) {
    CStrList names;
    object.GetSlots(names, 0, withHolders);
    return Joined(names);
  }

  // The buffer has room for a long value, and returning c_str() cuts the result at the terminator.
  // "<absent>" keeps a slot that is not found apart from one whose text is empty.
  static std::string Text(Probe& object, const char* slot) {
    std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
    if (!object.GetValue(slot, &buffer[0])) return "<absent>";
    return buffer.c_str();
  }
};

TEST_F(ValueObjectMemoryTest, LoadsTheStoredSlotsAndReadsThemAsTheStoreDoes) {
  std::unique_ptr<Probe> pump = InMemory();
  EXPECT_EQ(Names(*pump, 1), "Price|" + Chunk("Notes", 1) + "|" + Chunk("Notes", 2))
      << "chunks stay under their own names";
  EXPECT_EQ(Text(*pump, "Price"), "10");
  EXPECT_EQ(Text(*pump, "Notes"), std::string(kChunk + 1000, 'n')) << "a long value reads whole";
  CzySlot price;
  ASSERT_EQ(pump->GetValue("Price", price), 1);
  EXPECT_TRUE(price.IsNumber()) << "memory reads detect a one-line number";
  EXPECT_EQ(pump->Modified(), 0);
}

TEST_F(ValueObjectMemoryTest, ChangesReachTheStoreOnlyAtTheWriteBack) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
  ASSERT_EQ(pump->SetValue("Maker", "a", 0), 1);
  ASSERT_EQ(pump->SetValue("Maker", "b", 1), 1);
  ASSERT_EQ(pump->SetValue("Flow", 3.5, "gpm", 0), 1);
  EXPECT_EQ(pump->Modified(), 1);
  // Until the write-back the two sides differ: memory holds "12" and the database still "10".
  EXPECT_EQ(Stored("Pump", "Price"), "10");
  EXPECT_EQ(Stored("Pump", "Maker"), "<absent>");

  ASSERT_EQ(pump->UnLoadObject(), 1);
  EXPECT_EQ(pump->Modified(), 0);
  EXPECT_EQ(pump->InMemory(), 1);
  EXPECT_EQ(Stored("Pump", "Price"), "12");
  // An append puts a line feed between the old and the new text, and a number is stored with its
  // units on a second line.
  EXPECT_EQ(Stored("Pump", "Maker"), "a\nb");
  EXPECT_EQ(Stored("Pump", "Flow"), "3.5\ngpm");
  EXPECT_EQ(Names(*pump, 0), Names(*InMemory(), 0)) << "a reload sees the same object";
}

TEST_F(ValueObjectMemoryTest, TheWriteBackListsTheSlotsInTheMemoryListsOrder) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->DeleteSlots("Price"), 1);
  ASSERT_EQ(pump->SetValue("Maker", "a", 0), 1);
  ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);  // deleted and set again: now after Maker
  // Taken before the write-back, so the reloaded order is compared with what memory held. Price
  // was loaded first, but its deletion and new set move it behind the chunks and Maker.
  const std::string inMemory = Names(*pump, 1);
  ASSERT_EQ(pump->UnLoadObject(), 1);
  pump.reset();
  EXPECT_EQ(Names(*InMemory(), 1), inMemory);
  EXPECT_EQ(inMemory, Chunk("Notes", 1) + "|" + Chunk("Notes", 2) + "|Maker|Price");
  EXPECT_EQ(Stored("Pump", "Price"), "12");
}

TEST_F(ValueObjectMemoryTest, TheDestructorWritesAModifiedObjectAndLeavesACleanOneAlone) {
  {
    std::unique_ptr<Probe> pump = InMemory();
    ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
  }
  EXPECT_EQ(Stored("Pump", "Price"), "12");
  {
    std::unique_ptr<Probe> clean = InMemory();
    // Writes after the clean copy was loaded. If that copy's destructor wrote, it would put back
    // the "12" it had loaded. Locals are destroyed in reverse order, so the clean copy goes last.
    Probe other(db_, "Pump", 0);
    ASSERT_EQ(other.SetValue("Price", "13", 0), 1);
  }
  EXPECT_EQ(Stored("Pump", "Price"), "13") << "a clean object writes nothing";
}

TEST_F(ValueObjectMemoryTest, TheWriteBackMakesTheStoreExactlyTheMemoryObject) {
  std::unique_ptr<Probe> pump = InMemory();
  CStrList gone;
  gone.Append("Notes");
  ASSERT_EQ(pump->DeleteSlots(gone), 1) << "a loaded long value goes with its chunks";
  ASSERT_EQ(pump->SetValue("Datasheet", std::string(7000, 's').c_str(), 0), 1);
  Probe other(db_, "Pump", 0);
  // Added after the load, so memory knows nothing of it. The write-back must remove it, because
  // the store ends as the memory copy and is not merged with it.
  ASSERT_EQ(other.SetValue("Added", "meanwhile", 0), 1);

  ASSERT_EQ(pump->UnLoadObject(), 1);
  // Store mode lists the split value once, as "Datasheet", although only its chunks of 6000 and
  // 1000 characters are stored.
  EXPECT_EQ(Names(other, 1), "Price|Datasheet");
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 1)), "<absent>");
  EXPECT_EQ(Stored("Pump", "Datasheet"), "<absent>") << "a long text is split at the write-back";
  EXPECT_EQ(Stored("Pump", Chunk("Datasheet", 1)), std::string(kChunk, 's'));
  EXPECT_EQ(Stored("Pump", Chunk("Datasheet", 2)), std::string(1000, 's'));

  ASSERT_EQ(pump->DeleteSlots(), 1);
  ASSERT_EQ(pump->UnLoadObject(), 1) << "an object emptied in memory is written empty";
  EXPECT_EQ(Names(other, 1), "");
}

TEST_F(ValueObjectMemoryTest, FacetsLiveInTheMemoryHolderUntilTheWriteBack) {
  std::unique_ptr<Probe> pump = InMemory();
  // "Size" does not exist yet, so setting its facet also has to make the slot.
  ASSERT_EQ(pump->SetFacet("Size", "Source", "catalog", 0), 1);
  ASSERT_EQ(pump->SetFacet("Size", "Source", "quote", 1), 1);
  ASSERT_EQ(pump->SetFacet("Price", "Weight", 3.5, "kg", 0), 1);
  ASSERT_EQ(pump->SetFacet("Price", "Checked", 1, ZY_FACET_BOOL, 0), 1);
  EXPECT_EQ(Text(*pump, "Size"), " ") << "a slot without value gets the blank";
  EXPECT_EQ(Stored("Pump", "__$$_SLOT_Size_FACET__"), "<absent>");
  EXPECT_EQ(pump->HasFacets("Size"), 1);

  char text[CzyValueObject::kValueBufferSize] = "";
  ASSERT_EQ(pump->GetFacet("Size", "Source", text), 1);
  EXPECT_STREQ(text, "catalog\nquote") << "an append makes a list";
  double number = 0;
  char units[32] = "";
  ASSERT_EQ(pump->GetFacet("Price", "Weight", number, units), 1);
  EXPECT_EQ(number, 3.5);
  EXPECT_STREQ(units, "kg");
  int flag = 0;
  ASSERT_EQ(pump->GetFacet("Price", "Checked", flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(pump->GetFacet("Price", "Weight", text), 0) << "a number is not a text";

  ASSERT_EQ(pump->UnLoadObject(), 1);
  // Each facet is its name, a marker, a type letter and the value, with a separator between
  // facets. The number 3.5 becomes "N3.500000", with its units after a line feed; the flag becomes
  // "B1".
  EXPECT_EQ(Stored("Pump", kPriceHolder),
            "Weight#@!@#_$_F_TYPE__N3.500000\nkg#$!$#Checked#@!@#_$_F_TYPE__B1");
  EXPECT_EQ(Stored("Pump", "Size"), " ");

  ASSERT_EQ(pump->DeleteFacet("Price", "Weight"), 1);
  ASSERT_EQ(pump->DeleteFacet("Price", "Checked"), 1);
  EXPECT_EQ(pump->HasFacets("Price"), 0) << "the last facet takes the holder along";
  ASSERT_EQ(pump->UnLoadObject(), 1);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "<absent>");
  EXPECT_EQ(Stored("Pump", "Price"), "10");
}

TEST_F(ValueObjectMemoryTest, AReadThroughParentsWritesPendingChangesFirst) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
  char text[CzyValueObject::kValueBufferSize] = "";
  // Starts at -1 so that the 0 expected below must come from the call, meaning that the value is
  // the object's own.
  int inherited = -1;
  ASSERT_EQ(pump->GetValueWithInheritance("Price", text, &inherited), 1);
  EXPECT_STREQ(text, "12");
  EXPECT_EQ(inherited, 0);
  EXPECT_EQ(pump->Modified(), 0);
  EXPECT_EQ(Stored("Pump", "Price"), "12");
}

TEST_F(ValueObjectMemoryTest, ARefusedWriteBackKeepsTheChangesInMemory) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
  {
    zytest::UpdateLockHolder lock(db_);
    ASSERT_TRUE(lock.holds());
    EXPECT_EQ(pump->UnLoadObject(), 0);
    EXPECT_EQ(pump->InMemory(), 1);
    EXPECT_EQ(pump->Modified(), 1);
    // The database can still be read while the lock is held; only the write-back is refused.
    EXPECT_EQ(Stored("Pump", "Price"), "10");
  }
  EXPECT_EQ(Text(*pump, "Price"), "12");
  ASSERT_EQ(pump->UnLoadObject(), 1) << "once the database is free again";
  EXPECT_EQ(Stored("Pump", "Price"), "12");
}

TEST_F(ValueObjectMemoryTest, AWriteBackToADeletedDatabaseFailsAndKeepsTheChanges) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
  ASSERT_EQ(_zy_ld_26(db_.c_str()), 1);
  EXPECT_EQ(pump->UnLoadObject(), 0);
  EXPECT_EQ(pump->Modified(), 1);
  // The changes now exist only in memory, so this read must work without the database.
  EXPECT_EQ(Text(*pump, "Price"), "12");
  EXPECT_EQ(_zy_ld_31(db_.c_str()), 0) << "nothing made a new database";
}

TEST_F(ValueObjectMemoryTest, AnObjectThatCannotBeLoadedStaysInStoreMode) {
  // Asks for memory mode without creating the object. The constructor falls back to store mode,
  // and a later LoadObject() fails in the same way.
  Probe missing(db_, "Missing", 0, nullptr, 1);
  EXPECT_EQ(missing.InMemory(), 0);
  EXPECT_EQ(missing.LoadObject(), 0);
  std::unique_ptr<Probe> pump = InMemory();
  EXPECT_EQ(
      pump->SetValue("Huge", std::string(CzyValueObject::kLongValueLimit + 1, 'h').c_str(), 0), 0)
      << "what the write-back could not store is refused in memory too";
  // A refused value must not mark the object as changed, or a later write-back would run for
  // nothing.
  EXPECT_EQ(pump->Modified(), 0);
}

// What the store would refuse, memory refuses at the call: both modes answer 0 and change
// nothing, and the good changes made beside it still reach the store at the write-back (a
// change the store refuses would fail every write-back, and the destructor would drop them all).
struct Refusal {
  const char* what;
  // Answers 0 when the write is refused. A plain function pointer takes only lambdas without
  // captures, which is why the long texts below are constants outside them.
  int (*write)(Probe& object);
};

const std::string kLongName(300, 'n');
// Exactly the longest value accepted. One more character is refused, and so is appending "a",
// which also adds a line feed: 156,000 + 1 + 1 = 156,002.
const std::string kFullValue(CzyValueObject::kLongValueLimit, 'f');

const Refusal kRefusals[] = {
    {"a null slot name", [](Probe& o) { return o.SetValue(nullptr, "x", 0); }},
    {"an empty slot name", [](Probe& o) { return o.SetValue("", "x", 0); }},
    {"a slot name with a line feed", [](Probe& o) { return o.SetValue("Bad\nName", "x", 0); }},
    {"a number under a name with a line feed",
     [](Probe& o) { return o.SetValue("Bad\nName", 2.5, "m", 0); }},
    {"a value past 156,000 characters",
     [](Probe& o) { return o.SetValue("Huge", (kFullValue + "h").c_str(), 0); }},
    {"a long value whose chunk names do not fit",
     [](Probe& o) { return o.SetValue(kLongName.c_str(), std::string(7000, 'v').c_str(), 0); }},
    {"an append past 156,000 characters", [](Probe& o) { return o.SetValue("Full", "a", 1); }},
    {"a facet of a slot named with a line feed",
     [](Probe& o) { return o.SetFacet("Bad\nName", "Source", "catalog", 0); }},
    {"a set of slots with a name holding a line feed",
     [](Probe& o) {
       CStrList names;
       // The valid name comes first, so a call that stopped at the bad one would leave "Good"
       // behind. The set must be taken whole or not at all.
       names.Append("Good");
       names.Append("Bad\nName");
       return o.AddSlots(names);
     }},
};

TEST_F(ValueObjectMemoryTest, WhatTheStoreRefusesMemoryRefusesAtTheCall) {
  // Stored once for all the cases; the append case needs this full value in both modes.
  ASSERT_EQ(Probe(db_, "Pump", 0).SetValue("Full", kFullValue.c_str(), 0), 1);
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.what);
    Probe stored(db_, "Pump", 0);
    EXPECT_EQ(refusal.write(stored), 0) << "store mode";

    std::unique_ptr<Probe> pump = InMemory();
    ASSERT_EQ(pump->SetValue("Price", "11", 0), 1);
    CzyString before;
    // The whole pair list is compared as one text, so a change to any slot would show, not just to
    // the one the case names.
    pump->MemoryPairs().GetTextBlob(before);
    EXPECT_EQ(refusal.write(*pump), 0) << "memory mode";
    CzyString after;
    pump->MemoryPairs().GetTextBlob(after);
    EXPECT_STREQ(before.Text(), after.Text()) << "memory is unchanged";
    ASSERT_EQ(pump->UnLoadObject(), 1) << "the good change is written back";
    EXPECT_EQ(Stored("Pump", "Price"), "11");
    EXPECT_EQ(Stored("Pump", "Good"), "<absent>");
    // Not written back here: the copy's destructor does that at the end of the pass. The next case
    // then starts from "10" again, and its "11" is a real change.
    ASSERT_EQ(pump->SetValue("Price", "10", 0), 1);
  }
}

TEST_F(ValueObjectMemoryTest, ADestructorWhoseWriteBackFailsLeavesTheStoreAsItWas) {
  {
    zytest::UpdateLockHolder lock(db_);
    ASSERT_TRUE(lock.holds());
    std::unique_ptr<Probe> pump = InMemory();
    ASSERT_EQ(pump->SetValue("Price", "12", 0), 1);
    // Three kinds of change are pending: a new text, a deletion and a new slot. Each is checked
    // below, so a write-back that got only part of the way would be noticed.
    ASSERT_EQ(pump->DeleteSlots("Notes"), 1);
    ASSERT_EQ(pump->SetValue("Maker", "a", 0), 1);
  }  // the object first, while the lock is held elsewhere
  EXPECT_EQ(Stored("Pump", "Price"), "10");
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 1)), std::string(kChunk, 'n'));
  EXPECT_EQ(Stored("Pump", "Maker"), "<absent>");
}

// A slot that memory holds with an empty text (AddSlots makes one) is found and reads as "",
// as its empty text; in store mode such a slot has no value.
TEST_F(ValueObjectMemoryTest, AnEmptySlotInMemoryIsFoundWithAnEmptyText) {
  std::unique_ptr<Probe> pump = InMemory();
  ASSERT_EQ(pump->AddSlots("Empty"), 1);
  // Filled beforehand so that the empty result proves the call wrote to the buffer.
  char text[CzyValueObject::kValueBufferSize] = "untouched";
  ASSERT_EQ(pump->GetValue("Empty", text), 1);
  EXPECT_STREQ(text, "");
  CzySlot value;
  EXPECT_EQ(pump->GetValue("Empty", value), 1);
  double number = 7;
  EXPECT_EQ(pump->GetValue("Empty", number, nullptr), 0) << "no number";
  EXPECT_EQ(pump->GetValue("Absent", text), 0);
  // No line feed is put in front, unlike an append to a slot that has text: the result is "a", not
  // a blank line and "a".
  ASSERT_EQ(pump->SetValue("Empty", "a", 1), 1);
  EXPECT_EQ(Text(*pump, "Empty"), "a") << "an append to an empty slot is the text alone";
}

}  // namespace
}  // namespace objtest
