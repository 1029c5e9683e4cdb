// Writes the store refuses or fails: every writing operation of a value object answers 0 and
// leaves the stored object as it was, whether the file is open read-only in this process, held
// for update by another process, gone from under an open database, or on a full disk. Nothing
// to do (an absent name to delete) is no failure.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/file_only.h"
#include "tests/support/lock_holder.h"
#include "zybase.h"

namespace objtest {
namespace {

const std::string kLongText(3 * CzyValueObject::kChunkLength + 11, 'L');

// One writing operation on the object Pump, as an application calls it.
struct Write {
  const char* name;
  std::function<int(Probe&)> run;
};

std::vector<Write> Writes() {
  return {
      {"short text", [](Probe& p) { return p.SetValue("Price", "20", 0); }},
      {"long text", [](Probe& p) { return p.SetValue("Price", kLongText.c_str(), 0); }},
      {"number", [](Probe& p) { return p.SetValue("Price", 20.0, "EUR", 0); }},
      {"append", [](Probe& p) { return p.SetValue("Price", "more", 1); }},
      {"list",
       [](Probe& p) {
         CStrList items;
         items.Append("a");
         items.Append("b");
         return p.SetValue("Price", items, 0);
       }},
      {"slot value",
       [](Probe& p) {
         CzySlot value("twenty", ZY_SLOT_TEXT);
         return p.SetValue("Price", value, 0);
       }},
      {"add slots", [](Probe& p) { return p.AddSlots("New\nOther"); }},
      {"delete slots", [](Probe& p) { return p.DeleteSlots("Price\nNotes"); }},
      {"delete all slots", [](Probe& p) { return p.DeleteSlots(); }},
      {"delete attribute", [](Probe& p) { return p.DeleteAttribute("Notes"); }},
      {"first facet", [](Probe& p) { return p.SetFacet("Weight", "Source", "catalog", 0); }},
      {"further facet",
       [](Probe& p) { return p.SetFacet("Price", "Checked", 1, ZY_FACET_BOOL, 0); }},
      {"delete facet", [](Probe& p) { return p.DeleteFacet("Price", "Source"); }},
  };
}

class StoreRefusalTest : public PumpTest {
 protected:
  void SetUp() override {
    PumpTest::SetUp();
    ASSERT_EQ(pump_->SetValue("Price", "10", 0), 1);
    ASSERT_EQ(pump_->SetValue("Notes", kLongText.c_str(), 0), 1);
    ASSERT_EQ(pump_->SetFacet("Price", "Source", "quote", 0), 1);
    before_ = Snapshot();
  }

  // Every slot of Pump with its stored text, in order.
  std::string Snapshot() {
    int opened = !_zy_ld_57(db_.c_str()) && _zy_ld_31(db_.c_str());
    CStrList* names = nullptr;
    CStrList* values = nullptr;
    std::string all = lo_load_list2_all(db_.c_str(), "Pump", &names, &values) ? "" : "<failed>";
    for (int i = 0; names != nullptr && i < names->GetLength(); ++i) {
      all += std::string(names->GetTextAt(i)) + "=" + values->GetTextAt(i) + ";";
    }
    list2_delete(names);
    list2_delete(values);
    if (opened) _zy_ld_33(db_.c_str());
    return all;
  }

  // Runs every write on a fresh Pump object and expects each refused with the object as it was.
  void ExpectEveryWriteRefused() {
    for (const Write& write : Writes()) {
      SCOPED_TRACE(write.name);
      Probe pump(db_, "Pump", 0);
      ASSERT_TRUE(pump.IsValid());
      EXPECT_EQ(write.run(pump), 0);
      EXPECT_EQ(Snapshot(), before_);
    }
  }

