/*
** CzyValueSlot: the facets of pairs.
**
** The facets of pair P live in the stored slot "__$$_SLOT_" + slot name + "_" + P +
** "_FACET__" of the same object (gSFN names it), in the store or, in memory mode, in the
** object's memory pair list. The value object's facet workers serve pairs unchanged: they name
** the holder through gSFN, learn whether a pair has facets from gS (which lists the holders of
** pairs), touch holders only with the value object's own slot workers, and give an absent pair
** its " " value through the pair writers. What the value slot adds are the two boolean forms
** appended to its virtual table.
*/
#include "objects/facet_holders.h"
#include "slots/zy_value_slot.h"

int CzyValueSlot::hFs(const char* pair) { return zyvalue::HolderListed(*this, pair); }

int CzyValueSlot::sSF(const char* pair, const char* facet, int value, int append) {
  CzyFacet flag(value, ZY_FACET_BOOL);
  return sSF(pair, facet, flag, append);
}

int CzyValueSlot::sSFtM(const char* pair, const char* facet, int value, int append) {
  CzyFacet flag(value, ZY_FACET_BOOL);
  return sSFtM(pair, facet, flag, append);
}
