// The write-back of memory mode against writers that change the database between the load and
// the write-back: whoever wrote, the store ends as the memory copy, in the memory list's order.
// On a database that nobody changed only the changed names are written; the whole comparison
// and the write of the changes alone leave the same store.
#include <sqlite3.h>

#include <thread>
#include <vector>

#include "objects/zy_odb.h"
#include "tests/objects/value_object_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/file_only.h"
#include "tests/support/lock_holder.h"
#include "tests/support/work_count.h"

namespace objtest {
namespace {

using zytest::Listed;
using zytest::StoreCallsOf;

const int kSlots = 8;

// A probe of "Pump" in memory mode.
class MemoryProbe : public Probe {
 public:
  explicit MemoryProbe(const std::string& db) : Probe(db, "Pump", 0, nullptr, 1) {}

  // The memory pair list as "name=text" items; read through MemoryPairs, it also makes the next
  // write-back compare the whole object.
  std::string Pairs() {
    CStrList names;
    CStrList values;
    MemoryPairs().LoadAllSlots(names, values);
    return JoinedPairs(names, values);
  }

  static std::string JoinedPairs(const CStrList& names, const CStrList& values) {
    std::string joined;
    for (int i = 0; i < names.GetLength(); ++i) {
      const char* text = values.GetTextAt(i);
      joined += std::string(i > 0 ? "|" : "") + names.GetTextAt(i) + "=" + (text ? text : "");
    }
    return joined;
  }
};

// How many of the store calls of work list the whole object.
int Listings(const std::vector<std::string>& work) {
  int count = 0;
  for (const char* listing : {"lo_load_list2", "lo_load_list2_all", "ListSlotTexts"}) {
    count += zytest::CountOf(work, listing);
  }
  return count;
}

// "Pump" with Slot0 .. Slot<count - 1>, each "<text> <i>", in a new file db, closed after.
bool WritePump(const std::string& db, int count, const std::string& text = "value") {
  bool wrote = _zy_ld_22(db.c_str()) && zy_store_begin(db.c_str());
  for (int i = 0; wrote && i < count; ++i) {
    const std::string slot = "Slot" + std::to_string(i);
    wrote = _zy_ld_13(db.c_str(), "Pump", slot.c_str(), (text + " " + std::to_string(i)).c_str());
  }
  return wrote && zy_store_commit(db.c_str()) && _zy_ld_34(db.c_str());
}

class MemoryWriteBackTest : public StoreTest {
 protected:
  static void MakePump(const std::string& db, int count) { ASSERT_TRUE(WritePump(db, count)); }

  // Every stored pair of "Pump" as "name=text" items, in the store's listing order.
  static std::string StoredPairs(const std::string& db) {
    const int opened = !_zy_ld_57(db.c_str()) && _zy_ld_31(db.c_str());
    CStrList* names = nullptr;
    CStrList* values = nullptr;
    std::string joined = "<unlisted>";
    if (lo_load_list2_all(db.c_str(), "Pump", &names, &values)) {
      joined = MemoryProbe::JoinedPairs(*names, *values);
    }
    list2_delete(names);
    list2_delete(values);
    if (opened) _zy_ld_33(db.c_str());
    return joined;
  }

