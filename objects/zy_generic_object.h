/*
** The concrete value objects: CzyGenericObject, one named object in one database file;
** CzySysGenericObject, the kind that system database handles hand out; and CzySlotUtil, the
** static functions that read and write an object's parent list.
**
** An object's parents are stored in its slot "type", one name per line. The operations here
** that reach the store themselves (Create, Exists, Delete, CopyObject and CzySlotUtil) follow
** one rule: a file the store has open, whoever opened it, is used and left open; a closed one
** is opened for the call (read-only for the readers) and closed again before returning, with
** the save step after creating or deleting an object and on a copy's target.
**
** Results: 1 (or the store's nonzero result) for success, 0 for failure, null for a failed
** text. Nothing here throws or prints.
*/
#ifndef ZYBASE_OBJECTS_ZY_GENERIC_OBJECT_H
#define ZYBASE_OBJECTS_ZY_GENERIC_OBJECT_H

#include "../contracts/text/zy_str_list.h"
#include "../frame/zy_base.h"
#include "../zybase_export.h"
#include "zy_value_object.h"

class ZYBASE_API CzyGenericObject : public CzyValueObject {
 public:
  static constexpr unsigned long kClassId = 91;

  // The object named name in the database file (with or without path). With an owner, its
  // user instance, then Validate(create); a null owner leaves the object invalid. When the
  // object is valid, create is nonzero and parents is not empty, the parents replace the
  // stored list (also for an object that existed); when the store refuses or fails that
  // write, the object is left invalid. inMemory loads the object into memory.
  CzyGenericObject(CzyBase* owner, const char* file, const char* name, int create,
                   const char* parents, int inMemory);
  // The same with a user instance; Validate(create) always runs.
  CzyGenericObject(unsigned long instance, const char* file, const char* name, int create,
                   const char* parents, int inMemory);
  CzyGenericObject(const CzyGenericObject& other) = default;
  CzyGenericObject& operator=(const CzyGenericObject& other) = default;
  ~CzyGenericObject() override;

  // Creates the object without parents, and the database file when it is missing. 1 when the
  // object is in the database afterwards (an existing one included); 0 without a file or
  // object name, when the file cannot be opened or created, or when the store refused or
  // failed the object (a file open read-only, a full disk).
  int Create() override;
  // 1 when the object is in its database; 0 also when the file cannot be opened.
  int Exists() override;
  // Deletes the object from its database; 1 when it existed and was deleted. The object is
  // invalid afterwards, unless the store refused to delete it (0, the object stays as it was).
  int Delete() override;

  // Whole-object exchange as three parallel lists (names, values, facets); kind 1 only.
  int SaveData(unsigned long kind, CStrList& names, CStrList& values, CStrList& facets,
               CStrList* extra) override;
  int GetData(unsigned long& kind, CStrList& names, CStrList& values, CStrList& facets,
              CStrList* extra) override;
  // No editor at this level: 0.
  int Edit(ZY_HWND window) override;

  // Writes the parent names (lines) into the slot "type": append nonzero adds them to the
  // list, 0 replaces it (null parents replace it with nothing). The store's result; 0 for an
  // invalid object.
  int SetParents(const char* parents, int append);
  // Appends the stored parent names (the object's own slot "type") to parents; 1, or 0 when
  // the object is invalid or has none.
  int GetParents(CStrList& parents);
  // Copies this object under newName into the database file target (this object's own when
  // target is null); the store's result, 0 when either file cannot be opened for update.
  int CopyObject(const char* newName, const char* target);

 protected:
  // Nothing to set up beyond the value object.
  void Init();

 private:
  // The steps shared by both constructors after the user instance is known.
  void Construct(const char* file, const char* name, int create, const char* parents, int inMemory,
                 int validate);
};

class ZYBASE_API CzySysGenericObject : public CzyGenericObject {
 public:
  // CzyGenericObject(instance, file, name, create, parents, 0).
  CzySysGenericObject(unsigned long instance, const char* file, const char* name, int create,
                      const char* parents);
  CzySysGenericObject(const CzySysGenericObject& other) = default;
  CzySysGenericObject& operator=(const CzySysGenericObject& other) = default;
  ~CzySysGenericObject() override;
};

class ZYBASE_API CzySlotUtil {
 public:
  // Writes parents (lines) into the object's slot "type": added to the list with append
  // nonzero, replacing it otherwise. 0 for a null or empty file or object name or null
  // parents; else the store's result.
  static int SetParents(const char* file, const char* object, const char* parents, int append);
  // The object's own slot "type" as a new text (free it with CzyStringLib::Free), or null when
  // a name is null or empty, the slot cannot be read or it is empty.
  static char* GetParents(const char* file, const char* object);
  // Appends the lines of the slot "type" to parents; 1, or 0 when there are none.
  static int GetParents(const char* file, const char* object, CStrList& parents);
};

#endif
