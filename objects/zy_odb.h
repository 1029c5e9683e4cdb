/*
** The database handle: an application's hold on one object database.
**
** A CzyODB names a database by its file name with path and without extension (the file on
** disk is that name followed by ".obx") and passes that name to the object store unchanged.
** Whole-database operations (create, open, close, copy, repair, delete, export, import) and
** object operations (list, create, copy, delete, hand out generic objects) call the store
** directly with that name.
**
** Open state. The handle keeps its own open flag, set when it created or opened the database
** and cleared when it closed it; but a handle on an existing file counts as open (IsOpen) even
** without Open. The generic objects it hands out open the file for each call themselves, and
** so do its own object operations: on a database that is not open in this process, a read opens
** it read-only and a write for update, for the one call (a write fails while another process
** holds the update lock). The read-only flag is that of the last successful Open and stays
** across Close. Operations that need the file closed in the store while it works on it (Copy,
** ReadObjects, WriteObjects, SendMessageA) close it, do the work, and open it again in the mode
** it had; Open closes first only what this handle opened, and the destructor closes the
** database in the store, without the save step, only when this handle created it or its Open
** opened it (it was not open in the process before), so that destroying one handle never ends
** another's open.
**
** Results: 1 or the store's nonzero result for success, 0 for failure, null for an object that
** could not be handed out. Nothing is printed and nothing is thrown.
**
** Copies own their own copy of the database name. CzySysODB differs only in the kind of
** object InstantiateObject hands out.
*/
#ifndef ZYBASE_OBJECTS_ZY_ODB_H
#define ZYBASE_OBJECTS_ZY_ODB_H

#include <cstdint>

#include "../contracts/text/zy_str_list.h"
#include "../frame/zy_base.h"
#include "../values/zy_slot.h"
#include "../zybase_export.h"

class CzyGenericObject;
class CzySysGenericObject;

class ZYBASE_API CzyODB : public CzyBase {
 public:
  // User instance from owner (0 without one) or instance; flags clear, context 1, a copy of
  // db as the database name (null allowed); then Validate(create): valid when the file
  // exists, or, with create nonzero, when Create() made it. The context text is not read.
  CzyODB(CzyBase* owner, const char* db, const char* context, int create);
  CzyODB(unsigned long instance, const char* db, const char* context, int create);
  // As above, without a context; a null or empty file leaves the database name null.
  CzyODB(CzyBase* owner, const char* file, int create);
  CzyODB(unsigned long instance, const char* file, int create);
  CzyODB(const CzyODB& other);
  CzyODB& operator=(const CzyODB& other);
  // Closes the database in the store (without the save step) when this handle created it or
  // its Open opened it, and has not closed it; then frees the database name.
  ~CzyODB() override;

  // Creates the database file, leaving it open for update; on success the open flag is set
  // and the read-only flag cleared. The store's result.
  int Create() override;
  // Whether the database file exists.
  int Exists() override;
  // Deletes the database file; 0 when it does not exist, else the store's result.
  int Delete() override;

  // 1 when IsOpen() and the read-only flag is clear.
  virtual int CanWrite();
  // 1 when the open flag is set, else Exists(): a handle on an existing file counts as open.
  virtual int IsOpen();

  // The database name (null when none); the caller must not free it. SetDB holds a copy
  // (null clears).
  const char* DB() const;
  void SetDB(const char* db);

  int Context() const;
  // Store the context and return 1; the text form always stores 1.
  int SetContext(int context);
  int SetContext(const char* context);

  // Whether the database db exists, as the store answers it (zy_store_exists: for a database
  // file, db + ".obx" exists and is no folder); 0 for a null or empty name.
  static int Exists(const char* db);
  // Deletes the database db; 0 when it does not exist, else the store's result.
  static int Delete(const char* db);
  // Copies the database db into the new database newDb (which must not exist); 0 for a null
  // or empty name or when db does not exist, else the store's result.
  static int CopyDB(const char* db, const char* newDb);

  // Opens the database for update (readOnly 0) or read-only, closing it first when this handle
  // has it open. On success the open flag is set and the read-only flag becomes readOnly. The
  // store's result.
  int Open(int readOnly);
  // Closes the database with the save step (save nonzero) or without it and clears the open
  // flag; 0 when IsOpen() is false, else the store's result.
  int Close(int save);

  // Copies the whole database into the new database newDb / reads objects from file into it /
  // writes its objects to file. The database is closed in the store for the work and opened
  // again in its former mode when the handle counted as open. 0 for an invalid handle or a
  // null or empty argument; else the copy's or the store's result.
  int Copy(const char* newDb);
  int ReadObjects(const char* file);
  int WriteObjects(const char* file);
  // Repairs the database file; 0 when the read-only flag is set. The database is closed for
  // the repair and opened again for update when that close succeeded. The store's result.
  int Fix();
  // 0 unless the handle is valid and CanWrite(); then 1.
  int DisplayRect2();
  // Passes message to object with the database closed in the store, then opens it again in
  // its former mode. 0 unless both texts are non-empty and the handle is valid and open;
  // else the store's answer.
  int SendMessageA(const char* object, const char* message);

  // The operations below need a valid handle that counts as open, and return 0 otherwise.

