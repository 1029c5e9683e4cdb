/*
** CzyValueObject: memory mode, in which an object is loaded once into its memory pair list,
** served from there and written back in one pass.
**
** Memory mode is not built yet: loading leaves the object in store mode (the in-memory flag
** cleared, as after a failed load), so an object asked for memory mode works on the store
** directly, and the memory-mode twins of the workers answer 0.
*/
#include "objects/zy_value_object.h"

int CzyValueObject::lO() {
  m_inMemory = 0;
  return 1;
}

int CzyValueObject::uO() { return 0; }

int CzyValueObject::gSfM(void*, int, int) { return 0; }
int CzyValueObject::dSfM(void*) { return 0; }
int CzyValueObject::aStM(void*) { return 0; }

int CzyValueObject::gSVfM(const char*, CzySlot&) { return 0; }
int CzyValueObject::gSVfM(const char*, char*) { return 0; }
int CzyValueObject::gSVfM(const char*, double&, char*) { return 0; }

int CzyValueObject::sSVtM(const char*, const char*, int) { return 0; }
int CzyValueObject::sSVtM(const char*, double, const char*, int) { return 0; }

int CzyValueObject::gSFfM(const char*, const char*, int&) { return 0; }
int CzyValueObject::gSFfM(const char*, const char*, CStrList&) { return 0; }
int CzyValueObject::gSFfM(const char*, const char*, CzyFacet&) { return 0; }
int CzyValueObject::gSFfM(const char*, const char*, char*) { return 0; }
int CzyValueObject::gSFfM(const char*, const char*, double&, char*) { return 0; }

int CzyValueObject::sSFtM(const char*, const char*, int, ZY_FACET_TYPE, int) { return 0; }
int CzyValueObject::sSFtM(const char*, const char*, CStrList&, int) { return 0; }
int CzyValueObject::sSFtM(const char*, const char*, CzyFacet&, int) { return 0; }
int CzyValueObject::sSFtM(const char*, const char*, const char*, int) { return 0; }
int CzyValueObject::sSFtM(const char*, const char*, double, const char*, int) { return 0; }

int CzyValueObject::dFfM(const char*, const char*) { return 0; }
