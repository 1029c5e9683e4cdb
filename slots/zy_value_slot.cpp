/*
** CzyValueSlot: construction, the life of the dictionary (load, empty, write back) and the
** store operations Create, Exists and Delete.
**
** The dictionary reaches the store only through the value object's own slot reader and text
** setter, so the value slot inherits the call bracket, long values over chunk slots and memory
** mode from them. Create, Exists and Delete talk to the store directly instead: they run
** before the value slot is valid (Validate calls them), so each opens the file itself for the
** one call when the process does not have it open, and closes it again.
*/

#include "slots/zy_value_slot.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/database_for_call.h"
#include "objects/long_value.h"
#include "objects/memory_image.h"
#include "objects/store_status.h"
#include "objects/store_transaction.h"
#include "objects/value_object_access.h"
#include "slots/value_slot_access.h"

using zyslot::ValueSlotAccess;
using zyvalue::DatabaseForCall;
using zyvalue::ValueObjectAccess;

namespace {

const int kTypeBufferSize = 32;

// Adds the pairs of the stored slot (of the memory pair list in memory mode) to the
// dictionary: AddTextBlob's result, 0 when the slot has no value. *read (when given) tells
// whether the slot had a value.
int AddStoredPairs(CzyValueSlot& slot, int* read) {
  CzyString text;
  const int found = zyvalue::ReadStoredText(slot, slot.SlotName(), text);
  if (read) *read = found;
  return found ? ValueSlotAccess::Dictionary(slot).AddTextBlob(text.Text()) : 0;
}

// Stores the dictionary text as the slot's whole value with the value object's text setter.
int StoreDictionary(CzyValueSlot& slot) {
  // An empty dictionary gives an empty text, which is stored as such.
  CzyString text;
  ValueSlotAccess::Dictionary(slot).GetTextBlob(text);
  return ValueObjectAccess::WriteObjectSlot(slot, slot.SlotName(), text.Text(), 0);
}

}  // namespace

namespace zyslot {

int ValidateByLoading(CzyValueSlot& slot) {
  if (ValueObjectAccess::InMemory(slot) || !zytext::HasText(slot.Fn()) ||
      !zytext::HasText(slot.ObjectName())) {
    return 0;
  }
  // The reader serves valid objects only. A slot that reads is a slot that Exists finds, so
  // holding the flag while reading changes no outcome.
  ValueSlotAccess::SetValid(slot, 1);
  int read = 0;
  AddStoredPairs(slot, &read);
  if (!read) ValueSlotAccess::SetValid(slot, 0);
  return read;
}

}  // namespace zyslot

// ---- construction ----

CzyValueSlot::CzyValueSlot() : CzyValueObject() { Init(); }

CzyValueSlot::CzyValueSlot(unsigned long instance, const char* name, unsigned long classId,
                           int reserved, int inMemory)
    : CzyValueObject(instance, name, classId, reserved, inMemory) {
  Init();
}

CzyValueSlot::CzyValueSlot(unsigned long /*instance*/, const char* /*first*/,
                           const char* /*second*/, unsigned long /*classId*/, int /*reserved*/,
                           int inMemory)
    : CzyValueObject() {
  SetInMemory(inMemory);
  Init();
}

CzyValueSlot::CzyValueSlot(const CzyValueSlot& other) = default;
CzyValueSlot& CzyValueSlot::operator=(const CzyValueSlot& other) = default;

CzyValueSlot::~CzyValueSlot() = default;

void CzyValueSlot::Init() {
  m_slotName.Empty();
  m_dictionary.RemoveAll();
  m_dictionary.SetDelimiters(kNameDelimiter, kPairDelimiter);
  SetKind(1);
  if (InMemory()) LoadObject();
}

// ---- slot name ----

const char* CzyValueSlot::SlotName() const { return m_slotName.Text(); }

void CzyValueSlot::SetSlotName(const char* slot) { m_slotName = slot; }

// ---- the dictionary's life ----

int CzyValueSlot::loadSlot() {
  if (!IsValid()) return 0;
  if (InMemory()) return loadSlotfromMemory();
  return AddStoredPairs(*this, nullptr);
}

int CzyValueSlot::loadSlotfromMemory() { return AddStoredPairs(*this, nullptr); }

int CzyValueSlot::unloadSlot() {
  if (!IsValid()) return 0;
  if (InMemory()) return unloadSlottoMemory();
  return StoreDictionary(*this);
}

