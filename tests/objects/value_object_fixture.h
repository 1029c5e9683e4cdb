// Shared by the value object and generic object tests: a store started per test in a fresh
// folder, a probe that opens the protected helpers, and a fixture with the object "Pump" made.
#ifndef ZYBASE_TESTS_OBJECTS_VALUE_OBJECT_FIXTURE_H
#define ZYBASE_TESTS_OBJECTS_VALUE_OBJECT_FIXTURE_H

#include <memory>
#include <string>

#include "contracts/store/zy_store.h"
#include "objects/zy_generic_object.h"
#include "tests/support/store_test.h"

namespace objtest {

const unsigned long kUser = 10001;

// A generic object with its protected helpers in reach.
class Probe : public CzyGenericObject {
 public:
  Probe(const std::string& db, const char* name, int create = 1, const char* parents = nullptr,
        int inMemory = 0)
      : CzyGenericObject(kUser, db.c_str(), name, create, parents, inMemory) {}

  using CzyValueObject::CanGetValue;
  using CzyValueObject::CanSetValue;
  using CzyValueObject::GetSlotNameFromSplit;
  using CzyValueObject::GetSplitIndexFromName;
  using CzyValueObject::GetSplitSlotName;
  using CzyValueObject::InMemory;
  using CzyValueObject::IsSplitSlot;
  using CzyValueObject::MemoryPairs;
  using CzyValueObject::Modified;
  using CzyValueObject::ReadOnly;
  using CzyValueObject::WasOpened;
};

using zytest::StoreTest;

// The items of a list joined with "|", for comparing whole lists at once.
inline std::string Joined(const CStrList& list) {
  std::string joined;
  for (int i = 0; i < list.GetLength(); ++i) {
    if (i > 0) joined += '|';
    joined += list.GetTextAt(i);
  }
  return joined;
}

// A store test with the new object "Pump", made before each test and gone before the store's
// work ends.
class PumpTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    pump_.reset(new Probe(db_, "Pump"));
    ASSERT_TRUE(pump_->IsValid());
  }
  void TearDown() override {
    pump_.reset();
    StoreTest::TearDown();
  }

  std::unique_ptr<Probe> pump_;
};

}  // namespace objtest

#endif
