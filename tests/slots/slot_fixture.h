// Shared by the value slot tests: a store started per test in a fresh folder, a generic slot
// with the protected dictionary operations in reach, and direct store access to set up and
// check what is stored.
#ifndef ZYBASE_TESTS_SLOTS_SLOT_FIXTURE_H
#define ZYBASE_TESTS_SLOTS_SLOT_FIXTURE_H

#include <string>
#include <vector>

#include "tests/support/store_test.h"
#include "zybase.h"

namespace slottest {

const unsigned long kUser = 10001;
const char kObject[] = "Pump";
const char kSlot[] = "Attrs";

// A generic slot whose protected members the tests call.
class Probe : public CzyGenericSlot {
 public:
  Probe(const std::string& db, const char* slot = kSlot, int create = 1,
        const char* object = kObject)
      : CzyGenericSlot(kUser, db.c_str(), object, slot, create, 0) {}

  using CzyValueObject::Modified;
  using CzyValueSlot::emptySlot;
  using CzyValueSlot::loadSlot;
  using CzyValueSlot::unloadSlot;
};

// The pair's value as text, "<absent>" when the value slot has no such pair.
inline std::string Pair(CzyValueObject& slot, const char* pair) {
  std::vector<char> buffer(CzyValueObject::kLongValueBufferSize, '\0');
  return slot.GetValue(pair, buffer.data()) ? std::string(buffer.data()) : std::string("<absent>");
}

class SlotTest : public zytest::StoreTest {
 protected:
  // The stored text of the object's own slot (kObject's unless told), "<absent>" when the
  // store has no value. It takes the slot first and hides the base's form.
  std::string Stored(const std::string& slot, const char* object = kObject) {
    return zytest::StoreTest::Stored(object, slot);
  }

  // Writes text as the slot's value straight into the store, making the file and object.
  void Put(const std::string& slot, const std::string& text, const char* object = kObject) {
    int opened = 0;
    if (!_zy_ld_57(db_.c_str())) {
      opened = _zy_ld_32(db_.c_str()) || _zy_ld_22(db_.c_str());
    }
    _zy_ld_20(db_.c_str(), object, "");
    _zy_ld_13(db_.c_str(), object, slot.c_str(), text.c_str());
    if (opened) _zy_ld_33(db_.c_str());
  }

  static std::string Holder(const std::string& slot, const std::string& pair) {
    return "__$$_SLOT_" + slot + "_" + pair + "_FACET__";
  }
};

}  // namespace slottest

#endif
