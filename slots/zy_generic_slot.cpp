/*
** CzyGenericSlot: binding, validation and the first load of the dictionary in one call.
*/
#include "slots/zy_generic_slot.h"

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

void CzyGenericSlot::Bind(const char* file, const char* object, const char* slot,
                          int inMemory) {
  SetInMemory(inMemory);
  SetModified(0);
  Init();
  SetFn(file);
  SetObjectName(object);
  SetSlotName(slot);
  SetClassId(kClassId);
}

void CzyGenericSlot::Open(int create) {
  // The holder read that proves the slot exists also fills the dictionary; only a slot that
  // cannot be read takes the longer way of Validate and loadSlot.
  if (validateByLoading()) return;
  Validate(create);
  // Memory mode holds only when the object could be loaded.
  if (InMemory() && !LoadObject()) SetInMemory(0);
  if (IsValid()) loadSlot();
}
