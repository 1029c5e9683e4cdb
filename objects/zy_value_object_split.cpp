/*
** CzyValueObject: the names of the chunk slots of long values, for derived classes. The chunks
** themselves, and how values are split over them and joined again, are long_value.h's.
*/
#include <string>

#include "objects/long_value.h"
#include "objects/slot_text_rule.h"
#include "objects/zy_value_object.h"

int CzyValueObject::IsSplitSlot(const char* name) { return zyvalue::IsChunkName(name); }

int CzyValueObject::GetSplitSlotName(const char* slot, int index, CzyString& out) {
  std::string name;
  if (!zyvalue::ChunkName(slot, index, name)) return 0;
  out = name.c_str();
  return 1;
}

int CzyValueObject::GetSlotNameFromSplit(CzyString name, CzyString& out) {
  return zyvalue::ChunkSlotName(name, out);
}

int CzyValueObject::GetSplitIndexFromName(const char* name, int& index) {
  return zyvalue::ChunkNameIndex(name, index);
}
