// A fresh database in a scratch folder for the store's tests, and short ways to read it.
#ifndef ZYBASE_TESTS_CONTRACTS_STORE_FIXTURE_H
#define ZYBASE_TESTS_CONTRACTS_STORE_FIXTURE_H

#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "zybase.h"

namespace zytest {

class StoreTest : public ScratchTest {
 protected:
  void SetUp() override {
    _zy_ld_3();
    db_ = scratch_.file("plant");
    ASSERT_EQ(_zy_ld_22(db()), 1);
  }
  void TearDown() override { _zy_ld_4(); }

  const char* db() const { return db_.c_str(); }
  std::string file() const { return db_ + ".obx"; }

  // The slot's text, or "<none>" when the read fails.
  std::string Read(const char* obj, const char* slot, const char* mode = "") {
    char buffer[6144];
    return _zy_ld_10(db(), obj, slot, buffer, mode) ? std::string(buffer) : "<none>";
  }
  std::vector<std::string> SlotNames(const char* obj) {
    std::vector<std::string> names;
    CStrList* list = lo_load_list2(db(), obj);
    for (int i = 0; i < list2_length(list); ++i) names.push_back(list2_get_item(list, i, nullptr));
    list2_delete(list);
    return names;
  }
  std::string Objects() {
    char buffer[65536];
    return _zy_ld_5(db(), buffer) ? std::string(buffer) : "<none>";
  }

  std::string db_;
};

// The parents: Pump -> (Motor, Equipment); Motor -> (Electric, Missing); Electric ->
// (Equipment).
class StoreInheritTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(_zy_ld_20(db(), "Equipment", ""), 1);
    ASSERT_EQ(_zy_ld_20(db(), "Electric", "Equipment"), 1);
    ASSERT_EQ(_zy_ld_20(db(), "Motor", "Electric\nMissing"), 1);
    ASSERT_EQ(_zy_ld_20(db(), "Pump", "Motor\n\nEquipment"), 1);
  }
};

}  // namespace zytest

#endif
