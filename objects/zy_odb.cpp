/*
** CzyODB and CzySysODB.
**
** Names reach the store as given; whether a database exists is the store's answer. Where the
** handle joins or copies names (parent lists, target database names) it works on whole strings,
** so no name is cut short and no fixed buffer is overrun. The store's name and parent listings are
*read
** whole, however long they are: the buffer grows to the size the store says it needs.
*/
#include "objects/zy_odb.h"

#include <string>

#include "contracts/store/listing.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/line_appender.h"
#include "contracts/text/text_check.h"
#include "contracts/text/zy_text_lib.h"
#include "objects/database_for_call.h"
#include "objects/odb_reach.h"
#include "objects/zy_generic_object.h"

using zyvalue::DatabaseForCall;

namespace {

// Replaces *held with a copy of text (null clears).
void HoldCopy(char** held, const char* text) {
  CzyStringLib::Free(*held);
  *held = CzyStringLib::Duplicate(text);
}

// Runs a store listing into a text and appends its lines to list, however long the listing
// is. The store's result.
template <typename Listing>
int AppendListing(CStrList& list, Listing listing) {
  std::string text;
  int result = listing(text);
  list.AddTextList(text.c_str(), '\n');
  return result;
}

// The open flag: set by this handle's Create or Open; kFoundOpen when the Open found the
// database open in the store already (another handle's or object's), which the destructor
// then leaves open.
const int kOpenedHere = 1;
const int kFoundOpen = 2;

// Runs work with db open, opened for the call (read-only, or for update when the work writes)
// when it is not open in this process; 0 when it cannot be opened so. A handle on an existing
// database counts as open without Open, and its operations then work on it as on one it opened.
template <typename Work>
int OnDatabase(const char* db, bool writes, Work work) {
  DatabaseForCall call(
      db, writes ? DatabaseForCall::Open::kForUpdate : DatabaseForCall::Open::kReadOnly,
      writes ? DatabaseForCall::Close::kWithSave : DatabaseForCall::Close::kWithoutSave);
  return call.Ready() ? work() : 0;
}

// Hands out a newly built object only when it is valid; an invalid one is destroyed. The
// objects come from zero-filled memory of their class's operator new, which gives null rather
// than throwing, and then no constructor runs.
template <typename Object>
Object* KeepIfValid(Object* made) {
  // A null pointer fails the first test and is passed on as it is, so callers see null both when
  // memory ran out and when the object did not become valid.
  if (made != nullptr && !made->IsValid()) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace

CzyODB::CzyODB(CzyBase* owner, const char* db, const char* context, int create) : CzyBase(owner) {
  // Init comes first because the name pointer holds no meaningful value until it is nulled.
  // Validate comes last because the existence check and Create both work on the name stored just
  // before.
  Init();
  m_db = CzyStringLib::Duplicate(db);
  SetContext(context);
  Validate(create);
}

CzyODB::CzyODB(unsigned long instance, const char* db, const char* context, int create)
    : CzyBase(instance) {
  Init();
  m_db = CzyStringLib::Duplicate(db);
  SetContext(context);
  Validate(create);
}

CzyODB::CzyODB(CzyBase* owner, const char* file, int create) : CzyBase(owner) {
  // SetFile frees the name it replaces, so the pointer must already be null here. For an empty
  // file SetFile changes nothing, and Validate then meets a null name.
  Init();
  SetFile(file);
  Validate(create);
}

CzyODB::CzyODB(unsigned long instance, const char* file, int create) : CzyBase(instance) {
  Init();
  SetFile(file);
  Validate(create);
}

CzyODB::CzyODB(const CzyODB& other) : CzyBase(other) {
  // The name pointer must be null before CopyFrom, which frees whatever name it finds there.
  Init();
  CopyFrom(other);
}

CzyODB& CzyODB::operator=(const CzyODB& other) {
  // Without this test, assigning a handle to itself would free the name and then copy from the
  // freed text.
  if (this != &other) {
    CzyBase::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

CzyODB::~CzyODB() {
  // Only what this handle opened: a database that merely exists, or that was open when this
  // handle's Open came, may be another handle's, whose update lock would go with it.
  if (m_open == kOpenedHere) Close(0);
  CzyStringLib::Free(m_db);
  m_db = nullptr;
}

void CzyODB::CopyFrom(const CzyODB& other) {
  m_open = other.m_open;
  m_readOnly = other.m_readOnly;
  m_context = other.m_context;
  HoldCopy(&m_db, other.m_db);
}

void CzyODB::Init() {
  m_open = 0;
  m_readOnly = 0;
  m_context = 1;
  m_db = nullptr;
}

int CzyODB::SetFile(const char* file) {
  if (!zytext::HasText(file)) return 0;
  HoldCopy(&m_db, file);
  m_context = 1;
  return 1;
}

// ---- state ----

int CzyODB::Exists() { return Exists(DB()); }

int CzyODB::IsOpen() { return m_open != 0 ? 1 : Exists(); }

int CzyODB::CanWrite() { return IsOpen() && !IsReadOnly() ? 1 : 0; }

int CzyODB::IsReadOnly() const { return m_readOnly; }
void CzyODB::SetOpen(int open) { m_open = open; }
void CzyODB::SetReadOnly(int readOnly) { m_readOnly = readOnly; }

const char* CzyODB::DB() const { return m_db; }
void CzyODB::SetDB(const char* db) { HoldCopy(&m_db, db); }

int CzyODB::Context() const { return m_context; }

int CzyODB::SetContext(int context) {
  m_context = context;
  return 1;
}

int CzyODB::SetContext(const char*) { return SetContext(1); }

// ---- database names ----

int CzyODB::Exists(const char* db) { return zytext::HasText(db) && zy_store_exists(db) ? 1 : 0; }

int CzyODB::Delete(const char* db) {
  if (!Exists(db)) return 0;
  return _zy_ld_26(db);
}

int CzyODB::CopyDB(const char* db, const char* newDb) {
  if (!zytext::HasText(db) || !zytext::HasText(newDb) || !Exists(db)) return 0;
  return _zy_ld_36(db, newDb);
}

// ---- whole database ----

int CzyODB::Create() {
  int result = _zy_ld_22(DB());
  if (result) {
    SetOpen(kOpenedHere);
    SetReadOnly(0);
  }
  return result;
}

int CzyODB::Delete() { return Delete(DB()); }

int CzyODB::Open(int readOnly) {
  // Only its own open: closing a database that merely exists could end another handle's.
  if (m_open) Close(0);
  const bool foundOpen = _zy_ld_57(DB()) != 0;
  int result = readOnly ? _zy_ld_31(DB()) : _zy_ld_32(DB());
  if (result) {
    SetOpen(foundOpen ? kFoundOpen : kOpenedHere);
    SetReadOnly(readOnly);
  }
  return result;
}

int CzyODB::Close(int save) {
  if (!IsOpen()) return 0;
  int result = save ? _zy_ld_34(DB()) : _zy_ld_33(DB());
  // The flag is cleared whatever the store answered. The read-only flag is left alone, so CanWrite
  // still follows the last mode while the file exists.
  SetOpen(0);
  return result;
}

template <typename Work>
int CzyODB::WithDatabaseClosed(int reopenAlways, Work work) {
  // Both values are read before Close, which clears the open flag. Example: on an existing file
  // that was never opened through this handle, m_open is 0 but wasOpen is 1, so Open(0) runs after
  // the work and, if it succeeds, leaves m_open at 1. The result of reopening is dropped; callers
  // see only the work's.
  int wasOpen = IsOpen();
  int readOnly = IsReadOnly();
  Close(0);
  int result = work();
  if (wasOpen || reopenAlways) Open(readOnly);
  return result;
}

int CzyODB::Copy(const char* newDb) {
  if (!IsValid() || !zytext::HasText(newDb)) return 0;
  return WithDatabaseClosed(0, [&] { return CopyDB(DB(), newDb); });
}

int CzyODB::ReadObjects(const char* file) {
  if (!IsValid() || !zytext::HasText(file)) return 0;
  return WithDatabaseClosed(0, [&] { return _zy_ld_50(DB(), file); });
}

int CzyODB::WriteObjects(const char* file) {
  if (!IsValid() || !zytext::HasText(file)) return 0;
  return WithDatabaseClosed(0, [&] { return _zy_ld_51(DB(), file, ""); });
}

int CzyODB::Fix() {
  if (IsReadOnly()) return 0;
  // The database is opened again only if the store's close gave a nonzero result. Opening for
  // update restores the former mode, because a read-only handle was turned away above.
  int closed = IsOpen() ? Close(0) : 0;
  int result = _zy_ld_37(DB());
  if (closed) Open(0);
  return result;
}

int CzyODB::DisplayRect2() {
  if (!IsValid() || !CanWrite()) return 0;
  _zy_ld_56(DB());
  return 1;
}

int CzyODB::SendMessageA(const char* object, const char* message) {
  if (!zytext::HasText(object) || !zytext::HasText(message) || !IsValid() || !IsOpen()) return 0;
  return WithDatabaseClosed(1, [&] { return _zy_ld_30(DB(), object, message); });
}

// ---- objects ----

int CzyODB::GetObjects(CStrList& names) {
  if (!zyvalue::CanReachObjects(*this)) return 0;
  return OnDatabase(DB(), false, [&] {
    zytext::LineAppender lines(names);
    return zystore::ListObjectNames(DB(), [&](const char* name) { lines.Line(name); });
  });
}

int CzyODB::ObjectExists(const char* object) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object)) return 0;
  return OnDatabase(DB(), false, [&] { return _zy_ld_27(DB(), object); });
}

int CzyODB::CreateObject(const char* object, const char* parents) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object) || IsReadOnly()) return 0;
  return OnDatabase(DB(), true,
                    [&] { return _zy_ld_20(DB(), object, parents != nullptr ? parents : ""); });
}

