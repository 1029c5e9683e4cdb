// Shared by the value object and generic object tests: a store started per test in a fresh
// folder, a probe that opens the protected helpers, and direct store reads to check what was
// stored.
#ifndef ZYBASE_TESTS_OBJECTS_VALUE_OBJECT_FIXTURE_H
#define ZYBASE_TESTS_OBJECTS_VALUE_OBJECT_FIXTURE_H

#include <string>
#include <vector>

#include "contracts/zy_store.h"
#include "objects/zy_generic_object.h"
#include "support/scratch.h"

namespace objtest {

const unsigned long kUser = 10001;

// A generic object with its protected helpers in reach.
class Probe : public CzyGenericObject {
 public:
  Probe(const std::string& db, const char* name, int create = 1, const char* parents = nullptr)
      : CzyGenericObject(kUser, db.c_str(), name, create, parents, 0) {}

  using CzyValueObject::CanGetValue;
  using CzyValueObject::CanSetValue;
  using CzyValueObject::GetSlotNameFromSplit;
  using CzyValueObject::GetSplitIndexFromName;
  using CzyValueObject::GetSplitSlotName;
  using CzyValueObject::IsSplitSlot;
  using CzyValueObject::ReadOnly;
  using CzyValueObject::WasOpened;
};

// Every test starts the store in a fresh folder and ends its work (closing what is open).
class StoreTest : public zytest::ScratchTest {
 protected:
  void SetUp() override {
    _zy_ld_3();
    db_ = scratch_.file("plant");
  }
  void TearDown() override { _zy_ld_4(); }

  // The slot's own stored text as the store holds it, read with the file opened for the read
  // when it is closed; "<absent>" when the store has no value.
  std::string Stored(const char* object, const std::string& slot) {
    int opened = !_zy_ld_57(db_.c_str()) && _zy_ld_31(db_.c_str());
    std::vector<char> buffer(200000, '\0');
    int found = _zy_ld_10(db_.c_str(), object, slot.c_str(), buffer.data(), "",
                          static_cast<int>(buffer.size()));
    if (opened) _zy_ld_33(db_.c_str());
    return found ? std::string(buffer.data()) : std::string("<absent>");
  }

  // The chunk name of slot and index.
  static std::string Chunk(const std::string& slot, int index) {
    return "_#SPLIT__" + slot + "__#" + std::to_string(index) + "_";
  }

  std::string db_;
};

}  // namespace objtest

#endif
