/*
** The memory image of an object: see memory_image.h.
*/
#include "objects/memory_image.h"

#include <memory>
#include <new>

#include "objects/long_value.h"
#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

int MemoryText(CzyValueObject& object, const char* slot, std::string& text) {
  CzyString held;
  // An empty text is no value, as in the store, where a long value's chunks are read then.
  if (ValueObjectAccess::Memory(object).GetValue(slot, held) && !held.IsEmpty()) {
    text.assign(held.Text());
    return 1;
  }
  return ReadMemorySplitText(object, slot, text);
}

int ReadMemorySplitText(CzyValueObject& object, const char* slot, std::string& out) {
  const CzyStrListPair& memory = ValueObjectAccess::Memory(object);
  return JoinChunks(
      slot,
      [&memory](const char* chunk, std::string& piece) {
        CzyString text;
        if (!memory.GetValue(chunk, text)) return 0;
        piece.assign(text.Text());
        return 1;
      },
      out);
}

int ReadStoredText(CzyValueObject& object, const char* slot, CzyString& text) {
  std::string value;
  if (ValueObjectAccess::InMemory(object)) {
    if (!MemoryText(object, slot, value)) return 0;
  } else {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[CzyValueObject::kLongValueBufferSize]);
    if (!buffer || !ValueObjectAccess::ReadObjectSlot(object, slot, buffer.get())) return 0;
    value = buffer.get();
  }
  text = value.c_str();
  return 1;
}

}  // namespace zyvalue