int CzyValueSlot::unloadSlottoMemory() {
  CzyString text;
  m_dictionary.GetTextBlob(text);
  return sSVtM(m_slotName.Text(), text.Text(), 0);
}

int CzyValueSlot::emptySlot() {
  m_dictionary.RemoveAll();
  return 1;
}

int CzyValueSlot::Process() {
  if (!CanSetValue()) return 0;
  if (!IsValid() || !zytext::HasText(Fn()) || !zytext::HasText(ObjectName()) ||
      m_slotName.IsEmpty())
    return 0;
  return StoreDictionary(*this);
}

int CzyValueSlot::Commit() { return Process(); }

// ---- the stored slot ----

int CzyValueSlot::Create() {
  if (!zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  const char* db = FnWithPath();
  DatabaseForCall call(db, DatabaseForCall::Open::kForUpdateOrCreate,
                       DatabaseForCall::Close::kWithSave);
  if (!call.Ready()) return 0;
  // Either may exist already; the store makes both harmless then, and refuses both on a file
  // it cannot write.
  if (!_zy_ld_20(db, ObjectName(), "")) return 0;
  return m_slotName.IsEmpty() || _zy_ld_21(db, ObjectName(), m_slotName.Text()) ? 1 : 0;
}

int CzyValueSlot::Exists() {
  if (!zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  const char* db = FnWithPath();
  DatabaseForCall call(db, DatabaseForCall::Open::kReadOnly, DatabaseForCall::Close::kWithoutSave);
  if (!call.Ready() || !_zy_ld_27(db, ObjectName())) return 0;
  auto read = [&](const char* slot) {
    char value[CzyValueObject::kValueBufferSize] = {0};
    char type[kTypeBufferSize] = {0};
    double number = 0;
    int result = _zy_ld_8(db, ObjectName(), slot, value, type, &number, "",
                          CzyValueObject::kValueBufferSize, kTypeBufferSize);
    // A value too long for the buffer is still a value: the slot exists.
    if (!result && _zy_ld_55() == ZY_LD_TOO_SMALL) result = 1;
    return result;
  };
  int result = read(m_slotName.Text());
  CzyString chunk;
  if (!result && GetSplitSlotName(m_slotName.Text(), 1, chunk)) result = read(chunk.Text());
  return result;
}

int CzyValueSlot::Delete() {
  if (!IsValid() || !zytext::HasText(Fn()) || !zytext::HasText(ObjectName())) return 0;
  const char* db = FnWithPath();
  int existed = 0;
  int deleted = 0;
  {
    DatabaseForCall call(db, DatabaseForCall::Open::kForUpdate, DatabaseForCall::Close::kWithSave);
    if (!call.Ready()) return 0;
    existed = _zy_ld_27(db, ObjectName()) ? 1 : 0;
    if (existed) {
      zyvalue::StoreTransaction transaction(db);
      if (!transaction.Usable()) return 0;
      // Only the holders of the pairs held now are known by name.
      CStrList names;
      GetSlots(names, 0, 1);
      for (int i = 0; i < names.GetLength(); ++i) {
        const char* name = names.GetTextAt(i);
        if (IsFacetSlot(name)) {
          transaction.Check(_zy_ld_24(db, ObjectName(), name) || zyvalue::StoreFoundNothing());
        }
      }
      // A split dictionary goes with all its chunks: a chunk left behind would make the slot
      // exist again and bring the deleted pairs back on the next load.
      transaction.Check(zyvalue::DeleteSlotOrChunks(*this, m_slotName.Text()));
      deleted = transaction.Finish() ? 1 : 0;
    }
  }
  // A delete the store refused leaves the slot, and so the value slot's validity.
  if (deleted || !existed) SetValid(0);
  return deleted;
}

// ---- operations that do not apply ----

int CzyValueSlot::SendMessageA(const char* /*message*/) { return 0; }

int CzyValueSlot::SaveData(unsigned long /*kind*/, CStrList& /*names*/, CStrList& /*values*/,
                           CStrList& /*facets*/, CStrList* /*extra*/) {
  return 0;
}

int CzyValueSlot::GetData(unsigned long& /*kind*/, CStrList& /*names*/, CStrList& /*values*/,
                          CStrList& /*facets*/, CStrList* /*extra*/) {
  return 0;
}

int CzyValueSlot::Edit(ZY_HWND /*window*/) { return 0; }
