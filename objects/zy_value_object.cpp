/*
** CzyValueObject: construction, the file flags and the call bracket.
**
** Three flags tell what this object did to its database file: open and was-opened are set
** together when OpenFile opened it, read-only when only the read-only open succeeded. The
** store knows for the whole process which files are open, so IsOpen also answers 1 for a file
** that another object, a database handle or the application opened; only the opener (or a
** forced close) closes it. The call bracket builds on that: an operation opens the file only
** when it is open nowhere, and closes only what it opened.
*/
#include "objects/zy_value_object.h"

#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/memory_changes.h"

CzyValueObject::CzyValueObject()
    : CzyBaseObject(0, nullptr, 0),
      m_kind(0),
      m_inMemory(0),
      m_modified(0),
      m_open(0),
      m_wasOpened(0),
      m_readOnly(0),
      m_changes(nullptr) {
  Init();
}

CzyValueObject::CzyValueObject(unsigned long instance, const char* name, unsigned long classId,
                               int /*reserved*/, int inMemory)
    : CzyBaseObject(instance, name, classId),
      m_kind(0),
      m_inMemory(inMemory),
      m_modified(0),
      m_open(0),
      m_wasOpened(0),
      m_readOnly(0),
      m_changes(nullptr) {
  Init();
}

CzyValueObject::CzyValueObject(const CzyValueObject& other)
    : CzyBaseObject(other),
      m_kind(other.m_kind),
      m_inMemory(other.m_inMemory),
      m_modified(other.m_modified),
      m_memory(other.m_memory),
      m_open(other.m_open),
      m_wasOpened(other.m_wasOpened),
      m_readOnly(other.m_readOnly),
      m_changes(zyvalue::CopyChanges(other.m_changes)) {}

CzyValueObject& CzyValueObject::operator=(const CzyValueObject& other) {
  if (this == &other) return *this;
  CzyBaseObject::operator=(other);
  m_kind = other.m_kind;
  m_inMemory = other.m_inMemory;
  m_modified = other.m_modified;
  m_memory = other.m_memory;
  m_open = other.m_open;
  m_wasOpened = other.m_wasOpened;
  m_readOnly = other.m_readOnly;
  zyvalue::FreeChanges(m_changes);
  m_changes = zyvalue::CopyChanges(other.m_changes);
  return *this;
}

CzyValueObject::~CzyValueObject() {
  if (m_inMemory && m_modified) UnLoadObject();
  zyvalue::FreeChanges(m_changes);
}

void CzyValueObject::Init() {
  m_kind = 0;
  m_readOnly = 0;
  m_open = 0;
  m_wasOpened = 0;
  if (m_inMemory) LoadObject();
}

// ---- file handling ----

int CzyValueObject::OpenFile() {
  if (m_wasOpened || IsOpen()) return 0;
  const char* db = FnWithPath();
  if (!zytext::HasText(db)) return 0;
  // The call bracket's open lasts one call.
  int result = zyvalue::CallBracket::Opening() ? zy_store_open_for_call(db) : _zy_ld_32(db);
  if (!result) {
    result = _zy_ld_31(db);
    if (result) m_readOnly = 1;
  }
  if (result) {
    m_open = 1;
    m_wasOpened = 1;
  }
  return result;
}

int CzyValueObject::CloseFile(int save, int force) {
  if (!IsOpen()) return 0;
  if (!force && !m_wasOpened) return 0;
  const char* db = FnWithPath();
  int result = (!m_readOnly && save) ? _zy_ld_34(db) : _zy_ld_33(db);
  m_open = 0;
  m_wasOpened = 0;
  m_readOnly = 0;
  return result;
}

int CzyValueObject::IsOpen() {
  if (m_open) return 1;
  const char* db = FnWithPath();
  return (zytext::HasText(db) && _zy_ld_57(db)) ? 1 : 0;
}

int CzyValueObject::Commit() { return 0; }
int CzyValueObject::Lock() { return 0; }
int CzyValueObject::UnLock() { return 0; }
int CzyValueObject::IsLocked() { return 0; }

int CzyValueObject::CanGetValue() { return 1; }
int CzyValueObject::CanSetValue() { return m_readOnly ? 0 : 1; }

// ---- memory-mode entry points ----

int CzyValueObject::LoadObject() {
  if (IsValid() && m_inMemory) return lO();
  return 0;
}

int CzyValueObject::UnLoadObject() {
  if (!IsValid() || !m_inMemory) return 0;
  if (!m_modified) return 1;
  return uO();
}

// ---- flags ----

void CzyValueObject::SetOpen(int open) { m_open = open; }
void CzyValueObject::SetWasOpened(int wasOpened) { m_wasOpened = wasOpened; }
void CzyValueObject::SetReadOnly(int readOnly) { m_readOnly = readOnly; }
int CzyValueObject::WasOpened() const { return m_wasOpened; }
int CzyValueObject::ReadOnly() const { return m_readOnly; }
int CzyValueObject::Kind() const { return m_kind; }
void CzyValueObject::SetKind(int kind) { m_kind = kind; }
int CzyValueObject::InMemory() const { return m_inMemory; }
void CzyValueObject::SetInMemory(int inMemory) { m_inMemory = inMemory; }
int CzyValueObject::Modified() const { return m_modified; }
void CzyValueObject::SetModified(int modified) { m_modified = modified; }
CzyStrListPair& CzyValueObject::MemoryPairs() {
  if (m_changes != nullptr) m_changes->Forget();
  return m_memory;
}
