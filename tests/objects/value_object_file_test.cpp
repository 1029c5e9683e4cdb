// File handling of value objects: who opens the database file, who closes it, and when the
// object refuses to write.
#include "tests/objects/value_object_fixture.h"
#include "tests/support/lock_holder.h"

namespace objtest {
namespace {

// Every test starts from a stored "Pump" whose Price is "10" and a closed file. The tests drive
// SetValue, GetValue, OpenFile and CloseFile through Probe objects and ask _zy_ld_57 whether the
// file is open, 1 for open and 0 for closed. That state is shared by the objects on the same db_,
// while WasOpened belongs to the object whose OpenFile did the opening.
class ValueObjectFileTest : public StoreTest {
 protected:
  // The base SetUp comes first because the seed needs db_. The seed is gone when SetUp returns, so
  // the tests pass create 0 and find the object in the store.
  void SetUp() override {
    StoreTest::SetUp();
    Probe seed(db_, "Pump");
    ASSERT_TRUE(seed.IsValid());
    ASSERT_EQ(seed.SetValue("Price", "10", 0), 1);
    ASSERT_EQ(_zy_ld_57(db_.c_str()), 0) << "the bracket must close what it opened";
  }

  std::string Read(Probe& object, const char* slot) {
    char buffer[CzyValueObject::kValueBufferSize] = "<none>";
    object.GetValue(slot, buffer);
    return buffer;
  }
};

TEST_F(ValueObjectFileTest, ClosedFileIsOpenedForTheOneCall) {
  Probe pump(db_, "Pump", 0);
  EXPECT_EQ(pump.IsOpen(), 0);
  EXPECT_EQ(pump.SetValue("Price", "11", 0), 1);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  EXPECT_EQ(Read(pump, "Price"), "11");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
}

TEST_F(ValueObjectFileTest, FileOpenedByTheApplicationStaysOpenAcrossCalls) {
  Probe pump(db_, "Pump", 0);
  // A non-zero result means that this call did the opening. A later 0 is therefore no error by
  // itself, since the file may be open already.
  EXPECT_NE(pump.OpenFile(), 0);
  EXPECT_EQ(pump.WasOpened(), 1);
  EXPECT_EQ(pump.OpenFile(), 0) << "a second open does nothing";
  EXPECT_EQ(pump.SetValue("Price", "12", 0), 1);
  EXPECT_EQ(Read(pump, "Price"), "12");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 1);
  EXPECT_NE(pump.CloseFile(0, 0), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  EXPECT_EQ(pump.IsOpen(), 0);
  EXPECT_EQ(pump.CloseFile(0, 0), 0) << "nothing left to close";
}

TEST_F(ValueObjectFileTest, FileOpenedByAnotherObjectIsUsedAndLeftOpen) {
  Probe opener(db_, "Pump", 0);
  Probe pump(db_, "Pump", 0);
  ASSERT_NE(opener.OpenFile(), 0);
  EXPECT_EQ(pump.IsOpen(), 1);
  EXPECT_EQ(pump.OpenFile(), 0);
  EXPECT_EQ(pump.SetValue("Price", "13", 0), 1);
  EXPECT_EQ(Read(pump, "Price"), "13");
  EXPECT_EQ(pump.CloseFile(1, 0), 0) << "only the opener closes without force";
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 1);
  // The second argument forces the close, even though opener made the open and still exists.
  EXPECT_NE(pump.CloseFile(1, 1), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
}

TEST_F(ValueObjectFileTest, FileOpenedDirectlyThroughTheStoreIsLeftOpen) {
  // Opened below the objects, so no Probe counts as the opener.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  Probe pump(db_, "Pump", 0);
  EXPECT_EQ(pump.SetValue("Price", "14", 0), 1);
  EXPECT_EQ(Read(pump, "Price"), "14");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 1);
}

TEST_F(ValueObjectFileTest, ReadOnlyWhileAnotherProcessHoldsTheUpdateLock) {
  // Taken before OpenFile, because the open finds out whether it can write, and held to the end of
  // the test, so the last SetValue meets it too.
  zytest::UpdateLockHolder holder(db_);
  ASSERT_TRUE(holder.holds()) << "the child did not take the lock";

  Probe pump(db_, "Pump", 0);
  ASSERT_TRUE(pump.IsValid());
  EXPECT_NE(pump.OpenFile(), 0);
  // The open succeeded although writing is impossible, so its result alone does not tell a caller
  // that it may write.
  EXPECT_EQ(pump.ReadOnly(), 1);
  EXPECT_EQ(pump.CanGetValue(), 1);
  EXPECT_EQ(pump.CanSetValue(), 0);
  EXPECT_EQ(pump.SetValue("Price", "20", 0), 0);
  EXPECT_EQ(pump.SetValue("Price", 20.0, "EUR", 0), 0);
  EXPECT_EQ(Read(pump, "Price"), "10");
  EXPECT_NE(pump.CloseFile(1, 0), 0);
  // The read-only flag goes with the close while the lock is still held. CanSetValue of 1 is thus
  // no promise that a write succeeds.
  EXPECT_EQ(pump.ReadOnly(), 0);
  EXPECT_EQ(pump.CanSetValue(), 1);

  // Closed again: the call opens the file read-only for itself and the store refuses the
  // write, which the result says.
  EXPECT_EQ(pump.SetValue("Price", "30", 0), 0);
  EXPECT_EQ(pump.IsOpen(), 0);
  EXPECT_EQ(Stored("Pump", "Price"), "10");
}

TEST_F(ValueObjectFileTest, ObjectWithoutFileNameOpensNothing) {
  Probe pump(db_, "Pump", 0);
  pump.SetFn(nullptr);
  EXPECT_EQ(pump.OpenFile(), 0);
  EXPECT_EQ(pump.IsOpen(), 0);
  EXPECT_EQ(pump.SetValue("Price", "1", 0), 0);

  Probe missing(scratch_.file("missing"), "Pump", 0);
  EXPECT_EQ(missing.OpenFile(), 0) << "neither open succeeds";
  EXPECT_EQ(missing.WasOpened(), 0);
  EXPECT_EQ(missing.ReadOnly(), 0);
  EXPECT_EQ(missing.IsOpen(), 0);
}

TEST_F(ValueObjectFileTest, CopyKeepsFlagsAndNames) {
  Probe pump(db_, "Pump", 0);
  ASSERT_NE(pump.OpenFile(), 0);
  Probe copy(pump);
  EXPECT_STREQ(copy.ObjectName(), "Pump");
  // The flag is copied, so both objects now count as the opener; one close through pump is enough.
  EXPECT_EQ(copy.WasOpened(), 1);
  EXPECT_EQ(copy.IsOpen(), 1);
  EXPECT_NE(pump.CloseFile(0, 0), 0);
}

TEST_F(ValueObjectFileTest, LockAndCommitDoNothingAtThisLevel) {
  Probe pump(db_, "Pump", 0);
  EXPECT_EQ(pump.Commit(), 0);
  EXPECT_EQ(pump.Lock(), 0);
  EXPECT_EQ(pump.UnLock(), 0);
  EXPECT_EQ(pump.IsLocked(), 0);
}

}  // namespace
}  // namespace objtest