int CzyODB::DeleteObjects(CStrList& objects) {
  if (!zyvalue::CanReachObjects(*this) || IsReadOnly()) return 0;
  return OnDatabase(DB(), true, [&] {
    int result = 0;
    for (int i = 0; i < objects.GetLength(); ++i) {
      const char* name = objects.GetTextAt(i);
      if (zytext::HasText(name)) result = _zy_ld_25(DB(), name);
    }
    return result;
  });
}

int CzyODB::DeleteObjects(const char* objects) {
  if (!zytext::HasText(objects)) return 0;
  CStrList list;
  list.AddTextList(objects, '\n');
  return DeleteObjects(list);
}

int CzyODB::CopyObject(const char* object, const char* newObject, const char* targetDb) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object) || !zytext::HasText(newObject))
    return 0;
  int sameDatabase = !zytext::HasText(targetDb);
  if (sameDatabase && IsReadOnly()) return 0;
  const char* target = sameDatabase ? DB() : targetDb;
  // The target first: a source opened read-only here would refuse a copy onto itself.
  return OnDatabase(target, true, [&] {
    return OnDatabase(DB(), false, [&] { return _zy_ld_38(DB(), object, target, newObject); });
  });
}

int CzyODB::GetParents(const char* object, CStrList& parents) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object)) return 0;
  return OnDatabase(DB(), false, [&] {
    return AppendListing(
        parents, [&](std::string& lines) { return zystore::ReadParentNames(DB(), object, lines); });
  });
}

