/*
** CzyValueObject: loading and writing all slots and facets of an object at once, as parallel
** lists of slot names, value texts and facet texts.
**
** The workers are not built yet and answer 0; the public operations already hand over to
** them as they will.
*/
#include "objects/zy_value_object.h"

int CzyValueObject::LoadAllSlots(CStrList& names, CStrList& values, CStrList& facets, int add,
                                 ZY_SLOT_TYPE type) {
  return lA(&names, &values, &facets, add, type);
}

int CzyValueObject::LoadAllSlots(CStrList& names, CStrList& values, int add, ZY_SLOT_TYPE type) {
  return lA(&names, &values, nullptr, add, type);
}

int CzyValueObject::LoadAllSlotsWithInheritance(CStrList& names, CStrList& values, CStrList& facets,
                                                int mark, int add, ZY_SLOT_TYPE type) {
  return lAWI(&names, &values, &facets, mark, add, type);
}

int CzyValueObject::UnLoadAllSlots(CStrList& names, CStrList& values, CStrList& facets, int clear,
                                   int merge) {
  return uA(&names, &values, &facets, clear, merge);
}

int CzyValueObject::UnLoadAllSlots(CStrList& names, CStrList& values, int clear) {
  return uA(&names, &values, nullptr, clear, !clear);
}

int CzyValueObject::LoadAllFacets(CStrList& names, CStrList& facets, int add) {
  return lAF(&names, &facets, add);
}

int CzyValueObject::UnLoadAllFacets(CStrList& names, CStrList& facets, int replace) {
  return uAF(&names, &facets, replace);
}

int CzyValueObject::lA(void*, void*, void*, int, ZY_SLOT_TYPE) { return 0; }
int CzyValueObject::lAWI(void*, void*, void*, int, int, ZY_SLOT_TYPE) { return 0; }
int CzyValueObject::uA(void*, void*, void*, int, int) { return 0; }
int CzyValueObject::lAF(void*, void*, int) { return 0; }
int CzyValueObject::uAF(void*, void*, int) { return 0; }
