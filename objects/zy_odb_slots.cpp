/*
** CzyODB: the slots of one object, read and written by object and slot name.
**
** Each operation makes a generic object on the stack for the named object (create request 0,
** no parents, not in memory mode), so it is valid only for an object that exists and nothing
** is ever created by a read. The value-object operation then does the work inside its own
** call bracket, and its result is the handle's.
*/
#include "contracts/text/text_check.h"
#include "objects/odb_reach.h"
#include "objects/zy_generic_object.h"
#include "objects/zy_odb.h"

// Carries each call on a named slot to a generic object that lives only for that call. A public
// method wraps the matching operation of that object in a callable and hands it to this template,
// which tests the handle and the names, builds the object and returns what the callable returns.
// Methods that take one slot pass its name through SlotName, those that work on the whole object
// pass null, and writers pass true. Text forms of FindSlots, AddSlots and DeleteSlots first turn
// their text into a slot value or list and then call the sibling overload.
template <typename Work>
int CzyODB::WithObject(const char* object, const char* slot, bool writes, Work work) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object)) return 0;
  // Null here means the operation names no slot, so only an empty name is refused; SlotName turns
  // a caller's null into "" to keep the two cases apart.
  if (slot != nullptr && slot[0] == '\0') return 0;
  // The target is not told of this flag, so the test has to stand here. The flag outlives Close: a
  // handle last opened read-only goes on refusing writes.
  if (writes && IsReadOnly()) return 0;
  CzyGenericObject target(UserInstance(), DB(), object, 0, nullptr, 0);
  if (!target.IsValid()) return 0;
  return work(target);
}

namespace {

// The slot-name check of the operations that take one: null counts as missing.
const char* SlotName(const char* slot) { return slot != nullptr ? slot : ""; }

}  // namespace

int CzyODB::GetValue(const char* object, const char* slot, double& number, char* units,
                     int /*unused*/) {
  // The callable may use the raw slot pointer, because a null one became "" and was refused before
  // the callable could run.
  return WithObject(object, SlotName(slot), false,
                    [&](CzyGenericObject& target) { return target.GetValue(slot, number, units); });
}

int CzyODB::GetValue(const char* object, const char* slot, char* text, int /*unused*/) {
  // No buffer size is passed on, so text must already hold the whole value: 6144 characters
  // suffice for values up to 6000, long values need up to 156,001.
  return WithObject(object, SlotName(slot), false,
                    [&](CzyGenericObject& target) { return target.GetValue(slot, text); });
}

int CzyODB::GetValue(const char* object, const char* slot, CzySlot& value, int /*unused*/) {
  // A slot that already held a value keeps it when the store has none and still reports valid, so
  // a nonzero result proves a fresh read only if value came in empty.
  return WithObject(object, SlotName(slot), false,
                    [&](CzyGenericObject& target) { return target.GetValue(slot, value); });
}

int CzyODB::SetValue(const char* object, const char* slot, double number, const char* units,
                     int append, int /*unused*/) {
  return WithObject(object, SlotName(slot), true, [&](CzyGenericObject& target) {
    // Number and units are stored as one text: 2.5 with units "cm" becomes "2.5", a line feed and
    // "cm".
    return target.SetValue(slot, number, units, append);
  });
}

int CzyODB::SetValue(const char* object, const char* slot, const char* text, int append,
                     int /*unused*/) {
  // A text of 13,000 characters is stored as three chunks of 6000, 6000 and 1000; above 156,000
  // the write is refused and the old value stays.
  return WithObject(object, SlotName(slot), true,
                    [&](CzyGenericObject& target) { return target.SetValue(slot, text, append); });
}

int CzyODB::SetValue(const char* object, const char* slot, CzySlot& value, int append,
                     int /*unused*/) {
  return WithObject(object, SlotName(slot), true,
                    [&](CzyGenericObject& target) { return target.SetValue(slot, value, append); });
}

int CzyODB::SetValue(const char* object, const char* slot, CStrList& value, int append,
                     int /*unused*/) {
  return WithObject(object, SlotName(slot), true,
                    [&](CzyGenericObject& target) { return target.SetValue(slot, value, append); });
}