CzyGenericObject* CzyODB::InstantiateObject(const char* object, int create, const char* parents) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object)) return nullptr;
  if (IsReadOnly() && !ObjectExists(object)) return nullptr;
  return KeepIfValid(new (static_cast<char>(0))
                         CzyGenericObject(UserInstance(), DB(), object, create, parents, 0));
}

// ---- CzySysODB ----

CzySysODB::CzySysODB(CzyBase* owner, const char* db, const char* context, int create)
    : CzyODB(owner, db, context, create) {}
CzySysODB::CzySysODB(unsigned long instance, const char* db, const char* context, int create)
    : CzyODB(instance, db, context, create) {}
CzySysODB::CzySysODB(CzyBase* owner, const char* file, int create) : CzyODB(owner, file, create) {}
CzySysODB::CzySysODB(unsigned long instance, const char* file, int create)
    : CzyODB(instance, file, create) {}
CzySysODB::~CzySysODB() = default;

CzySysGenericObject* CzySysODB::InstantiateObject(const char* object, int create,
                                                  const char* parents) {
  if (!zyvalue::CanReachObjects(*this) || !zytext::HasText(object)) return nullptr;
  return KeepIfValid(new (static_cast<char>(0))
                         CzySysGenericObject(UserInstance(), DB(), object, create, parents));
}
