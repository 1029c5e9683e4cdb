// Bulk load and write of all slots and facets against real database files: holders fold into
// the facet list and chunks into their slot's value, loads through parents carry the "Loc"
// mark, and a bulk write is all or nothing, also for a writer killed half-way.
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/lock_holder.h"

namespace objtest {
namespace {

// The tests store small objects, run the bulk calls over them and check the outcome from two
// sides: the lists that a load returns, and the raw slots that Stored reads from the file. The
// lists go by position, so the name, value and facet text at one index belong to the same slot.
// MakeSlots gives several tests the same starting object, and Load wraps the load with its check.
// Tests in which another process works on the file let go of pump_ first and look at the result
// through a new object.
const char kBHolder[] = "__$$_SLOT_B_FACET__";
// Two full pieces of 6000 characters and a rest of 17, so the value is stored as three chunks and
// the last one is short.
const std::string kLong(6000 * 2 + 17, 'c');

class ValueObjectBulkTest : public PumpTest {
 protected:
  // Pump: A = 1, B = "bee" with facet F, C a long value.
  void MakeSlots() {
    ASSERT_EQ(pump_->SetValue("A", "1", 0), 1);
    ASSERT_EQ(pump_->SetValue("B", "bee", 0), 1);
    ASSERT_EQ(pump_->SetFacet("B", "F", "eff", 0), 1);
    ASSERT_EQ(pump_->SetValue("C", kLong.c_str(), 0), 1);
  }