int CzyODB::SetValueWithConversion(const char* object, const char* slot, double number,
                                   const char* units) {
  return WithObject(object, SlotName(slot), true, [&](CzyGenericObject& target) {
    return target.SetValueWithConversion(slot, number, units);
  });
}

int CzyODB::SetValueWithConversion(const char* object, const char* slot, CzySlot& value) {
  return WithObject(object, SlotName(slot), true, [&](CzyGenericObject& target) {
    return target.SetValueWithConversion(slot, value);
  });
}

int CzyODB::GetValueWithInheritance(const char* object, const char* slot, double& number,
                                    char* units) {
  return WithObject(object, SlotName(slot), false, [&](CzyGenericObject& target) {
    // The null drops the inherited flag, so callers cannot tell a parent's value from the object's
    // own.
    return target.GetValueWithInheritance(slot, number, units, nullptr);
  });
}

int CzyODB::GetValueWithInheritance(const char* object, const char* slot, char* text) {
  return WithObject(object, SlotName(slot), false, [&](CzyGenericObject& target) {
    return target.GetValueWithInheritance(slot, text, nullptr);
  });
}

int CzyODB::GetValueWithInheritance(const char* object, const char* slot, CzySlot& value) {
  return WithObject(object, SlotName(slot), false, [&](CzyGenericObject& target) {
    return target.GetValueWithInheritance(slot, value, nullptr);
  });
}

int CzyODB::FindSlots(const char* object, CzySlot& value, CStrList& names, int add) {
  return WithObject(object, nullptr, false,
                    [&](CzyGenericObject& target) { return target.FindSlots(value, names, add); });
}

int CzyODB::FindSlots(const char* object, const char* value, CStrList& names, int add) {
  if (!zytext::HasText(object) || !zytext::HasText(value)) return 0;
  // A named, non-const slot is needed to bind to CzySlot&, which also selects the other overload
  // below.
  CzySlot sought(value, ZY_SLOT_NONE);
  return FindSlots(object, sought, names, add);
}

int CzyODB::GetSlots(const char* object, CStrList& names, int add) {
  // The final 0 leaves facet holders out of the list.
  return WithObject(object, nullptr, false,
                    [&](CzyGenericObject& target) { return target.GetSlots(names, add, 0); });
}

int CzyODB::GetSlots(const char* object, char* buffer, int size, int add) {
  return WithObject(object, nullptr, false, [&](CzyGenericObject& target) {
    return target.GetSlots(buffer, size, add, 0);
  });
}

int CzyODB::LoadAllSlots(const char* object, CStrList& names, CStrList& values, int add,
                         ZY_SLOT_TYPE type) {
  return WithObject(object, nullptr, false, [&](CzyGenericObject& target) {
    return target.LoadAllSlots(names, values, add, type);
  });
}

int CzyODB::UnLoadAllSlots(const char* object, CStrList& names, CStrList& values, int clear) {
  return WithObject(object, nullptr, true, [&](CzyGenericObject& target) {
    // With clear nonzero every existing slot goes first, facet holders included, in the same
    // all-or-nothing write.
    return target.UnLoadAllSlots(names, values, clear);
  });
}

int CzyODB::AddSlots(const char* object, CStrList& names) {
  return WithObject(object, nullptr, true,
                    [&](CzyGenericObject& target) { return target.AddSlots(names); });
}

int CzyODB::AddSlots(const char* object, const char* names) {
  // Null is refused here because the text is split before WithObject makes its checks.
  if (names == nullptr) return 0;
  CStrList list;
  list.AddTextList(names, '\n');
  return AddSlots(object, list);
}

int CzyODB::DeleteSlots(const char* object, CStrList& names) {
  return WithObject(object, nullptr, true,
                    [&](CzyGenericObject& target) { return target.DeleteSlots(names); });
}

int CzyODB::DeleteSlots(const char* object, const char* names) {
  if (names == nullptr) return 0;
  CStrList list;
  list.AddTextList(names, '\n');
  // The deletion is all or nothing, and a name the object lacks does not count as a failure.
  return DeleteSlots(object, list);
}
