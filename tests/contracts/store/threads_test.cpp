// The store from several threads at once: on one database, on one database each, and beside a
// transaction of another thread. Every value written is read back.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/contracts/store/fixture.h"

namespace zytest {
namespace {

using StoreThreadsTest = StoreTest;

const int kThreads = 8;
const int kRounds = 150;

// Runs body(thread index) on kThreads threads; the number of failures they counted.
template <typename Body>
int OnThreads(Body body) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] { failures += body(t); });
  }
  for (std::thread& thread : threads) thread.join();
  return failures;
}

// Writes and reads back kRounds slots of obj in db; the number of failures.
int WriteAndReadBack(const std::string& db, const std::string& obj) {
  int failures = 0;
  for (int i = 0; i < kRounds; ++i) {
    std::string slot = "s" + std::to_string(i);
    std::string value = obj + "/" + std::to_string(i);
    if (_zy_ld_13(db.c_str(), obj.c_str(), slot.c_str(), value.c_str()) != 1) ++failures;
    char buffer[64];
    if (_zy_ld_10(db.c_str(), obj.c_str(), slot.c_str(), buffer, "", sizeof buffer) != 1 ||
        value != buffer) {
      ++failures;
    }
    // A status is the thread's own: no other thread's call changes it.
    if (_zy_ld_10(db.c_str(), obj.c_str(), "missing", buffer, "", sizeof buffer) != 0 ||
        _zy_ld_55() != ZY_LD_NO_SLOT) {
      ++failures;
    }
  }
  return failures;
}

TEST_F(StoreThreadsTest, ManyThreadsOnOneDatabase) {
  EXPECT_EQ(OnThreads([&](int t) { return WriteAndReadBack(db_, "Object" + std::to_string(t)); }),
            0);
  for (int t = 0; t < kThreads; ++t) {
    std::string obj = "Object" + std::to_string(t);
    EXPECT_EQ(SlotNames(obj.c_str()).size(), static_cast<size_t>(kRounds));
    EXPECT_EQ(Read(obj.c_str(), "s99"), obj + "/99");
  }
}

TEST_F(StoreThreadsTest, ManyThreadsEachOnADatabaseOfItsOwn) {
  EXPECT_EQ(OnThreads([&](int t) {
              std::string db = scratch_.file("db" + std::to_string(t));
              int failures = _zy_ld_22(db.c_str()) == 1 ? 0 : 1;
              failures += WriteAndReadBack(db, "Pump");
              failures += _zy_ld_34(db.c_str()) == 1 ? 0 : 1;
              failures += _zy_ld_31(db.c_str()) == 1 ? 0 : 1;
              char buffer[64];
              failures += _zy_ld_10(db.c_str(), "Pump", "s7", buffer, "", sizeof buffer) == 1 &&
                                  std::string(buffer) == "Pump/7"
                              ? 0
                              : 1;
              failures += _zy_ld_26(db.c_str()) == 1 ? 0 : 1;
              return failures;
            }),
            0);
}

TEST_F(StoreThreadsTest, AnotherThreadsTransactionNeitherTakesNorDropsAWrite) {
  // Writes of other threads on the same connection would join a running transaction and be
  // dropped by its rollback.
  EXPECT_EQ(OnThreads([&](int t) {
              if (t % 2 == 1) return WriteAndReadBack(db_, "Object" + std::to_string(t));
              int failures = 0;
              for (int i = 0; i < kRounds / 5; ++i) {
                if (zy_store_begin(db()) != 1) {
                  ++failures;
                  continue;
                }
                _zy_ld_13(db(), "Dropped", ("t" + std::to_string(t)).c_str(), "x");
                if (zy_store_rollback(db()) != 1) ++failures;
              }
              return failures;
            }),
            0);
  EXPECT_EQ(_zy_ld_27(db(), "Dropped"), 0);
  for (int t = 1; t < kThreads; t += 2) {
    EXPECT_EQ(SlotNames(("Object" + std::to_string(t)).c_str()).size(),
              static_cast<size_t>(kRounds));
  }
}

}  // namespace
}  // namespace zytest
