/*
** CzyValueSlot: the pairs of the dictionary as the slots of the value object.
**
** Every value kind ends in the text worker sSV(pair, text, append), which is the one place a
** pair is set: a number, a list or a CzySlot is turned into its slot text form first, a facet
** into its typed facet text. The text worker is also where a name or value that the stored
** text form cannot carry is refused, so no path can put such a pair into the dictionary.
**
** Nothing here writes the dictionary to the store. The store is reached only for the facet
** holders of pairs: listed (gS with holders), read (lA) and written (uA with facets, which
** then commits the dictionary as well).
*/
#include <cstring>
#include <string>
#include <utility>

#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/facet_holders.h"
#include "objects/facet_text.h"
#include "objects/memory_image.h"
#include "objects/store_transaction.h"
#include "objects/value_object_access.h"
#include "objects/worker_lists.h"
#include "slots/value_slot_access.h"
#include "slots/zy_value_slot.h"

using zyslot::ValueSlotAccess;
using zyvalue::AsList;
using zyvalue::ItemOrEmpty;
using zyvalue::ValueObjectAccess;

namespace {

// 1 when pair is a non-empty name and pair and value can stand in the text form.
int IsStorablePair(const char* pair, const char* value) {
  return zytext::HasText(pair) && value != nullptr &&
         std::strlen(value) <= static_cast<size_t>(CzyValueObject::kLongValueLimit) &&
         zyvalue::FitsPairTextForm(pair) && zyvalue::FitsPairTextForm(value);
}

// 1 when the value object's reader finds a value in that slot of the object.
int HasObjectSlot(CzyValueObject& object, const char* slot) {
  CzySlot stored;
  return ValueObjectAccess::ReadObjectSlot(object, slot, stored);
}

}  // namespace

// ---- readers ----

namespace zyslot {

int PairText(CzyValueSlot& slot, const char* pair, CzyString& text) {
  if (!zytext::HasText(pair) || !slot.IsValid()) return 0;
  CzyString value;
  if (!ValueSlotAccess::Dictionary(slot).GetValue(pair, value)) return 0;
  text = std::move(value);
  return 1;
}

}  // namespace zyslot

int CzyValueSlot::gSV(const char* pair, CzyFacet& value) {
  CzyString text;
  if (!zytext::HasText(pair) || !IsValid() || !m_dictionary.GetValue(pair, text)) return 0;
  value.SetValue(text.Text(), ZY_FACET_NONE);
  return 1;
}

int CzyValueSlot::gSV(const char* pair, CzySlot& value, int /*inherit*/, int* /*inherited*/) {
  CzyString text;
  if (!zytext::HasText(pair) || !IsValid() || !m_dictionary.GetValue(pair, text)) return 0;
  value.SetValue(text.Text(), ZY_SLOT_NONE);
  return 1;
}

int CzyValueSlot::gSV(const char* pair, char* text, int /*inherit*/, int* /*inherited*/) {
  CzyString value;
  if (text == nullptr || !zytext::HasText(pair) || !IsValid() ||
      !m_dictionary.GetValue(pair, value)) {
    return 0;
  }
  std::memcpy(text, value.Text(), static_cast<size_t>(value.GetLength()) + 1);
  return 1;
}

int CzyValueSlot::gSV(const char* pair, double& number, char* units, int inherit,
                      int* /*inherited*/) {
  CzySlot value;
  if (!gSV(pair, value, inherit, nullptr) || !value.IsNumber()) return 0;
  number = value.Number();
  if (units != nullptr && value.HasUnits()) std::strcpy(units, value.Units());
  return 1;
}

// ---- writers ----

int CzyValueSlot::sSV(const char* pair, const char* text, int append) {
  if (!zytext::HasText(pair) || !IsValid() || text == nullptr) return 0;
  CzyString value;
  if (append) {
    m_dictionary.GetValue(pair, value);
    // A value of blanks only stays in front of the new text without a line break.
    if (!value.IsBlank()) value += "\n";
    value += text;
  } else {
    value = text;
  }
  if (!IsStorablePair(pair, value.Text())) return 0;
  int result = m_dictionary.SetValue(pair, value.Text(), 0);
  if (result) SetModified(1);
  return result;
}

int CzyValueSlot::sSV(const char* pair, double number, const char* units, int append) {
  CzySlot value(number, units);
  CzyString text;
  if (!value.GetValue(text)) return 0;
  return sSV(pair, text.Text(), append);
}

int CzyValueSlot::sSV(const char* pair, CzySlot& value, int append) {
  // A blob has no text form: its empty text would report the value as set and lose it. A slot
  // value without a value has the empty text form.
  if (value.IsBlob()) return 0;
  CzyString text;
  value.GetValue(text);
  return sSV(pair, text.Text(), append);
}

int CzyValueSlot::sSV(const char* pair, CStrList& value, int append) {
  CzySlot list;
  list.SetValue(value);
  CzyString text;
  // An empty list has the empty text form.
  list.GetValue(text);
  return sSV(pair, text.Text(), append);
}

