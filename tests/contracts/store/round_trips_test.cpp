// What the store's calls cost on a server: one round trip each for reads, writes, listings and
// inherited reads, also on a database opened for one call, whose writes take the update lock in
// their own transaction. On a database file nothing is counted; the behaviours around the counts
// (a lock held elsewhere, a database made again under the open) hold for both engines.
#include <functional>
#include <string>
#include <vector>

#include "contracts/store/slot_probe.h"
#include "tests/contracts/store/fixture.h"
#include "tests/support/file_only.h"
#include "tests/support/lock_holder.h"
#include "tests/support/work_count.h"

namespace zytest {
namespace {

class StoreRoundTripsTest : public StoreInheritTest {
 protected:
  void ExpectTrips(const char* what, int trips, const std::function<void()>& work) {
    ExpectRoundTrips(db_, trips, work, what);
  }
  // Another process deletes the database and makes it again, empty.
  void Remake() {
    Child remaker([&] {
      return _zy_ld_26(db()) == 1 && _zy_ld_22(db()) == 1 && _zy_ld_34(db()) == 1 ? 0 : 1;
    });
    ASSERT_EQ(remaker.Wait(), 0);
  }
};

TEST_F(StoreRoundTripsTest, EachCallOnAnOpenDatabaseIsOneRoundTrip) {
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "Price", "12"), 1);
  char buffer[6144];
  const struct {
    const char* what;
    std::function<int()> call;
    int result;
  } cases[] = {
      {"point read", [&] { return _zy_ld_10(db(), "Equipment", "Price", buffer, ""); }, 1},
      {"read of a missing slot", [&] { return _zy_ld_10(db(), "Pump", "X", buffer, ""); }, 0},
      {"read in a missing object", [&] { return _zy_ld_10(db(), "No", "X", buffer, ""); }, 0},
      {"write", [&] { return _zy_ld_13(db(), "Pump", "Weight", "4"); }, 1},
      {"write again", [&] { return _zy_ld_13(db(), "Pump", "Weight", "5"); }, 1},
      {"delete", [&] { return _zy_ld_24(db(), "Pump", "Weight"); }, 1},
      {"inherited read through the parents",
       [&] { return _zy_ld_10(db(), "Pump", "Price", buffer, "inherit"); }, 1},
      {"inherited miss", [&] { return _zy_ld_10(db(), "Pump", "X", buffer, "inherit"); }, 0},
      {"object listing", [&] { return _zy_ld_5(db(), buffer, sizeof buffer); }, 1},
      {"slot listing",
       [&] {
         CStrList* names = lo_load_list2(db(), "Pump");
         list2_delete(names);
         return names != nullptr ? 1 : 0;
       },
       1},
      {"names between",
       [&] { return zystore::ListSlotNamesWithPrefix(db(), "Pump", "ty", [](const char*) {}); }, 1},
  };
  for (const auto& c : cases) {
    int result = -1;
    ExpectTrips(c.what, 1, [&] { result = c.call(); });
    EXPECT_EQ(result, c.result) << c.what;
  }
  EXPECT_EQ(Read("Pump", "Price", "inherit"), "12");
}

TEST_F(StoreRoundTripsTest, AReadSnapshotBeginsWithItsFirstRead) {
  ExpectTrips("two reads", 3, [&] {
    ASSERT_EQ(zy_store_begin_read(db()), 1);
    EXPECT_EQ(Read("Pump", "type") + Read("Motor", "type"), "Motor\n\nEquipmentElectric\nMissing");
    EXPECT_EQ(zy_store_end_read(db()), 1);
  });
  ExpectTrips("no read", 0, [&] {
    ASSERT_EQ(zy_store_begin_read(db()), 1);
    EXPECT_EQ(zy_store_end_read(db()), 1);
  });
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1) << "no snapshot is left behind";
}

