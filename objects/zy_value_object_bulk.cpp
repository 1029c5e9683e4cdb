/*
** CzyValueObject: loading and writing all slots and facets of an object at once, as parallel
** lists of slot names, value texts and facet texts (item i of each list is one slot).
**
** The library's own slots never stand as names of their own in these lists: the chunks of a
** long value fold into their slot's value, and a facet holder into its slot's facet text (the
** holder's whole dictionary text). Without a type a load is one listing of every stored pair
** (of the memory pair list in memory mode); with a type each slot is read as a typed value and
** only those of that type are kept.
**
** A bulk write is one unit: UnLoadAllSlots (its clear included) and UnLoadAllFacets (its
** replace included) run in one store transaction, or in memory mode on a copy of the memory
** pair list to return to, so a refused write or a killed process leaves the object as it was.
*/
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/facet_holders.h"
#include "objects/facet_text.h"
#include "objects/long_value.h"
#include "objects/memory_image.h"
#include "objects/value_object_access.h"
#include "objects/worker_lists.h"
#include "objects/write_batch.h"
#include "objects/zy_value_object.h"

using zyvalue::AsList;
using zyvalue::IsUsable;
using zyvalue::ItemOrEmpty;
using zyvalue::ValueObjectAccess;

namespace {

// The facet that marks a value found in a parent, and its integer value.
const char kLocFacet[] = "Loc";
const int kInheritedMark = 2003;

typedef std::vector<std::pair<std::string, std::string>> HolderTexts;

// Receives one slot of a bulk load: its name and value text.
typedef std::function<void(const char* name, const std::string& text)> SlotSink;

// The slot a name of a listing stands for: itself, or for chunk 1 of a long value its slot's
// name. 0 for a later chunk, which stands for nothing of its own.
int ListedSlot(const char* name, CzyString& slot) {
  if (!zytext::HasText(name) || CzyString(name).IsBlank()) return 0;
  if (!zyvalue::IsChunkName(name)) {
    slot = name;
    return 1;
  }
  int index = 0;
  return zyvalue::ChunkNameIndex(name, index) && index == 1 &&
         zyvalue::ChunkSlotName(CzyString(name), slot);
}

// The bulk load without a type: every stored pair at once (from the memory pair list in memory
// mode), long values joined; 0 when the object cannot be listed.
int LoadWholeSlots(CzyValueObject& object, const SlotSink& deliver) {
  const bool inMemory = ValueObjectAccess::InMemory(object) != 0;
  CStrList memoryNames;
  CStrList memoryValues;
  CStrList* names = &memoryNames;
  CStrList* values = &memoryValues;
  if (inMemory) {
    ValueObjectAccess::Memory(object).LoadAllSlots(memoryNames, memoryValues);
  } else if (!lo_load_list2_all(object.FnWithPath(), object.ObjectName(), &names, &values)) {
    return 0;
  }
  for (int i = 0; i < names->GetLength(); ++i) {
    const char* name = names->GetTextAt(i);
    CzyString slot;
    if (!ListedSlot(name, slot)) continue;
    if (!zyvalue::IsChunkName(name)) {
      deliver(name, ItemOrEmpty(*values, i));
      continue;
    }
    std::string joined;
    if (inMemory ? zyvalue::ReadMemorySplitText(object, slot.Text(), joined)
                 : zyvalue::ReadSplitText(object, slot.Text(), joined)) {
      deliver(slot.Text(), joined);
    }
  }
  if (!inMemory) {
    list2_delete(names);
    list2_delete(values);
  }
  return 1;
}

// The bulk load of the values of one type, slot by slot; 0 when the listing fails.
int LoadTypedSlots(CzyValueObject& object, ZY_SLOT_TYPE type, int add, const SlotSink& deliver) {
  CStrList names;
  if (!ValueObjectAccess::ListSlots(object, names, add, 1)) return 0;
  for (int i = 0; i < names.GetLength(); ++i) {
    // A memory listing keeps the chunk names of a long value loaded from the store.
    CzyString slot;
    if (!ListedSlot(names.GetTextAt(i), slot)) continue;
    CzySlot value;
    std::string text;
    if (ValueObjectAccess::ReadSlot(object, slot.Text(), value)) {
      if (value.GetType() != type) continue;
      CzyString form;
      value.GetValue(form);
      text = form.Text();
    }
    deliver(slot.Text(), text);
  }
  return 1;
}

// Puts each set-aside holder's text at its slot's place in facets, appending the slot when it
// was not listed; values grows with empty texts to stay parallel to names.
void FoldHolders(CzyValueObject& object, const HolderTexts& holders, CStrList& names,
                 CStrList& values, CStrList& facets) {
  for (const auto& holder : holders) {
    CzyString slot = object.GetSlotNameFromFacetName(holder.first.c_str());
    if (slot.IsEmpty()) continue;
    list2_add_slot_value(&names, &facets, slot.Text(), holder.second.c_str(), 0);
  }
  while (values.GetLength() < names.GetLength()) values.Append("");
}

// Adds the facet "Loc" with its mark to the facet text of the listed slot name.
int MarkInherited(CStrList& names, CStrList& facets, const char* name) {
  zyvalue::FacetDictionary dictionary;
  dictionary.Load(list2_get_slot_value(&names, &facets, name, nullptr));
  CzyFacet mark(kInheritedMark, ZY_FACET_INTEGER);
  CzyString text;
  if (!dictionary.Set(kLocFacet, mark, 0) || !dictionary.Text(text)) return 0;
  return list2_add_slot_value(&names, &facets, name, text.Text(), 0);
}

}  // namespace