  // Appends the database's object names to names (the list is not emptied). The store's
  // result.
  int GetObjects(CStrList& names);
  // Nonzero when the object exists; 0 for a null or empty name.
  int ObjectExists(const char* object);
  // Creates object with parents (names as lines; null for none). 0 for a null or empty name
  // or while the read-only flag is set; else the store's result.
  int CreateObject(const char* object, const char* parents);
  // Deletes every non-empty name of the list (or of the lines of the text). 0 while the
  // read-only flag is set or when no deletion was made; else the result of the last one.
  int DeleteObjects(CStrList& objects);
  int DeleteObjects(const char* objects);
  // Copies object as newObject into targetDb (this database when null or empty). 0 when
  // either object name is null or empty, or when the copy stays in this database while the
  // read-only flag is set; else the store's result. The target is opened for update for the
  // call when it is not open in this process.
  int CopyObject(const char* object, const char* newObject, const char* targetDb);
  // Appends the object's parent names to parents (the list is not emptied). 0 for a null or
  // empty name; else the store's result.
  int GetParents(const char* object, CStrList& parents);
  // A new generic object for object, which the caller deletes; with create nonzero a missing
  // object is created, and non-empty parents replace its parent list even when it existed.
  // Null for an invalid handle, a null or empty name, a missing object while the read-only flag
  // is set, or an object that could not be made valid.
  CzyGenericObject* InstantiateObject(const char* object, int create, const char* parents);

  // ---- slots of one object by name ----
  // Each works through a generic object made for the call on the existing object (a missing
  // object is never created) and returns the value-object operation's result. 0 for a handle
  // that is not valid or does not count as open, an empty object or slot name, a missing
  // object, and, for the writers, while the read-only flag is set. The last int of GetValue
  // and SetValue is not used; the first int of SetValue is the append request. The generic
  // object opens the file for its call when the store does not have it open: an application
  // that makes many calls opens the database first.

  int GetValue(const char* object, const char* slot, double& number, char* units, int unused);
  int GetValue(const char* object, const char* slot, char* text, int unused);
  int GetValue(const char* object, const char* slot, CzySlot& value, int unused);
  int SetValue(const char* object, const char* slot, double number, const char* units, int append,
               int unused);
  int SetValue(const char* object, const char* slot, const char* text, int append, int unused);
  int SetValue(const char* object, const char* slot, CzySlot& value, int append, int unused);
  int SetValue(const char* object, const char* slot, CStrList& value, int append, int unused);
  int SetValueWithConversion(const char* object, const char* slot, double number,
                             const char* units);
  int SetValueWithConversion(const char* object, const char* slot, CzySlot& value);
  int GetValueWithInheritance(const char* object, const char* slot, double& number, char* units);
  int GetValueWithInheritance(const char* object, const char* slot, char* text);
  int GetValueWithInheritance(const char* object, const char* slot, CzySlot& value);
  // The object's slots holding value (text: read as a slot value, 0 when null or empty).
  int FindSlots(const char* object, CzySlot& value, CStrList& names, int add);
  int FindSlots(const char* object, const char* value, CStrList& names, int add);
  // The object's slot names (without facet holders) into names / joined by line feeds into
  // buffer of size characters.
  int GetSlots(const char* object, CStrList& names, int add);
  int GetSlots(const char* object, char* buffer, int size, int add);
  // All slots of the object as parallel lists of names and value texts.
  int LoadAllSlots(const char* object, CStrList& names, CStrList& values, int add,
                   ZY_SLOT_TYPE type);
  int UnLoadAllSlots(const char* object, CStrList& names, CStrList& values, int clear);
  // Adds / deletes the named slots (names as a list, or as lines of a text).
  int AddSlots(const char* object, CStrList& names);
  int AddSlots(const char* object, const char* names);
  int DeleteSlots(const char* object, CStrList& names);
  int DeleteSlots(const char* object, const char* names);

 protected:
  // The read-only flag of the last successful Open.
  int IsReadOnly() const;
  void SetOpen(int open);
  void SetReadOnly(int readOnly);
  // Both flags 0, context 1, no database name (nothing is freed).
  void Init();
  // 0 for a null or empty name; else holds a copy as the database name, sets the context to 1
  // and returns 1.
  int SetFile(const char* file);

 private:
  // Closes the database in the store, runs work on it and opens it again in the former mode:
  // when the handle counted as open before, or always with reopenAlways. work's result.
  template <typename Work>
  int WithDatabaseClosed(int reopenAlways, Work work);
  // Runs work on a generic object made for the call on the existing object named object:
  // after the handle's checks (valid, open, a non-empty object name, a non-empty slot name
  // unless slot is null, a writable handle when writes). work's result, or 0.
  template <typename Work>
  int WithObject(const char* object, const char* slot, bool writes, Work work);
  void CopyFrom(const CzyODB& other);

  std::int32_t m_open;
  std::int32_t m_readOnly;
  std::int32_t m_context;
  char* m_db;
};

// The handle on a system database: hands out CzySysGenericObjects, and does so on a read-only
// handle too.
class ZYBASE_API CzySysODB : public CzyODB {
 public:
  CzySysODB(CzyBase* owner, const char* db, const char* context, int create);
  CzySysODB(unsigned long instance, const char* db, const char* context, int create);
  CzySysODB(CzyBase* owner, const char* file, int create);
  CzySysODB(unsigned long instance, const char* file, int create);
  ~CzySysODB() override;

  // As CzyODB::InstantiateObject, with a system generic object and without the read-only test.
  CzySysGenericObject* InstantiateObject(const char* object, int create, const char* parents);
};

#endif
