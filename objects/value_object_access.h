/*
** The library's own reach into a value object, past its interface: CzyValueObject names this
** class its one friend, and nothing outside the library sees it.
**
** The stored object's own slots. A value slot's workers address its pairs, and a template's
** listing its fields; where the layers above mean the slots of the stored object itself (a
** facet holder, a template's stored field, the slot that holds a value slot's dictionary),
** they call the value object's own workers here, whatever a derived class makes of the
** virtual ones.
**
** For the helpers of objects/ that work on an object from outside it: the virtual workers, and
** the state behind the protected accessors (memory mode's pair list and flags, the file flag of
** the call bracket).
*/
#ifndef ZYBASE_OBJECTS_VALUE_OBJECT_ACCESS_H
#define ZYBASE_OBJECTS_VALUE_OBJECT_ACCESS_H

#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_str_list.h"
#include "objects/zy_value_object.h"
#include "values/zy_slot.h"

namespace zyvalue {

class ValueObjectAccess {
 public:
  ValueObjectAccess() = delete;

  // The object's own slot, read into value or into text (which must hold the whole value).
  static int ReadObjectSlot(CzyValueObject& object, const char* slot, CzySlot& value) {
    return object.ReadObjectSlot(slot, value, 0, nullptr);
  }
  static int ReadObjectSlot(CzyValueObject& object, const char* slot, char* text) {
    return object.ReadObjectSlot(slot, text, 0, nullptr);
  }
  // The text, or the number with its units, written as the object's own slot.
  static int WriteObjectSlot(CzyValueObject& object, const char* slot, const char* text,
                             int append) {
    return object.WriteObjectSlot(slot, text, append);
  }
  static int WriteObjectSlot(CzyValueObject& object, const char* slot, double number,
                             const char* units, int append) {
    return object.WriteObjectSlot(slot, number, units, append);
  }
  // The object's own slot names into names; the named slots of the object deleted.
  static int ListObjectSlots(CzyValueObject& object, CStrList& names, int add, int withHolders) {
    return object.ListObjectSlots(names, add, withHolders);
  }
  static int DeleteObjectSlots(CzyValueObject& object, CStrList& names) {
    return object.DeleteObjectSlots(names);
  }

  // The workers as the object's class made them, for the helpers that list and read an object
  // on its behalf: its listing with gS, a slot read with gSV (no inheritance).
  static int ListSlots(CzyValueObject& object, CStrList& names, int add, int withHolders) {
    return object.gS(&names, add, withHolders);
  }
  static int ReadSlot(CzyValueObject& object, const char* slot, CzySlot& value) {
    return object.gSV(slot, value, 0, nullptr);
  }

  // Memory mode's state. Memory is the memory pair list as it is; MemoryPairs hands it out as
  // the derived classes get it, forgetting what memory mode noted (the next write-back then
  // compares the whole object).
  static int InMemory(const CzyValueObject& object) { return object.InMemory(); }
  static int Modified(const CzyValueObject& object) { return object.Modified(); }
  static void SetModified(CzyValueObject& object, int modified) { object.SetModified(modified); }
  static CzyStrListPair& Memory(CzyValueObject& object) { return object.m_memory; }
  static CzyStrListPair& MemoryPairs(CzyValueObject& object) { return object.MemoryPairs(); }

  // 1 while the object itself holds its file open (OpenFile opened it).
  static int WasOpened(const CzyValueObject& object) { return object.WasOpened(); }
};

// The usable test of a value object's store operations: valid, and a file name or memory mode.
inline int IsUsable(CzyValueObject& object) {
  return object.IsValid() && (object.Fn() != nullptr || ValueObjectAccess::InMemory(object));
}

}  // namespace zyvalue

#endif