// ---- public operations ----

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

// ---- loading ----

int CzyValueObject::lA(void* names, void* values, void* facets, int add, ZY_SLOT_TYPE type) {
  if (!IsUsable(*this) || names == nullptr || values == nullptr) return 0;
  CStrList& nameList = *AsList(names);
  CStrList& valueList = *AsList(values);
  CStrList* facetList = AsList(facets);
  nameList.RemoveAll();
  valueList.RemoveAll();
  if (facetList != nullptr) facetList->RemoveAll();

  HolderTexts holders;
  const SlotSink deliver = [&](const char* name, const std::string& text) {
    if (IsFacetSlot(name)) {
      holders.emplace_back(name, text);
      return;
    }
    nameList.Append(name);
    valueList.Append(text.c_str());
    if (facetList != nullptr) facetList->Append("");
  };
  std::unique_ptr<zyvalue::CallBracket> bracket;
  if (!m_inMemory) bracket.reset(new zyvalue::CallBracket(*this));
  const int listed = type != ZY_SLOT_NONE ? LoadTypedSlots(*this, type, add, deliver)
                                          : LoadWholeSlots(*this, deliver);
  if (!listed) return 0;
  if (facetList != nullptr) FoldHolders(*this, holders, nameList, valueList, *facetList);
  return 1;
}

int CzyValueObject::lAWI(void* names, void* values, void* facets, int mark, int add,
                         ZY_SLOT_TYPE type) {
  if (!IsValid() || names == nullptr || values == nullptr) return 0;
  // What follows reads the store, which must first see pending changes made in memory.
  uO();
  if (!lA(names, values, facets, add, type)) return 0;
  CStrList& nameList = *AsList(names);
  CStrList& valueList = *AsList(values);
  CStrList* facetList = AsList(facets);

  zyvalue::CallBracket bracket(*this);
  CStrList listed;
  if (!gSWI(&listed, add, 1)) return 0;
  std::unordered_set<std::string> known;
  for (int i = 0; i < nameList.GetLength(); ++i) known.insert(nameList.GetTextAt(i));
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLongValueBufferSize]);
  if (!buffer) return 0;
  // Marked once every facet text stands: a parent's holder may be listed after its slot.
  std::vector<std::string> marked;
  for (int i = 0; i < listed.GetLength(); ++i) {
    const char* name = listed.GetTextAt(i);
    if (!zytext::HasText(name)) continue;
    int inherited = 0;
    std::string text;
    if (type == ZY_SLOT_NONE) {
      if (gSV(name, buffer.get(), 1, &inherited)) text = buffer.get();
    } else {
      CzySlot value;
      if (gSV(name, value, 1, &inherited)) {
        if (value.GetType() != type) continue;
        CzyString form;
        value.GetValue(form);
        text = form.Text();
      }
    }
    if (!IsFacetSlot(name)) {
      // The object's own values stand as the load gave them.
      if (!known.count(name)) {
        nameList.Append(name);
        valueList.Append(text.c_str());
        if (facetList != nullptr) facetList->Append("");
        known.insert(name);
      } else if (inherited) {
        list2_add_slot_value(&nameList, &valueList, name, text.c_str(), 0);
      }
      if (mark && facetList != nullptr && inherited) marked.push_back(name);
      continue;
    }
    if (facetList == nullptr) continue;
    CzyString slot = GetSlotNameFromFacetName(name);
    if (slot.IsEmpty()) continue;
    if (known.count(slot.Text())) {
      list2_add_slot_value(&nameList, facetList, slot.Text(), text.c_str(), 0);
    } else {
      nameList.Append(slot.Text());
      valueList.Append("");
      facetList->Append(text.c_str());
      known.insert(slot.Text());
    }
  }
  for (const std::string& name : marked) {
    if (!MarkInherited(nameList, *facetList, name.c_str())) return 0;
  }
  return 1;
}

