/*
** CzyGenericObject, CzySysGenericObject and CzySlotUtil.
**
** These reach the store directly, with the open-for-this-call rule of their own: a file that
** the store has open is used and left open; otherwise it is opened here (for update, or
** read-only for the readers) and closed before returning, with the save step after creating
** or deleting an object and on a copy's target, without it after reading, after writing the
** parent list and on a copy's source.
*/
#include "objects/zy_generic_object.h"

#include <string>

#include "contracts/store/listing.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "contracts/text/zy_text_lib.h"
#include "objects/database_for_call.h"

using zyvalue::DatabaseForCall;

namespace {

const char kParentSlot[] = "type";

}  // namespace

// ---- CzyGenericObject ----

CzyGenericObject::CzyGenericObject(CzyBase* owner, const char* file, const char* name, int create,
                                   const char* parents, int inMemory)
    : CzyValueObject() {
  if (owner != nullptr) SetUserInstance(owner->UserInstance());
  Construct(file, name, create, parents, inMemory, owner != nullptr);
}

CzyGenericObject::CzyGenericObject(unsigned long instance, const char* file, const char* name,
                                   int create, const char* parents, int inMemory)
    : CzyValueObject() {
  SetUserInstance(instance);
  Construct(file, name, create, parents, inMemory, 1);
}

void CzyGenericObject::Construct(const char* file, const char* name, int create,
                                 const char* parents, int inMemory, int validate) {
  SetInMemory(inMemory);
  SetModified(0);
  SetFn(file);
  SetObjectName(name);
  SetClassId(kClassId);
  if (validate) Validate(create);
  // Parents asked for and not written: the object is not what was asked for, unless the file
  // is open read-only, where nothing can be written and the object stands as it is stored.
  if (IsValid() && create && zytext::HasText(parents) && !SetParents(parents, 0) &&
      _zy_ld_55() != ZY_LD_READ_ONLY) {
    SetValid(0);
  }
  // Memory mode holds only for an object that could be loaded.
  if (InMemory() && !LoadObject()) SetInMemory(0);
}

CzyGenericObject::~CzyGenericObject() = default;

void CzyGenericObject::Init() {}

int CzyGenericObject::Create() {
  if (!zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  DatabaseForCall call(FnWithPath(), DatabaseForCall::Open::kForUpdateOrCreate,
                       DatabaseForCall::Close::kWithSave);
  if (!call.Ready()) return 0;
  // The object exists afterwards only when the store made it (or had it).
  return _zy_ld_20(call.db(), ObjectName(), "") ? 1 : 0;
}

int CzyGenericObject::Exists() {
  if (!zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  DatabaseForCall call(FnWithPath(), DatabaseForCall::Open::kReadOnly,
                       DatabaseForCall::Close::kWithoutSave);
  return call.Ready() && _zy_ld_27(call.db(), ObjectName()) ? 1 : 0;
}

int CzyGenericObject::Delete() {
  if (!IsValid() || !zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  int existed = 0;
  int deleted = 0;
  {
    DatabaseForCall call(FnWithPath(), DatabaseForCall::Open::kForUpdate,
                         DatabaseForCall::Close::kWithSave);
    if (!call.Ready()) return 0;
    existed = _zy_ld_27(call.db(), ObjectName()) ? 1 : 0;
    // A delete the store refused (a file open read-only) leaves the object, and so its validity.
    deleted = existed && _zy_ld_25(call.db(), ObjectName()) ? 1 : 0;
  }
  if (deleted || !existed) SetValid(0);
  return deleted;
}

int CzyGenericObject::SaveData(unsigned long kind, CStrList& names, CStrList& values,
                               CStrList& facets, CStrList* /*extra*/) {
  if (kind != 1) return 0;
  return UnLoadAllSlots(names, values, facets, 0, 0);
}

int CzyGenericObject::GetData(unsigned long& kind, CStrList& names, CStrList& values,
                              CStrList& facets, CStrList* /*extra*/) {
  kind = 1;
  return LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE);
}

int CzyGenericObject::Edit(ZY_HWND /*window*/) { return 0; }

int CzyGenericObject::SetParents(const char* parents, int append) {
  if (!IsValid()) return 0;
  if (parents == nullptr) return CzySlotUtil::SetParents(FnWithPath(), ObjectName(), "", 0);
  return CzySlotUtil::SetParents(FnWithPath(), ObjectName(), parents, append);
}

int CzyGenericObject::GetParents(CStrList& parents) {
  if (!IsValid()) return 0;
  return CzySlotUtil::GetParents(FnWithPath(), ObjectName(), parents);
}

int CzyGenericObject::CopyObject(const char* newName, const char* target) {
  if (!IsValid() || !zytext::HasText(newName)) return 0;
  DatabaseForCall source(FnWithPath(), DatabaseForCall::Open::kForUpdate,
                         DatabaseForCall::Close::kWithoutSave);
  if (!source.Ready()) return 0;
  DatabaseForCall destination(target != nullptr ? target : source.db(),
                              DatabaseForCall::Open::kForUpdate, DatabaseForCall::Close::kWithSave);
  if (!destination.Ready()) return 0;
  return _zy_ld_38(source.db(), ObjectName(), destination.db(), newName);
}

// ---- CzySysGenericObject ----

CzySysGenericObject::CzySysGenericObject(unsigned long instance, const char* file, const char* name,
                                         int create, const char* parents)
    : CzyGenericObject(instance, file, name, create, parents, 0) {}

CzySysGenericObject::~CzySysGenericObject() = default;

// ---- CzySlotUtil ----

int CzySlotUtil::SetParents(const char* file, const char* object, const char* parents, int append) {
  if (!zytext::HasText(file) || !zytext::HasText(object) || parents == nullptr) return 0;
  // The write goes ahead when the open failed: the store's refusal is the answer then.
  DatabaseForCall call(file, DatabaseForCall::Open::kForUpdate,
                       DatabaseForCall::Close::kWithoutSave);
  return append ? _zy_ld_14(call.db(), object, kParentSlot, parents)
                : _zy_ld_13(call.db(), object, kParentSlot, parents);
}

char* CzySlotUtil::GetParents(const char* file, const char* object) {
  if (!zytext::HasText(file) || !zytext::HasText(object)) return nullptr;
  std::string text;
  int found = 0;
  {
    DatabaseForCall call(file, DatabaseForCall::Open::kReadOnly,
                         DatabaseForCall::Close::kWithoutSave);
    found = zystore::ReadSlotText(call.db(), object, kParentSlot, "", text);
  }
  if (!found || text.empty()) return nullptr;
  return CzyStringLib::Duplicate(text.c_str());
}

int CzySlotUtil::GetParents(const char* file, const char* object, CStrList& parents) {
  char* text = GetParents(file, object);
  if (text == nullptr) return 0;
  parents.AddTextList(text, '\n');
  CzyStringLib::Free(text);
  return 1;
}