TEST_F(StoreRoundTripsTest, AWriteOnADatabaseOpenForOneCallIsOneRoundTrip) {
  ASSERT_EQ(_zy_ld_34(db()), 1);
  ExpectTrips("write", 1, [&] {
    ASSERT_EQ(zy_store_open_for_call(db()), 1);
    EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "7"), 1);
    EXPECT_EQ(_zy_ld_33(db()), 1);
  });
  ExpectTrips("read", 1, [&] {
    ASSERT_EQ(zy_store_open_for_call(db()), 1);
    EXPECT_EQ(Read("Pump", "Price"), "7");
    EXPECT_EQ(_zy_ld_33(db()), 1);
  });
  // The begin takes the lock in its own trip; the writes wait for the commit and go with it.
  ExpectTrips("transaction of two writes", 2, [&] {
    ASSERT_EQ(zy_store_open_for_call(db()), 1);
    ASSERT_EQ(zy_store_begin(db()), 1);
    EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "8"), 1);
    EXPECT_EQ(_zy_ld_13(db(), "Pump", "Weight", "9"), 1);
    EXPECT_EQ(zy_store_commit(db()), 1);
    EXPECT_EQ(_zy_ld_33(db()), 1);
  });
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("Pump", "Price") + Read("Pump", "Weight"), "89");
}

TEST_F(StoreRoundTripsTest, AnotherProcessesUpdateOpenRefusesTheWritesOfAnOpenForOneCall) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  UpdateLockHolder holder(db_);
  ASSERT_TRUE(holder.holds());
  if (OnServer(db_)) {
    // The lock is taken with each write: the open costs nothing and cannot know yet.
    ASSERT_EQ(zy_store_open_for_call(db()), 1);
    EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "2"), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_LOCKED);
    EXPECT_EQ(zy_store_begin(db()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_LOCKED);
    EXPECT_EQ(_zy_ld_13(db(), "Pump", "New", "3"), 0);
    EXPECT_EQ(Read("Pump", "Price") + Read("Pump", "New"), "1<none>");
    ASSERT_EQ(_zy_ld_33(db()), 1);
  } else {
    EXPECT_EQ(zy_store_open_for_call(db()), 0);
    EXPECT_EQ(_zy_ld_55(), ZY_LD_LOCKED);
  }
}

TEST_F(StoreRoundTripsTest, ADatabaseMadeAgainUnderAnOpenForOneCallTakesNoWrite) {
  if (!OnServer(db_)) {
    GTEST_SKIP() << "a database file open for a call holds its lock: no process can remake it";
  }
  ASSERT_EQ(_zy_ld_34(db()), 1);
  ASSERT_EQ(zy_store_open_for_call(db()), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  Remake();
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "2"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  // The next open reaches the new database, which took nothing.
  ASSERT_EQ(zy_store_open_for_call(db()), 1);
  EXPECT_EQ(Objects(), "");
  ASSERT_EQ(_zy_ld_33(db()), 1);
}

TEST_F(StoreRoundTripsTest, AnOpenForOneCallReachesTheDatabaseMadeAgainSinceTheLastOpen) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);
  Remake();
  ASSERT_EQ(zy_store_open_for_call(db()), 1);
  EXPECT_EQ(Read("Pump", "Price"), "<none>");
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "3"), 1);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  ASSERT_EQ(zy_store_open_for_call(db()), 1);
  EXPECT_EQ(Read("Pump", "Price"), "3");
  ASSERT_EQ(_zy_ld_33(db()), 1);
  // And one that finds the database gone fails as an open of a missing database does.
  Child remover([&] { return _zy_ld_26(db()) == 1 ? 0 : 1; });
  ASSERT_EQ(remover.Wait(), 0);
  const int opened = zy_store_open_for_call(db());
  EXPECT_EQ(opened && _zy_ld_13(db(), "Pump", "Price", "4"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NOT_OPEN);
  if (opened) _zy_ld_33(db());
}

}  // namespace
}  // namespace zytest
