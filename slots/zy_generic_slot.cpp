/*
** CzyGenericSlot: binding, validation and the first load of the dictionary in one call.
*/
#include "slots/zy_generic_slot.h"

#include "slots/value_slot_access.h"

CzyGenericSlot::CzyGenericSlot(CzyBase* owner, const char* file, const char* object,
                               const char* slot, int create, int inMemory)
    : CzyValueSlot() {
  Bind(file, object, slot, inMemory);
  if (owner == nullptr) return;
  SetUserInstance(owner->UserInstance());
  Open(create);
}

CzyGenericSlot::CzyGenericSlot(unsigned long instance, const char* file, const char* object,
                               const char* slot, int create, int inMemory)
    : CzyValueSlot() {
  Bind(file, object, slot, inMemory);
  SetUserInstance(instance);
  Open(create);
}

CzyGenericSlot::CzyGenericSlot(const CzyGenericSlot& other) = default;
CzyGenericSlot& CzyGenericSlot::operator=(const CzyGenericSlot& other) = default;

CzyGenericSlot::~CzyGenericSlot() = default;

void CzyGenericSlot::Init() {}

void CzyGenericSlot::Bind(const char* file, const char* object, const char* slot, int inMemory) {
  SetInMemory(inMemory);
  SetModified(0);
  Init();
  SetFn(file);
  SetObjectName(object);
  SetSlotName(slot);
  SetClassId(kClassId);
}

void CzyGenericSlot::Open(int create) {
  // Outside memory mode the read that proves the slot exists also fills the dictionary. A slot
  // that does not read holds no pairs, so once validated the usual way it has nothing to load.
  if (!InMemory()) {
    if (!zyslot::ValidateByLoading(*this)) Validate(create);
    return;
  }
  Validate(create);
  // Memory mode holds only when the object could be loaded.
  if (!LoadObject()) SetInMemory(0);
  if (IsValid()) loadSlot();
}
