/*
** CzyGenericObjectInMemory: see zy_generic_object_in_memory.h.
*/
#include "objects/zy_generic_object_in_memory.h"

CzyGenericObjectInMemory::CzyGenericObjectInMemory(unsigned long instance, const char* file)
    : CzyGenericObject(instance, file, nullptr, 0, nullptr, 0) {
  // Set after the base constructor, which was given memory mode off and no name, and which stores
  // its own class id; set earlier, these values would be overwritten.
  SetInMemory(1);
  SetModified(0);
  SetUserInstance(instance);
  SetFn(file);
  SetObjectName(kObjectName);
  SetClassId(kClassId);
  SetValid(1);
}

CzyGenericObjectInMemory::~CzyGenericObjectInMemory() = default;

int CzyGenericObjectInMemory::Create() {
  MemoryPairs().RemoveAll();
  return 1;
}

int CzyGenericObjectInMemory::Exists() { return 1; }

int CzyGenericObjectInMemory::Delete() {
  if (!IsValid()) return 0;
  MemoryPairs().RemoveAll();
  // A second Delete therefore returns 0.
  SetValid(0);
  return 1;
}

int CzyGenericObjectInMemory::Commit() { return 1; }
