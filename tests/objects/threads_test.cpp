// The value objects from several threads at once: one object per thread, on one open database
// and on a database of each thread's own (opened and closed for every call). Every value
// written, short and long, is read back.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "objects/zy_odb.h"
#include "tests/objects/value_object_fixture.h"

namespace objtest {
namespace {

const int kThreads = 6;
const int kRounds = 40;

// Writes and reads back short and long values through a generic object of its own; the number
// of failures.
int WriteAndReadBack(const std::string& db, const std::string& name) {
  CzyGenericObject object(kUser, db.c_str(), name.c_str(), 1, "", 0);
  if (!object.IsValid()) return 1;
  int failures = 0;
  std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
  for (int i = 0; i < kRounds; ++i) {
    std::string slot = "s" + std::to_string(i);
    std::string value = name + "/" + std::to_string(i);
    if (i % 10 == 0) value.append(9000, static_cast<char>('a' + i % 26));  // split in chunks
    if (!object.SetValue(slot.c_str(), value.c_str(), 0)) ++failures;
    if (!object.GetValue(slot.c_str(), &buffer[0]) || value != buffer.c_str()) ++failures;
  }
  return failures;
}

template <typename Body>
int OnThreads(Body body) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { failures += body(t); });
  for (std::thread& thread : threads) thread.join();
  return failures;
}

using ObjectThreadsTest = StoreTest;

TEST_F(ObjectThreadsTest, OneObjectPerThreadOnOneOpenDatabase) {
  // An application that makes many calls opens the file first; then no call opens or closes it.
  CzyODB db(kUser, db_.c_str(), 1);
  ASSERT_TRUE(db.IsValid());
  ASSERT_TRUE(db.IsOpen() || db.Open(0));
  EXPECT_EQ(OnThreads([&](int t) { return WriteAndReadBack(db_, "Object" + std::to_string(t)); }),
            0);
}

TEST_F(ObjectThreadsTest, OneDatabasePerThreadOpenedForEveryCall) {
  EXPECT_EQ(OnThreads([&](int t) {
              std::string db = scratch_.file("db" + std::to_string(t));
              CzyODB handle(kUser, db.c_str(), 1);
              if (!handle.IsValid()) return 1;
              handle.Close(1);
              return WriteAndReadBack(db, "Pump");
            }),
            0);
}

TEST_F(ObjectThreadsTest, ObjectsOfThreadsShareOneClosedDatabase) {
  // Each call opens and closes the file itself; no thread's close may end another's call.
  CzyODB handle(kUser, db_.c_str(), 1);
  ASSERT_TRUE(handle.IsValid());
  handle.Close(1);
  EXPECT_EQ(OnThreads([&](int t) { return WriteAndReadBack(db_, "Object" + std::to_string(t)); }),
            0);
}

TEST(StoreHoldTest, ReleaseAnswersOnlyAHoldOfItsOwnThread) {
  EXPECT_EQ(zy_store_release(), 0);
  ASSERT_EQ(zy_store_hold(), 1);
  ASSERT_EQ(zy_store_hold(), 1);
  int otherThreadsRelease = -1;
  std::thread([&] { otherThreadsRelease = zy_store_release(); }).join();
  EXPECT_EQ(otherThreadsRelease, 0);
  EXPECT_EQ(zy_store_release(), 1);
  EXPECT_EQ(zy_store_release(), 1);
  EXPECT_EQ(zy_store_release(), 0);
}

}  // namespace
}  // namespace objtest