int CzyValueSlot::sSV(const char* pair, CzyFacet& value, int append) {
  CzyFacet held;
  const int holds = append && (value.IsText() || value.IsList()) && gSV(pair, held);
  CzyString stored;
  if (!zyvalue::TypedFacetText(value, holds ? &held : nullptr, stored)) return 0;
  return sSV(pair, stored.Text(), 0);
}

// ---- enumeration ----

int CzyValueSlot::gS(void* names, int add, int withHolders) {
  if (names == nullptr || !IsValid()) return 0;
  CStrList found;
  const int pairs = m_dictionary.GetSlots(found);
  if (withHolders) {
    zyvalue::CallBracket bracket(*this);
    for (int i = 0; i < pairs; ++i) {
      CzyString holder = gSFN(found.GetTextAt(i));
      if (!holder.IsEmpty() && HasObjectSlot(*this, holder.Text())) found.Append(holder.Text());
    }
  }
  AsList(names)->LoadFromList(found, add);
  return 1;
}

int CzyValueSlot::dS(void* names) {
  if (names == nullptr || !IsValid()) return 0;
  return m_dictionary.DeleteSlots(*AsList(names));
}

int CzyValueSlot::aS(void* names) {
  if (names == nullptr || !IsValid()) return 0;
  // Empty lines name no pair; a name the text form cannot carry refuses the whole set.
  CStrList added;
  const CStrList& asked = *AsList(names);
  for (int i = 0; i < asked.GetLength(); ++i) {
    const char* name = asked.GetTextAt(i);
    if (!zytext::HasText(name)) continue;
    if (!IsStorablePair(name, "")) return 0;
    added.Append(name);
  }
  return m_dictionary.AddSlots(added);
}

int CzyValueSlot::gSofVal(CzySlot& value, void* names, int /*add*/) {
  if (!IsValid() || names == nullptr || !value.IsValid()) return 0;
  CzyString text;
  value.GetValue(text);
  return m_dictionary.FindSlots(text.Text(), *AsList(names));
}

CzyString CzyValueSlot::gSFN(const char* pair) {
  if (pair == nullptr || m_slotName.IsEmpty()) return CzyString();
  return CzyString(zyvalue::kHolderPrefix) + m_slotName + "_" + pair + zyvalue::kHolderSuffix;
}

// ---- bulk ----

int CzyValueSlot::lA(void* names, void* values, void* facets, int /*add*/, ZY_SLOT_TYPE /*type*/) {
  if (names == nullptr || values == nullptr || !IsValid()) return 0;
  CStrList& nameList = *AsList(names);
  int result = m_dictionary.LoadAllSlots(nameList, *AsList(values));
  if (facets == nullptr) return result;
  // A name has a holder text when it is a pair whose holder exists: the holder read decides.
  zyvalue::CallBracket bracket(*this);
  for (int i = 0; i < nameList.GetLength(); ++i) {
    const char* name = nameList.GetTextAt(i);
    CzyString text;
    if (m_dictionary.HasSlot(name)) {
      CzyString holder = GetSlotFacetName(name);
      if (!holder.IsEmpty()) zyvalue::ReadStoredText(*this, holder.Text(), text);
    }
    AsList(facets)->Append(text.Text());
  }
  return result;
}

int CzyValueSlot::uA(void* names, void* values, void* facets, int clear, int merge) {
  if (names == nullptr || values == nullptr || !IsValid()) return 0;
  const CStrList& nameList = *AsList(names);
  const CStrList& valueList = *AsList(values);
  for (int i = 0; i < nameList.GetLength(); ++i) {
    if (!IsStorablePair(nameList.GetTextAt(i), ItemOrEmpty(valueList, i))) return 0;
  }
  int result = m_dictionary.UnLoadAllSlots(nameList, valueList, clear);
  if (facets == nullptr) return result;
  const CStrList& facetList = *AsList(facets);
  {
    // One open of the file and one transaction for every holder and the dictionary.
    zyvalue::CallBracket bracket(*this);
    zyvalue::StoreTransaction transaction(FnWithPath());
    if (!transaction.Usable()) return 0;
    for (int i = 0; i < nameList.GetLength(); ++i) {
      CzyString holder = gSFN(nameList.GetTextAt(i));
      if (holder.IsEmpty()) continue;
      if (!merge) {
        CStrList one;
        one.Append(holder.Text());
        transaction.Check(ValueObjectAccess::DeleteObjectSlots(*this, one));
      }
      CzyString text(ItemOrEmpty(facetList, i));
      if (text.IsBlank()) continue;
      if (merge && !zyvalue::MergedHolderText(*this, holder.Text(), text.Text(), text)) continue;
      transaction.Check(ValueObjectAccess::WriteObjectSlot(*this, holder.Text(), text.Text(), 0));
    }
    transaction.Check(Commit());
    // In memory mode the writes go to the memory pair list, which no store transaction covers.
    const bool landed = transaction.Finish();
    if (!InMemory() && !landed) return 0;
  }
  return result;
}
