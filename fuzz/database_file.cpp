// Any bytes opened as a database file: opening, listing, reading every slot of every object
// (what a check does) and repairing answer or refuse, never crash or hang; a repair that
// reports the file sound leaves a database that opens for update, lists, and passes a second
// repair as sound without change.
#include <unistd.h>

#include <vector>

#include "contracts/store/zy_store.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"

namespace {

// Reads every object and slot; false when the listing itself fails.
bool ReadEverything(const std::string& db) {
  std::vector<char> names(ZY_LD_NAME_LIST_SIZE);
  if (!_zy_ld_5(db.c_str(), names.data(), ZY_LD_NAME_LIST_SIZE)) return false;
  CStrList objects;
  objects.AddTextList(names.data(), '\n');
  std::vector<char> buffer(65536);
  for (int i = 0; i < objects.GetLength() && i < 64; ++i) {
    const char* obj = objects.GetTextAt(i);
    _zy_ld_7(db.c_str(), obj, buffer.data(), static_cast<int>(buffer.size()));
    CStrList* slots = nullptr;
    CStrList* values = nullptr;
    if (lo_load_list2_all(db.c_str(), obj, &slots, &values)) {
      for (int s = 0; s < slots->GetLength() && s < 64; ++s) {
        _zy_ld_10(db.c_str(), obj, slots->GetTextAt(s), buffer.data(), "inherit",
                  static_cast<int>(buffer.size()));
      }
      list2_delete(slots);
      list2_delete(values);
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _zy_ld_3();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string db = zyfuzz::ScratchFolder() + "/input";
  // A log left by the last input must not be read as part of this one.
  for (const char* side : {"-wal", "-shm"}) unlink((db + ".obx" + side).c_str());
  zyfuzz::WriteWholeFile(db + ".obx", data, size);
  if (_zy_ld_31(db.c_str())) {
    ReadEverything(db);
    _zy_ld_33(db.c_str());
  }
  if (_zy_ld_37(db.c_str())) {
    ZYFUZZ_CHECK(_zy_ld_32(db.c_str()));
    ZYFUZZ_CHECK(ReadEverything(db));
    ZYFUZZ_CHECK(_zy_ld_13(db.c_str(), "Fuzz", "Price", "12"));
    ZYFUZZ_CHECK(_zy_ld_34(db.c_str()));
    ZYFUZZ_CHECK(_zy_ld_37(db.c_str()));
  }
  _zy_ld_26(db.c_str());
  return 0;
}