  // A slot without facets still has an entry in facets, an empty text, which keeps the three lists
  // in step.
  struct Loaded {
    CStrList names, values, facets;
  };
  // Uses EXPECT because gtest's fatal assertions need a function that returns void; after a failed
  // load the caller goes on with whatever the lists hold.
  static Loaded Load(CzyValueObject& object, ZY_SLOT_TYPE type = ZY_SLOT_NONE) {
    Loaded loaded;
    EXPECT_EQ(object.LoadAllSlots(loaded.names, loaded.values, loaded.facets, 0, type), 1);
    return loaded;
  }
};

TEST_F(ValueObjectBulkTest, LoadFoldsHoldersIntoFacetsAndChunksIntoValues) {
  MakeSlots();
  // The same expectations run with memory mode off and on, so the two modes cannot differ in what
  // they list.
  for (int inMemory : {0, 1}) {
    Probe pump(db_, "Pump", 0, nullptr, inMemory);
    ASSERT_EQ(pump.InMemory(), inMemory);
    Loaded loaded = Load(pump);
    EXPECT_EQ(Joined(loaded.names), "A|B|C") << "memory " << inMemory;
    ASSERT_EQ(loaded.values.GetLength(), 3);
    EXPECT_STREQ(loaded.values.GetTextAt(0), "1");
    EXPECT_STREQ(loaded.values.GetTextAt(1), "bee");
    EXPECT_EQ(std::string(loaded.values.GetTextAt(2)), kLong);
    // The empty texts of A and C show as the leading and the trailing bar; only B, in the middle,
    // has a facet.
    EXPECT_EQ(Joined(loaded.facets), "|F#@!@#_$_F_TYPE__Teff|");

    CStrList names, values;
    ASSERT_EQ(pump.LoadAllSlots(names, values, 0, ZY_SLOT_NONE), 1);
    EXPECT_EQ(Joined(names), "A|B|C") << "without a facet list the holders are dropped";
  }
}

TEST_F(ValueObjectBulkTest, TypedLoadKeepsOnlyThatTypeAndEmptiesTheLists) {
  MakeSlots();
  ASSERT_EQ(pump_->SetValue("D", 2.5, "m", 0), 1);
  Loaded loaded;
  // A load that appended instead of starting afresh would give "stale|D" below.
  loaded.names.Append("stale");
  ASSERT_EQ(pump_->LoadAllSlots(loaded.names, loaded.values, loaded.facets, 0, ZY_SLOT_NUMBER), 1);
  EXPECT_EQ(Joined(loaded.names), "D") << "one-line texts read as texts; holders as texts too";
  EXPECT_EQ(Joined(loaded.values), "2.500000\nm") << "a typed value in its text form";
  EXPECT_EQ(Joined(loaded.facets), "");
}

TEST_F(ValueObjectBulkTest, AHolderWithoutItsSlotAddsTheSlotWithAnEmptyValue) {
  MakeSlots();
  CStrList gone;
  gone.Append("B");
  // Takes away B's value but not its holder, which stays behind with the facet text.
  ASSERT_EQ(pump_->DeleteSlots(gone), 1);
  Loaded loaded = Load(*pump_);
  // B was stored before C, yet it comes last: a slot known only by its holder is added after the
  // slots that have a value.
  EXPECT_EQ(Joined(loaded.names), "A|C|B");
  EXPECT_EQ(loaded.values.GetLength(), 3);
  EXPECT_STREQ(loaded.values.GetTextAt(2), "");
  EXPECT_STREQ(loaded.facets.GetTextAt(2), "F#@!@#_$_F_TYPE__Teff");
}

TEST_F(ValueObjectBulkTest, UnloadWithClearReplacesTheObjectWithoutClearWritesOver) {
  MakeSlots();
  CStrList names, values;
  names.Append("A");
  values.Append("one");
  names.Append("Long");
  values.Append(kLong.c_str());

  // The last argument is the clear flag; with 0 the call writes A and Long and leaves B, its
  // holder and C alone.
  ASSERT_EQ(pump_->UnLoadAllSlots(names, values, 0), 1);
  EXPECT_EQ(Joined(Load(*pump_).names), "A|B|C|Long") << "other slots stay";
  EXPECT_EQ(Stored("Pump", "A"), "one");

  ASSERT_EQ(pump_->UnLoadAllSlots(names, values, 1), 1);
  Loaded loaded = Load(*pump_);
  EXPECT_EQ(Joined(loaded.names), "A|Long") << "holders go with clear too";
  EXPECT_EQ(Stored("Pump", kBHolder), "<absent>");
  EXPECT_EQ(Stored("Pump", Chunk("Long", 3)), std::string(17, 'c')) << "split as written";
  EXPECT_EQ(std::string(loaded.values.GetTextAt(1)), kLong);
}

TEST_F(ValueObjectBulkTest, FacetTextsMergeIntoTheHolderOrReplaceIt) {
  ASSERT_EQ(pump_->SetFacet("B", "X", "old", 0), 1);
  ASSERT_EQ(pump_->SetFacet("B", "Y", "kept", 0), 1);
  CStrList names, values, facets;
  names.Append("B");
  values.Append("bee");
  facets.Append("X#@!@#_$_F_TYPE__Tnew");

  // The last two arguments are clear and merge. X is in both texts, so it takes the new value in
  // its old place; Y is only in the holder and stays.
  ASSERT_EQ(pump_->UnLoadAllSlots(names, values, facets, 0, 1), 1);
  EXPECT_EQ(Stored("Pump", kBHolder), "X#@!@#_$_F_TYPE__Tnew#$!$#Y#@!@#_$_F_TYPE__Tkept");
  // Without merge the given text becomes the whole holder, so Y is gone.
  ASSERT_EQ(pump_->UnLoadAllSlots(names, values, facets, 0, 0), 1);
  EXPECT_EQ(Stored("Pump", kBHolder), "X#@!@#_$_F_TYPE__Tnew");
}

TEST_F(ValueObjectBulkTest, AllFacetsLoadAndReplace) {
  MakeSlots();
  for (int inMemory : {0, 1}) {
    Probe pump(db_, "Pump", 0, nullptr, inMemory);
    CStrList names, facets;
    ASSERT_EQ(pump.LoadAllFacets(names, facets, 0), 1);
    // Slots without a holder are listed too, with an empty text, so the names match those of a
    // slot load.
    EXPECT_EQ(Joined(names), "A|B|C") << "memory " << inMemory;
    EXPECT_EQ(Joined(facets), "|F#@!@#_$_F_TYPE__Teff|");
  }

  // Replace: A gets facets, B's holder goes because B is given none.
  CStrList given, texts;
  given.Append("A");
  texts.Append("G#@!@#_$_F_TYPE__I7");
  given.Append("B");
  texts.Append("");
  ASSERT_EQ(pump_->UnLoadAllFacets(given, texts, 1), 1);
  EXPECT_EQ(Stored("Pump", "__$$_SLOT_A_FACET__"), "G#@!@#_$_F_TYPE__I7");
  EXPECT_EQ(Stored("Pump", kBHolder), "<absent>");
  EXPECT_EQ(Stored("Pump", "B"), "bee");

  // Without replace the texts merge.
  texts.Delete("G#@!@#_$_F_TYPE__I7");
  CStrList merge, mergeTexts;
  merge.Append("A");
  mergeTexts.Append("H#@!@#_$_F_TYPE__B1");
  ASSERT_EQ(pump_->UnLoadAllFacets(merge, mergeTexts, 0), 1);
  // H is new to this holder, so the merge puts it behind G with "#$!$#" between the two.
  EXPECT_EQ(Stored("Pump", "__$$_SLOT_A_FACET__"), "G#@!@#_$_F_TYPE__I7#$!$#H#@!@#_$_F_TYPE__B1");
}

TEST_F(ValueObjectBulkTest, LoadWithInheritanceListsParentSlotsWithTheirFacetsAndTheMark) {
  Probe base(db_, "Base");
  ASSERT_EQ(base.SetValue("Flow", "120", 0), 1);
  ASSERT_EQ(base.SetFacet("Flow", "Source", "catalog", 0), 1);
  ASSERT_EQ(base.SetValue("Maker", "Acme", 0), 1);
  Probe pump(db_, "Child", 1, "Base");
  ASSERT_EQ(pump.SetValue("Maker", "Own", 0), 1);
  ASSERT_EQ(pump.SetValue("Size", "M", 0), 1);

  CStrList names, values, facets;
  ASSERT_EQ(pump.LoadAllSlotsWithInheritance(names, values, facets, 1, 0, ZY_SLOT_NONE), 1);
  // The parent's name is itself kept in the slot "type", which therefore lists first. The object's
  // own slots follow, then what only Base has. Maker is in both, so it appears once, with "Own"
  // and not "Acme".
  EXPECT_EQ(Joined(names), "type|Maker|Size|Flow");
  EXPECT_EQ(Joined(values), "Base|Own|M|120");
  int flow = -1;
  ASSERT_TRUE(names.GetIndex("Flow", flow));
  // The text is taken apart instead of compared whole, so the test does not depend on where "Loc"
  // stands among the facets.
  CzyStrListPair dictionary;
  dictionary.SetDelimiters("#@!@#", "#$!$#");
  dictionary.AddTextBlob(facets.GetTextAt(flow));
  CzyString text;
  EXPECT_TRUE(dictionary.GetValue("Source", text));
  EXPECT_STREQ(text.Text(), "_$_F_TYPE__Tcatalog") << "the parent's facets come along";
  EXPECT_TRUE(dictionary.GetValue("Loc", text));
  EXPECT_STREQ(text.Text(), "_$_F_TYPE__I2003");
  int maker = -1;
  ASSERT_TRUE(names.GetIndex("Maker", maker));
  EXPECT_STREQ(facets.GetTextAt(maker), "") << "the object's own slot has no mark";

  // The fourth argument asks for the mark. The index flow from the first load is used again, which
  // holds because both loads list the slots in the same order.
  ASSERT_EQ(pump.LoadAllSlotsWithInheritance(names, values, facets, 0, 0, ZY_SLOT_NONE), 1);
  EXPECT_STREQ(facets.GetTextAt(flow), "Source#@!@#_$_F_TYPE__Tcatalog") << "no mark asked";
}

TEST_F(ValueObjectBulkTest, InvalidObjectsAndMissingListsAreRefused) {
  Probe missing(db_, "Missing", 0);
  CStrList names, values, facets;
  EXPECT_EQ(missing.LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE), 0);
  EXPECT_EQ(missing.UnLoadAllSlots(names, values, 1), 0);
  EXPECT_EQ(missing.LoadAllFacets(names, facets, 0), 0);
  EXPECT_EQ(missing.LoadAllSlotsWithInheritance(names, values, facets, 1, 0, ZY_SLOT_NONE), 0);
  EXPECT_EQ(_zy_ld_27(db_.c_str(), "Missing"), 0);
}

TEST_F(ValueObjectBulkTest, AReadOnlyDatabaseRefusesTheWholeWriteAndKeepsTheObject) {
  MakeSlots();
  pump_.reset();
  zytest::UpdateLockHolder lock(db_);
  ASSERT_TRUE(lock.holds());
  Probe pump(db_, "Pump", 0);
  ASSERT_NE(pump.OpenFile(), 0);
  ASSERT_EQ(pump.ReadOnly(), 1);
  CStrList names, values;
  names.Append("A");
  values.Append("new");
  // Clear is asked for as well: a refusal that came only after the clearing would lose B, and the
  // last check would show it.
  EXPECT_EQ(pump.UnLoadAllSlots(names, values, 1), 0);
  pump.CloseFile(0, 0);
  EXPECT_EQ(Stored("Pump", "A"), "1");
  EXPECT_EQ(Stored("Pump", "B"), "bee");
}

// A child writes one of two whole objects again and again and is killed at a random moment:
// the store holds one of the two, never a mix and never less.
TEST_F(ValueObjectBulkTest, KilledBulkWriterLeavesTheOldObjectOrTheNewOne) {
  const int kSlots = 200;
  CStrList names, first, second;
  for (int i = 0; i < kSlots; ++i) {
    names.Append(("S" + std::to_string(i)).c_str());
    first.Append(("first " + std::to_string(i)).c_str());
    second.Append(("second " + std::to_string(i)).c_str());
  }
  // The file starts with one of the two whole objects, so a writer killed before its first write
  // is done passes too.
  ASSERT_EQ(pump_->UnLoadAllSlots(names, first, 1), 1);
  pump_.reset();
  const std::string db = db_;
  for (int inMemory : {0, 1}) {
    for (int round = 0; round < 6; ++round) {
      zytest::Child writer([&] {
        for (int n = 0;; ++n) {
          CStrList& values = n % 2 ? first : second;
          if (inMemory) {
            // The write-back of memory mode, at the end of each object's life.
            Probe pump(db, "Pump", 0, nullptr, 1);
            for (int i = 0; i < kSlots; ++i) {
              pump.SetValue(names.GetTextAt(i), values.GetTextAt(i), 0);
            }
          } else {
            Probe pump(db, "Pump", 0);
            pump.UnLoadAllSlots(names, values, 1);
          }
        }
        return 0;
      });
      // The wait grows from 15 to 70 milliseconds over the rounds, so the kill lands at different
      // points of the writer's work.
      std::this_thread::sleep_for(std::chrono::milliseconds(15 + 11 * round));
      writer.Kill(SIGKILL);
      // A child ended by a signal answers the negative signal number; another result would mean
      // that the writer stopped by itself and the round tested nothing.
      ASSERT_EQ(writer.Wait(), -SIGKILL);

      Probe pump(db_, "Pump", 0);
      CStrList loadedNames, values;
      ASSERT_EQ(pump.LoadAllSlots(loadedNames, values, 0, ZY_SLOT_NONE), 1);
      // One value of the other set or one missing slot makes the joined text differ from both
      // candidates.
      const std::string got = Joined(values);
      EXPECT_TRUE(got == Joined(first) || got == Joined(second))
          << "memory " << inMemory << " round " << round << ": " << loadedNames.GetLength()
          << " slots, a mix or a loss";
    }
  }
}

}  // namespace
}  // namespace objtest
