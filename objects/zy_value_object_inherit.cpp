/*
** CzyValueObject: values found through the object's parents.
**
** The store resolves inheritance: a read in the mode "inherit" searches the object and then
** its parents. The readers here read the object alone first and through the parents only when
** that finds nothing, so that they can tell the caller where the value came from. The read
** always goes to the store, also in memory mode (gSV writes pending changes back first).
*/
#include <string>

#include "contracts/store/listing.h"
#include "contracts/store/zy_store.h"
#include "objects/call_bracket.h"
#include "objects/zy_value_object.h"

int CzyValueObject::GetValueWithInheritance(const char* slot, double& number, char* units,
                                            int* inherited) {
  if (!CanGetValue()) return 0;
  return gSV(slot, number, units, 1, inherited);
}

int CzyValueObject::GetValueWithInheritance(const char* slot, char* text, int* inherited) {
  if (!CanGetValue()) return 0;
  return gSV(slot, text, 1, inherited);
}

int CzyValueObject::GetValueWithInheritance(const char* slot, CzySlot& value, int* inherited) {
  if (!CanGetValue()) return 0;
  return gSV(slot, value, 1, inherited);
}

int CzyValueObject::GetParents(CStrList& parents) {
  if (!IsValid()) return 0;
  zyvalue::CallBracket bracket(*this);
  std::string text;
  int result = zystore::ReadParentNames(FnWithPath(), ObjectName(), text);
  parents.AddTextList(text.c_str(), '\n');
  return result;
}
