/*
** CzyValueObject: facets, the named and typed attributes of a slot.
**
** The store knows nothing of facets. All facets of slot S stand in one further slot of the
** object, its facet holder "__$$_SLOT_" + S + "_FACET__", whose value is a dictionary of facet
** name to typed facet text; a slot has facets exactly when its holder slot exists.
*/
#include <cstring>

#include "objects/zy_value_object.h"

namespace {

const char kHolderPrefix[] = "__$$_SLOT_";
const char kHolderSuffix[] = "_FACET__";
const int kHolderPrefixLength = 10;
const int kHolderSuffixLength = 8;

}  // namespace

// ---- naming ----

CzyString CzyValueObject::GetSlotFacetName(const char* slot) {
  if (slot == nullptr) return CzyString();
  return gSFN(slot);
}

CzyString CzyValueObject::gSFN(const char* slot) {
  return CzyString(kHolderPrefix) + slot + kHolderSuffix;
}

CzyString CzyValueObject::GetSlotNameFromFacetName(const char* name) {
  if (name == nullptr) return CzyString();
  return gSNFFN(name);
}

CzyString CzyValueObject::gSNFFN(const char* name) {
  const int marks = kHolderPrefixLength + kHolderSuffixLength;
  if (name == nullptr || static_cast<int>(std::strlen(name)) < marks) return CzyString();
  CzyString text(name);
  CzyString slot = text.Mid(kHolderPrefixLength, text.GetLength() - marks);
  slot.Trim();
  return slot;
}

int CzyValueObject::IsFacetSlot(const char* name) {
  const int marks = kHolderPrefixLength + kHolderSuffixLength;
  if (name == nullptr || static_cast<int>(std::strlen(name)) < marks) return 0;
  CzyString text(name);
  return (text.Left(kHolderPrefixLength).Compare(kHolderPrefix, 0) == 0 &&
          text.Right(kHolderSuffixLength).Compare(kHolderSuffix, 0) == 0)
             ? 1
             : 0;
}

// ---- presence ----

int CzyValueObject::HasFacets(const char* slot) {
  if (slot == nullptr) return 0;
  return hFs(slot);
}

int CzyValueObject::hFs(const char* slot) {
  CzyString holder = GetSlotFacetName(slot);
  if (holder.IsEmpty()) return 0;
  CStrList names;
  if (!GetSlots(names, 0, 1)) return 0;
  return names.IsMember(holder.Text());
}

// ---- public facet operations ----

int CzyValueObject::GetFacet(const char* slot, const char* facet, double& number, char* units) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, number, units);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, char* text) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, text);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, CzyFacet& value) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, value);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, CStrList& list) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, list);
}

int CzyValueObject::GetFacet(const char* slot, const char* facet, int& flag) {
  if (!CanGetValue() || !HasFacets(slot)) return 0;
  return gSF(slot, facet, flag);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, double number,
                             const char* units, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, number, units, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, const char* text, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, text, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, CzyFacet& value, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, value, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, CStrList& list, int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, list, append);
}

int CzyValueObject::SetFacet(const char* slot, const char* facet, int value, ZY_FACET_TYPE type,
                             int append) {
  if (!CanSetValue()) return 0;
  return sSF(slot, facet, value, type, append);
}

int CzyValueObject::DeleteFacet(const char* slot, const char* facet) {
  if (!HasFacets(slot)) return 0;
  return dF(slot, facet);
}

// ---- workers: a facet holder's dictionary is read and written through a value slot, and
// until that class exists they answer 0 ----

int CzyValueObject::gSF(const char*, const char*, int&) { return 0; }
int CzyValueObject::gSF(const char*, const char*, CStrList&) { return 0; }
int CzyValueObject::gSF(const char*, const char*, CzyFacet&) { return 0; }
int CzyValueObject::gSF(const char*, const char*, char*) { return 0; }
int CzyValueObject::gSF(const char*, const char*, double&, char*) { return 0; }

int CzyValueObject::sSF(const char*, const char*, int, ZY_FACET_TYPE, int) { return 0; }
int CzyValueObject::sSF(const char*, const char*, CStrList&, int) { return 0; }
int CzyValueObject::sSF(const char*, const char*, CzyFacet&, int) { return 0; }
int CzyValueObject::sSF(const char*, const char*, const char*, int) { return 0; }
int CzyValueObject::sSF(const char*, const char*, double, const char*, int) { return 0; }

int CzyValueObject::dF(const char*, const char*) { return 0; }