  std::string before_;
};

TEST_F(StoreRefusalTest, EveryWriteSucceedsOnAWritableFile) {
  // The same table against a file that takes writes: each one reports 1 and changes something.
  for (const Write& write : Writes()) {
    SCOPED_TRACE(write.name);
    Probe pump(db_, "Pump", 0);
    EXPECT_EQ(write.run(pump), 1);
    EXPECT_NE(Snapshot(), before_);
    ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
    ASSERT_NE(_zy_ld_25(db_.c_str(), "Pump"), 0);
    ASSERT_NE(_zy_ld_33(db_.c_str()), 0);
    Probe seed(db_, "Pump");
    seed.SetValue("Price", "10", 0);
    seed.SetValue("Notes", kLongText.c_str(), 0);
    seed.SetFacet("Price", "Source", "quote", 0);
    ASSERT_EQ(Snapshot(), before_);
  }
}

TEST_F(StoreRefusalTest, AFileTheApplicationOpenedReadOnlyRefusesEveryWrite) {
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  ExpectEveryWriteRefused();
}

TEST_F(StoreRefusalTest, AFileAnotherProcessHoldsForUpdateRefusesEveryWrite) {
  zytest::UpdateLockHolder holder(db_);
  ASSERT_TRUE(holder.holds());
  ExpectEveryWriteRefused();
}

TEST_F(StoreRefusalTest, AFileDeletedUnderTheOpenDatabaseRefusesWrites) {
  ZYTEST_FILE_ONLY(db_, "its file removed behind the store's back");
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_EQ(unlink((db_ + ".obx").c_str()), 0);
  for (const Write& write : Writes()) {
    SCOPED_TRACE(write.name);
    Probe pump(db_, "Pump", 0);
    EXPECT_EQ(write.run(pump), 0);
  }
}

TEST_F(StoreRefusalTest, AFullDiskRefusesWritesThatDoNotFitAndKeepsTheOldValues) {
  ZYTEST_FILE_ONLY(db_, "a file size limit (a server's disk is the server's)");
  const std::string big(100000, 'B');
  const std::vector<Write> large = {
      {"long text", [&](Probe& p) { return p.SetValue("Price", big.c_str(), 0); }},
      {"facet", [&](Probe& p) { return p.SetFacet("Weight", "Datasheet", big.c_str(), 0); }},
      {"add slots", [&](Probe& p) {
         CStrList names;
         for (int i = 0; i < 3000; ++i) names.Append(("Slot number " + std::to_string(i)).c_str());
         return p.AddSlots(names);
       }}};
  // The save step empties the log, so that every write of the child has to grow it.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_34(db_.c_str()), 0);
  const std::string db = db_;
  int reportedDone = zytest::RunInChild([&] {
    // Files may not grow past 48 KiB (the log's shared-memory index needs 32): a write past
    // that fails with EFBIG, as it would on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = 48 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    int done = 0;
    for (const Write& write : large) {
      Probe pump(db, "Pump", 0);
      pump.OpenFile();
      if (write.run(pump) != 0) ++done;
    }
    return done;
  });
  EXPECT_EQ(reportedDone, 0) << "writes that did not land were reported as done";
  EXPECT_EQ(Snapshot(), before_);
}

TEST_F(StoreRefusalTest, NothingToDeleteIsNoFailure) {
  Probe pump(db_, "Pump", 0);
  EXPECT_EQ(pump.DeleteSlots("Absent"), 1);
  EXPECT_EQ(pump.DeleteAttribute("Absent"), 1);
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(pump.DeleteSlots("Absent\nNotes\n\nGone\n"), 1) << "empty lines name nothing";
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 1)), "<absent>");
  EXPECT_EQ(Stored("Pump", "Price"), "10");
}

// Nothing to do is no failure where no write can be made either: the set answers 1 before it
// asks for a writable transaction.
TEST_F(StoreRefusalTest, NothingToDoSucceedsOnAFileThatTakesNoWrites) {
  for (bool readOnlyHere : {true, false}) {
    SCOPED_TRACE(readOnlyHere ? "open read-only here" : "held for update elsewhere");
    std::unique_ptr<zytest::UpdateLockHolder> holder;
    if (readOnlyHere) {
      ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
    } else {
      holder.reset(new zytest::UpdateLockHolder(db_));
      ASSERT_TRUE(holder->holds());
    }
    Probe pump(db_, "Pump", 0);
    CStrList none;
    EXPECT_EQ(pump.DeleteSlots(none), 1);
    EXPECT_EQ(pump.AddSlots(none), 1);
    EXPECT_EQ(pump.DeleteSlots("Absent\n\nGone"), 1);
    EXPECT_EQ(pump.DeleteAttribute("Absent"), 1);
    EXPECT_EQ(pump.AddSlots("Price\n"), 1) << "a present slot needs no adding";
    EXPECT_EQ(pump.DeleteSlots("Absent\nPrice"), 0);
    EXPECT_EQ(pump.AddSlots("Price\nNew"), 0);
    EXPECT_EQ(Snapshot(), before_);
    if (readOnlyHere) {
      ASSERT_NE(_zy_ld_33(db_.c_str()), 0);
    }
  }
}

// Parents that cannot be written on a file open read-only leave the object as it is stored;
// where the write could have been made and failed, the object is not what was asked for.
TEST_F(StoreRefusalTest, AnObjectTheStoreCannotMakeIsNeitherValidNorHandedOut) {
  {
    zytest::UpdateLockHolder holder(db_);
    ASSERT_TRUE(holder.holds());
    Probe withParents(db_, "Pump", 1, "Base");
    EXPECT_FALSE(withParents.IsValid()) << "the parents asked for were not written";
  }
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  Probe made(db_, "Valve", 1);
  EXPECT_FALSE(made.IsValid());
  Probe withParents(db_, "Pump", 1, "Base");
  EXPECT_TRUE(withParents.IsValid()) << "read-only: the object stands as it is stored";
  EXPECT_EQ(Snapshot(), before_);
  CzySysODB handle(kUser, db_.c_str(), 0);
  ASSERT_TRUE(handle.IsValid());
  ASSERT_NE(handle.Open(1), 0);
  std::unique_ptr<CzySysGenericObject> object(handle.InstantiateObject("Valve", 1, ""));
  EXPECT_EQ(object, nullptr) << "a valid-marked object for an object that does not exist";
  ASSERT_NE(handle.Close(0), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0);
  EXPECT_EQ(_zy_ld_27(db_.c_str(), "Valve"), 0);
}

}  // namespace
}  // namespace objtest