  // Changes of every kind that memory notes: a new text in place, a deletion, a name deleted and
  // set again, new names, a new facet holder, a text set to what it was.
  static void ChangeInMemory(Probe& pump) {
    ASSERT_EQ(pump.SetValue("Slot1", "changed", 0), 1);
    ASSERT_EQ(pump.DeleteSlots("Slot2"), 1);
    ASSERT_EQ(pump.DeleteSlots("Slot3"), 1);
    ASSERT_EQ(pump.SetValue("Fresh", "new", 0), 1);
    ASSERT_EQ(pump.SetValue("Slot3", "again", 0), 1);
    ASSERT_EQ(pump.AddSlots("Empty"), 1);
    ASSERT_EQ(pump.SetFacet("Slot4", "Source", "catalog", 0), 1);
    ASSERT_EQ(pump.SetValue("Slot0", "value 0", 0), 1);
  }
};

// Another writer between the load and the write-back; each answers 0 when it wrote.
struct Meanwhile {
  const char* name;
  int (*write)(const std::string& db);
  bool lists;  // whether the write-back lists the object: not when it writes the changes alone
};

// Writes to names that memory changed, deleted and left alone, and adds one.
int WriteAsAnObjectWould(const std::string& db) {
  Probe other(db, "Pump", 0);
  const int wrote = other.SetValue("Slot1", "theirs", 0) && other.SetValue("Slot2", "theirs", 0) &&
                    other.SetValue("Slot5", "theirs", 0) &&
                    other.SetValue("Outside", "theirs", 0) && other.DeleteSlots("Slot6");
  return wrote ? 0 : 1;
}

const Meanwhile kMeanwhile[] = {
    {"Nobody", [](const std::string&) { return 0; }, false},
    {"AnotherObject", WriteAsAnObjectWould, true},
    {"ADatabaseHandle",
     [](const std::string& db) {
       CzyODB handle(kUser, db.c_str(), 0);
       return handle.SetValue("Pump", "Slot5", "theirs", 0, 0) ? 0 : 1;
     },
     true},
    {"AnotherThread",
     [](const std::string& db) {
       int result = 1;
       std::thread writer([&] { result = WriteAsAnObjectWould(db); });
       writer.join();
       return result;
     },
     true},
    {"AnotherProcess",
     [](const std::string& db) {
       return zytest::RunInChild([&] { return WriteAsAnObjectWould(db); });
     },
     true},
    {"AnotherObjectOfTheFile",
     [](const std::string& db) { return Probe(db, "Other").SetValue("Price", "1", 0) ? 0 : 1; },
     true},
    // A new file under the name, made with the same calls as the first: a new connection
    // counts afresh.
    {"ThisProcessReplacingTheFile",
     [](const std::string& db) {
       return _zy_ld_26(db.c_str()) && WritePump(db, kSlots, "new") ? 0 : 1;
     },
     true},
    {"AnotherProcessReplacingTheFile",
     [](const std::string& db) {
       return zytest::RunInChild(
           [&] { return _zy_ld_26(db.c_str()) && WritePump(db, kSlots, "new") ? 0 : 1; });
     },
     true},
    // What changes nothing leaves the write-back to the changes alone.
    {"ReadersAndAnEmptyTransaction",
     [](const std::string& db) {
       Probe reader(db, "Pump", 0);
       CStrList names;
       char text[CzyValueObject::kValueBufferSize];
       const bool read = reader.GetSlots(names, 0, 1) && reader.GetValue("Slot1", text) &&
                         _zy_ld_32(db.c_str()) && zy_store_begin(db.c_str()) &&
                         zy_store_commit(db.c_str()) && _zy_ld_34(db.c_str());
       return read && zytest::RunInChild(
                          [&] { return Probe(db, "Pump", 0).GetValue("Slot1", text) ? 0 : 1; }) == 0
                  ? 0
                  : 1;
     },
     false},
};

class MeanwhileTest : public MemoryWriteBackTest,
                      public ::testing::WithParamInterface<Meanwhile> {};

TEST_P(MeanwhileTest, TheStoreEndsAsTheMemoryCopy) {
  MakePump(db_, kSlots);
  MemoryProbe pump(db_);
  ASSERT_EQ(pump.InMemory(), 1);
  ChangeInMemory(pump);
  ASSERT_EQ(GetParam().write(db_), 0);
  const auto work = StoreCallsOf([&] { EXPECT_EQ(pump.UnLoadObject(), 1); });
  EXPECT_EQ(Listings(work) > 0, GetParam().lists) << Listed(work);
  EXPECT_EQ(StoredPairs(db_), pump.Pairs());
}

INSTANTIATE_TEST_SUITE_P(Writers, MeanwhileTest, ::testing::ValuesIn(kMeanwhile),
                         ZYTEST_CASE_NAMES(name));

// Two rounds of memory changes on twin databases: on one nobody else writes, on the other a
// write to another object before each write-back makes it compare the whole object. Both must
// leave the same store, long values and names that change places included.
struct Rounds {
  const char* name;
  void (*first)(Probe& pump);
  void (*second)(Probe& pump);
};

const std::string kLong(CzyValueObject::kChunkLength + 500, 'l');

const Rounds kRounds[] = {
    {"PlainChanges",
     [](Probe& p) {
       p.SetValue("Slot1", "a", 0);
       p.DeleteSlots("Slot7");
       p.SetValue("Slot7", "last again", 0);  // behind every name that kept its place
       p.SetValue("New", "n", 0);
     },
     [](Probe& p) {
       p.DeleteSlots("Slot0");
       p.SetValue("Slot0", "moved", 0);
       p.SetValue("New", "m", 1);
       p.DeleteSlots("Slot7");
     }},
    {"NamesDeletedAndSetAgainInAnotherOrder",
     [](Probe& p) {
       for (const char* slot : {"Slot5", "Slot2", "Slot6"}) p.DeleteSlots(slot);
       for (const char* slot : {"Slot6", "Slot2", "Extra", "Slot5"}) p.SetValue(slot, slot, 0);
     },
     [](Probe& p) {
       p.DeleteSlots("Slot2");
       p.SetValue("Slot2", "back", 0);
       p.SetValue("Slot3", "changed", 0);
     }},
    {"LongTextsInPlaceAndMoved",
     [](Probe& p) {
       p.SetValue("Slot2", kLong.c_str(), 0);  // its chunks go last, before what moves after it
       p.DeleteSlots("Slot5");
       p.SetValue("Slot5", "moved", 0);
     },
     [](Probe& p) {
       p.SetValue("Slot2", "short again", 0);
       p.SetValue("Slot4", "x", 0);
     }},
    {"ALoadedLongValueCutShort",
     [](Probe& p) {
       p.SetValue("Notes", "short", 0);  // its loaded chunks go
       p.SetValue("Slot1", "a", 0);
     },
     [](Probe& p) {
       p.DeleteSlots("Notes");
       p.SetValue("Slot1", "b", 0);
     }},
    {"AnEmptySlotOverALoadedLongValue",
     [](Probe& p) { p.AddSlots("Notes"); },  // its write takes the chunks memory still holds
     [](Probe& p) { p.DeleteSlots("Notes"); }},
    {"FacetsAndEmptySlots",
     [](Probe& p) {
       p.SetFacet("Slot1", "Source", "catalog", 0);
       p.SetFacet("Fresh", "Source", "quote", 0);
       p.AddSlots("Empty");
     },
     [](Probe& p) {
       p.DeleteFacet("Slot1", "Source");
       p.SetFacet("Fresh", "Weight", 2.5, "kg", 0);
       p.DeleteSlots("Empty");
     }},
};

class RoundsTest : public MemoryWriteBackTest, public ::testing::WithParamInterface<Rounds> {
 protected:
  // Both databases with the same pump, a long value "Notes" after its plain slots.
  void SetUp() override {
    MemoryWriteBackTest::SetUp();
    for (const std::string& db : {Quiet(), Busy()}) {
      MakePump(db, kSlots);
      ASSERT_EQ(Probe(db, "Pump", 0).SetValue("Notes", kLong.c_str(), 0), 1);
    }
  }
  std::string Quiet() const { return db_; }
  std::string Busy() const { return scratch_.file("twin"); }

