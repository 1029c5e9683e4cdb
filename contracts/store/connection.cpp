/*
** The operations of a Connection that every engine does the same way, from its own primitives.
*/
#include <string>
#include <vector>

#include "contracts/store/engine.h"

namespace zystore {

int Connection::MissingSlotStatus(const char* obj) {
  int status = ObjectExists(obj);
  return status == ZY_LD_OK ? ZY_LD_NO_SLOT : status;
}

int Connection::ReadObject(const char* obj, ObjectRecord& record) {
  record.name = obj;
  record.slots.clear();
  int status = ListSlots(
      obj, [&](const char* name, const char* value) { record.slots.emplace_back(name, value); });
  if (status == ZY_LD_OK && record.slots.empty()) status = ObjectExists(obj);
  return status;
}

int Connection::ReadAll(std::vector<ObjectRecord>& records) {
  records.clear();
  int status = BeginRead();
  if (status != ZY_LD_OK) return status;
  std::vector<std::string> names;
  status = ListObjects([&](const char* name) { names.emplace_back(name); });
  records.reserve(names.size());
  for (const std::string& name : names) {
    if (status != ZY_LD_OK) break;
    records.emplace_back();
    status = ReadObject(name.c_str(), records.back());
  }
  int ended = EndRead();
  return status != ZY_LD_OK ? status : ended;
}

int Connection::DeleteSlot(const char* obj, const char* slot) {
  int changed = 0;
  int status = DeleteSlotIfPresent(obj, slot, &changed);
  if (status == ZY_LD_OK && !changed) status = MissingSlotStatus(obj);
  return status;
}

int Connection::WriteObject(const ObjectRecord& record) {
  return WriteObjects(std::vector<ObjectRecord>{record});
}

}  // namespace zystore
