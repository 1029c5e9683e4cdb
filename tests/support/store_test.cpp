/*
 * Starts and ends the store around each test, and reads slot text through the store's own calls,
 * past the library's objects.
 */
#include "tests/support/store_test.h"

#include <vector>

#include "contracts/store/zy_store.h"

namespace zytest {

void StoreTest::SetUp() {
  _zy_ld_3();
  db_ = scratch_.file("plant");
}

void StoreTest::TearDown() { _zy_ld_4(); }

std::string StoreTest::Stored(const char* object, const std::string& slot) {
  // Set only when this call opened the file, so a database the test itself has open stays open
  // afterwards.
  int opened = !_zy_ld_57(db_.c_str()) && _zy_ld_31(db_.c_str());
  std::vector<char> buffer(200000, '\0');
  int found = _zy_ld_10(db_.c_str(), object, slot.c_str(), buffer.data(), "",
                        static_cast<int>(buffer.size()));
  if (opened) _zy_ld_33(db_.c_str());
  return found ? std::string(buffer.data()) : std::string("<absent>");
}

std::string StoreTest::Chunk(const std::string& slot, int index) {
  // Chunk("Notes", 2) gives "_#SPLIT__Notes__#2_".
  return "_#SPLIT__" + slot + "__#" + std::to_string(index) + "_";
}

}  // namespace zytest