  // The round's changes on both, written back; the busy one is changed elsewhere first.
  void Round(MemoryProbe& quiet, MemoryProbe& busy, void (*change)(Probe& pump), int round) {
    change(quiet);
    change(busy);
    ASSERT_EQ(Probe(Busy(), "Other").SetValue("Round", std::to_string(round).c_str(), 0), 1);
    ASSERT_EQ(quiet.UnLoadObject(), 1);
    ASSERT_EQ(busy.UnLoadObject(), 1);
    EXPECT_EQ(StoredPairs(Quiet()), StoredPairs(Busy())) << "round " << round;
  }
};

TEST_P(RoundsTest, TheChangesAloneLeaveTheStoreTheWholeComparisonLeaves) {
  MemoryProbe quiet(Quiet());
  MemoryProbe busy(Busy());
  Round(quiet, busy, GetParam().first, 1);
  Round(quiet, busy, GetParam().second, 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, RoundsTest, ::testing::ValuesIn(kRounds),
                         ZYTEST_CASE_NAMES(name));

TEST_F(MemoryWriteBackTest, AFailedWriteBackThenASecondOneEndAsTheMemoryCopy) {
  ZYTEST_FILE_ONLY(db_, "a commit failed by SQLite's file layer");
  ASSERT_TRUE(zytest::FaultVfs::Install());
  MakePump(db_, kSlots);
  MemoryProbe pump(db_);
  ChangeInMemory(pump);
  {
    zytest::UpdateLockHolder lock(db_);
    ASSERT_TRUE(lock.holds());
    EXPECT_EQ(pump.UnLoadObject(), 0) << "refused before anything was written";
  }
  ASSERT_EQ(WriteAsAnObjectWould(db_), 0);
  ASSERT_EQ(pump.SetValue("Slot7", "later", 0), 1);
  // The commit fails after every statement of the write-back ran.
  zytest::FaultVfs::Arm(zytest::FaultKind::kWrite, 1, SQLITE_IOERR_WRITE);
  EXPECT_EQ(pump.UnLoadObject(), 0);
  EXPECT_TRUE(zytest::FaultVfs::Fired());
  zytest::FaultVfs::Reset();
  EXPECT_EQ(pump.Modified(), 1);
  ASSERT_EQ(pump.UnLoadObject(), 1);
  EXPECT_EQ(StoredPairs(db_), pump.Pairs());
}

TEST_F(MemoryWriteBackTest, ChangesMadeByOtherRoadsStillReachTheStore) {
  MakePump(db_, kSlots);
  {
    MemoryProbe pump(db_);
    ASSERT_EQ(pump.SetValue("Slot1", "noted", 0), 1);
    pump.MemoryPairs().SetValue("Slot2", "straight into the list");
    ASSERT_EQ(pump.UnLoadObject(), 1);
    EXPECT_EQ(StoredPairs(db_), pump.Pairs());
  }
  {
    // A bulk write that fails restores the list as it was, behind memory mode's back.
    MemoryProbe pump(db_);
    ASSERT_EQ(pump.SetValue("Slot3", "noted", 0), 1);
    CStrList names;
    CStrList values;
    names.Append("Slot4");
    values.Append("four");
    names.Append("Bad\nName");
    values.Append("refused");
    ASSERT_EQ(pump.UnLoadAllSlots(names, values, 1), 0);
    ASSERT_EQ(pump.UnLoadObject(), 1);
    EXPECT_EQ(StoredPairs(db_), pump.Pairs());
  }
  {
    // A copy made with the changes writes them back as its own; the original, written back
    // after it, finds the database changed.
    MemoryProbe pump(db_);
    ASSERT_EQ(pump.SetValue("Slot5", "original", 0), 1);
    MemoryProbe copy(pump);
    ASSERT_EQ(copy.SetValue("Slot6", "copy", 0), 1);
    ASSERT_EQ(copy.UnLoadObject(), 1);
    EXPECT_EQ(StoredPairs(db_), copy.Pairs());
    ASSERT_EQ(pump.UnLoadObject(), 1);
    EXPECT_EQ(StoredPairs(db_), pump.Pairs());
  }
}

TEST_F(MemoryWriteBackTest, AWriteBackThatACallersRollbackUndoesIsWrittenAgain) {
  MakePump(db_, kSlots);
  ASSERT_TRUE(_zy_ld_32(db_.c_str()));
  MemoryProbe pump(db_);
  ASSERT_EQ(pump.SetValue("Slot1", "first", 0), 1);
  ASSERT_TRUE(zy_store_begin(db_.c_str()));
  ASSERT_EQ(pump.UnLoadObject(), 1) << "joins the caller's transaction";
  ASSERT_TRUE(zy_store_rollback(db_.c_str()));
  ASSERT_EQ(pump.SetValue("Slot2", "second", 0), 1);
  ASSERT_EQ(pump.UnLoadObject(), 1);
  EXPECT_EQ(StoredPairs(db_), pump.Pairs());
  ASSERT_TRUE(_zy_ld_33(db_.c_str()));
}

// The statements of a write-back of changed slots of a pump with count slots.
std::vector<std::string> WriteBackWork(const std::string& db, int count, int changed) {
  MemoryProbe pump(db);
  for (int i = 0; i < changed; ++i) {
    const std::string slot = "Slot" + std::to_string(i * 7);
    EXPECT_EQ(pump.SetValue(slot.c_str(), "changed", 0), 1);
  }
  EXPECT_EQ(pump.SetValue("Fresh", "new", 0), 1);
  EXPECT_EQ(pump.DeleteSlots(("Slot" + std::to_string(count - 1)).c_str()), 1);
  return StoreCallsOf([&] { EXPECT_EQ(pump.UnLoadObject(), 1); });
}

TEST_F(MemoryWriteBackTest, AWriteBackOfChangesCostsTheChangesNotTheSlots) {
  const std::string small = scratch_.file("small");
  MakePump(small, 1000);
  MakePump(db_, 10000);
  const int changed = 10;
  const auto few = WriteBackWork(small, 1000, changed);
  const auto many = WriteBackWork(db_, 10000, changed);
  EXPECT_EQ(Listed(few), Listed(many));
  EXPECT_EQ(Listings(many), 0) << Listed(many);
  // Each change costs a few calls; the transaction and the counter a few more.
  EXPECT_LE(many.size(), static_cast<size_t>(3 * (changed + 2) + 4)) << Listed(many);

  const auto load = StoreCallsOf([&] {
    MemoryProbe pump(db_);
    EXPECT_EQ(pump.InMemory(), 1);
  });
  EXPECT_EQ(Listings(load), 1) << "the load lists the object once";
}

}  // namespace
}  // namespace objtest
