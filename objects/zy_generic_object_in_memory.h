/*
** CzyGenericObjectInMemory: a generic object that lives only in memory.
**
** Its slots and facets stand in its memory pair list from construction: nothing is loaded from
** the store, and the database file named is used only for the parent list (under the object
** name "Generic Object in Memory") and by the memory-mode write-back. SaveData and GetData
** exchange its whole content as three parallel lists, as for every generic object.
*/
#ifndef ZYBASE_OBJECTS_ZY_GENERIC_OBJECT_IN_MEMORY_H
#define ZYBASE_OBJECTS_ZY_GENERIC_OBJECT_IN_MEMORY_H

#include "../zybase_export.h"
#include "zy_generic_object.h"

class ZYBASE_API CzyGenericObjectInMemory : public CzyGenericObject {
 public:
  static constexpr unsigned long kClassId = 93;
  static constexpr const char* kObjectName = "Generic Object in Memory";

  // A valid, empty object in memory mode for the database file (with or without path).
  CzyGenericObjectInMemory(unsigned long instance, const char* file);
  CzyGenericObjectInMemory(const CzyGenericObjectInMemory& other) = default;
  CzyGenericObjectInMemory& operator=(const CzyGenericObjectInMemory& other) = default;
  ~CzyGenericObjectInMemory() override;

  // Empties the memory pair list; 1.
  int Create() override;
  // 1: the object is where it lives.
  int Exists() override;
  // Empties the memory pair list and leaves the object not valid; 0 when it was not valid.
  int Delete() override;
  // Nothing to commit: 1.
  int Commit() override;
};

#endif