int CzyValueObject::lAF(void* names, void* facets, int add) {
  if (!IsValid() || names == nullptr || facets == nullptr) return 0;
  CStrList& nameList = *AsList(names);
  CStrList& facetList = *AsList(facets);
  nameList.RemoveAll();
  facetList.RemoveAll();
  std::unique_ptr<zyvalue::CallBracket> bracket;
  if (!m_inMemory) bracket.reset(new zyvalue::CallBracket(*this));
  CStrList plain;
  if (!gS(&plain, add, 0)) return 0;
  // One listing with the holders answers HasFacets for every slot.
  CStrList all;
  gS(&all, 0, 1);
  std::unordered_set<std::string> present;
  for (int i = 0; i < all.GetLength(); ++i) present.insert(all.GetTextAt(i));
  for (int i = 0; i < plain.GetLength(); ++i) {
    // A memory listing keeps the chunk names of a long value loaded from the store.
    CzyString name;
    if (!ListedSlot(plain.GetTextAt(i), name)) continue;
    CzyString text;
    CzyString holder = GetSlotFacetName(name.Text());
    if (!holder.IsEmpty() && present.count(holder.Text()))
      zyvalue::ReadStoredText(*this, holder.Text(), text);
    nameList.Append(name.Text());
    facetList.Append(text.Text());
  }
  return 1;
}

// ---- writing ----

int CzyValueObject::uA(void* names, void* values, void* facets, int clear, int merge) {
  if (!IsUsable(*this) || names == nullptr || values == nullptr) return 0;
  const CStrList& nameList = *AsList(names);
  const CStrList& valueList = *AsList(values);
  const CStrList* facetList = AsList(facets);
  // The bracket outlives the batch: closing the file would roll its transaction back.
  std::unique_ptr<zyvalue::CallBracket> bracket;
  if (!m_inMemory) bracket.reset(new zyvalue::CallBracket(*this));
  zyvalue::WriteBatch batch(*this);
  if (!batch.Usable()) return 0;
  if (clear) {
    CStrList all;
    GetSlots(all, 0, 1);
    dS(&all);
  }
  for (int i = 0; i < nameList.GetLength(); ++i) {
    const char* name = nameList.GetTextAt(i);
    if (!zytext::HasText(name)) continue;
    batch.Check(sSV(name, ItemOrEmpty(valueList, i), 0));
    if (facetList == nullptr) continue;
    CzyString holder = GetSlotFacetName(name);
    CzyString text(ItemOrEmpty(*facetList, i));
    if (holder.IsEmpty() || text.IsEmpty() || text.IsBlank()) continue;
    if (merge && !zyvalue::MergedHolderText(*this, holder.Text(), text.Text(), text)) continue;
    batch.Check(sSV(holder.Text(), text.Text(), 0));
  }
  return batch.Finish() ? 1 : 0;
}

int CzyValueObject::uAF(void* names, void* facets, int replace) {
  if (!IsUsable(*this) || names == nullptr || facets == nullptr) return 0;
  const CStrList& nameList = *AsList(names);
  const CStrList& facetList = *AsList(facets);
  std::unique_ptr<zyvalue::CallBracket> bracket;
  if (!m_inMemory) bracket.reset(new zyvalue::CallBracket(*this));
  zyvalue::WriteBatch batch(*this);
  if (!batch.Usable()) return 0;
  if (replace) {
    CStrList all;
    GetSlots(all, 0, 1);
    CStrList plain;
    gS(&plain, 0, 0);
    std::unordered_set<std::string> slots;
    for (int i = 0; i < plain.GetLength(); ++i) slots.insert(plain.GetTextAt(i));
    all.RemoveIf([&slots](const char* name) { return slots.count(name) != 0; });
    DeleteObjectSlots(all);
  }
  for (int i = 0; i < nameList.GetLength(); ++i) {
    const char* name = nameList.GetTextAt(i);
    if (!zytext::HasText(name)) continue;
    CzyString holder = GetSlotFacetName(name);
    CzyString text(ItemOrEmpty(facetList, i));
    if (holder.IsEmpty() || text.IsEmpty()) continue;
    if (!replace && !zyvalue::MergedHolderText(*this, holder.Text(), text.Text(), text)) continue;
    batch.Check(WriteObjectSlot(holder.Text(), text.Text(), 0));
  }
  return batch.Finish() ? 1 : 0;
}
