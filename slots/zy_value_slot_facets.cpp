/*
** CzyValueSlot: the facets of pairs.
**
** The facets of pair P live in the stored slot "__$$_SLOT_" + slot name + "_" + P +
** "_FACET__" of the same object (gSFN names it). The workers that read and write them are not
** supplied yet: each answers 0 and changes nothing, so a pair has no facets and a facet set on
** one is refused.
*/
#include "slots/zy_value_slot.h"

int CzyValueSlot::hFs(const char*) { return 0; }

int CzyValueSlot::gSF(const char*, const char*, int&) { return 0; }
int CzyValueSlot::gSF(const char*, const char*, CStrList&) { return 0; }
int CzyValueSlot::gSF(const char*, const char*, CzyFacet&) { return 0; }
int CzyValueSlot::gSF(const char*, const char*, char*) { return 0; }
int CzyValueSlot::gSF(const char*, const char*, double&, char*) { return 0; }

int CzyValueSlot::gSFfM(const char*, const char*, int&) { return 0; }
int CzyValueSlot::gSFfM(const char*, const char*, CStrList&) { return 0; }
int CzyValueSlot::gSFfM(const char*, const char*, CzyFacet&) { return 0; }
int CzyValueSlot::gSFfM(const char*, const char*, char*) { return 0; }
int CzyValueSlot::gSFfM(const char*, const char*, double&, char*) { return 0; }

int CzyValueSlot::sSF(const char*, const char*, int, ZY_FACET_TYPE, int) { return 0; }
int CzyValueSlot::sSF(const char*, const char*, CStrList&, int) { return 0; }
int CzyValueSlot::sSF(const char*, const char*, CzyFacet&, int) { return 0; }
int CzyValueSlot::sSF(const char*, const char*, const char*, int) { return 0; }
int CzyValueSlot::sSF(const char*, const char*, double, const char*, int) { return 0; }
int CzyValueSlot::sSF(const char*, const char*, int, int) { return 0; }

int CzyValueSlot::sSFtM(const char*, const char*, int, ZY_FACET_TYPE, int) { return 0; }
int CzyValueSlot::sSFtM(const char*, const char*, CStrList&, int) { return 0; }
int CzyValueSlot::sSFtM(const char*, const char*, CzyFacet&, int) { return 0; }
int CzyValueSlot::sSFtM(const char*, const char*, const char*, int) { return 0; }
int CzyValueSlot::sSFtM(const char*, const char*, double, const char*, int) { return 0; }
int CzyValueSlot::sSFtM(const char*, const char*, int, int) { return 0; }

int CzyValueSlot::dF(const char*, const char*) { return 0; }
int CzyValueSlot::dFfM(const char*, const char*) { return 0; }

int CzyValueSlot::lAF(void*, void*, int) { return 0; }
int CzyValueSlot::uAF(void*, void*, int) { return 0; }
