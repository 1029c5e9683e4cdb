/*
** CzyValueObject: the object's slot names, slot sets and messages.
**
** The listings hide the library's own slots from callers: the chunks of a long value stand
** once, under the slot's name at the place of the first chunk, and facet holders appear only
** when asked for. Adding or deleting a set of slots is one store transaction: every slot is
** added or deleted, or, when the store refuses or fails one, none is and the result is 0. A
** name that is absent is nothing to delete, and one that is present nothing to add: a set with
** nothing to do succeeds, also on a database that takes no writes now.
*/
#include <string>
#include <vector>

#include "contracts/store/slot_probe.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "contracts/units/zy_units.h"
#include "objects/call_bracket.h"
#include "objects/database_for_call.h"
#include "objects/facet_text.h"
#include "objects/long_value.h"
#include "objects/store_status.h"
#include "objects/store_transaction.h"
#include "objects/value_object_access.h"
#include "objects/worker_lists.h"
#include "objects/zy_value_object.h"

using zyvalue::AsList;
using zyvalue::IsUsable;
using zyvalue::StoreTransaction;

namespace {

const int kDimensionSize = 512;

int IsBlankText(const char* text) { return CzyString(text).IsBlank(); }

// The store keeps texts only, so a number written on one line reads back as its text. A number
// sought is therefore compared with that text read as a number too; every other value is
// compared as it was read.
bool StoredValueEquals(const CzySlot& stored, const CzySlot& sought) {
  if (stored == sought) return true;
  if (sought.GetType() != ZY_SLOT_NUMBER || !stored.IsText()) return false;
  CzySlot detected(stored.Text(), ZY_SLOT_NONE);
  return detected == sought;
}

// True when no name of the list asks for work: each one is skipped, or already stands as the
// set asks. A set with nothing to do succeeds, also on a database that takes no writes.
template <typename Skipped, typename AlreadyDone>
bool NothingToDo(const CStrList& list, Skipped skipped, AlreadyDone alreadyDone) {
  for (int i = 0; i < list.GetLength(); ++i) {
    const char* name = list.GetTextAt(i);
    if (!skipped(name) && !alreadyDone(name)) return false;
  }
  return true;
}

bool NotAsked(const char*) { return false; }

// Long values stand once in a store name list, under the slot's name at the first chunk.
void FoldChunkNames(CStrList* names) {
  std::vector<std::string> laterChunks;
  for (int i = 0; i < list2_length(names); ++i) {
    std::uint64_t data = 0;
    const char* name = list2_get_item(names, i, &data);
    int index = 0;
    if (!zyvalue::ChunkIndex(name, index)) continue;
    CzyString slot;
    if (index == 1 && zyvalue::ChunkSlotName(CzyString(name), slot)) {
      list2_replace_data_location(names, i, slot.Text(), data);
    } else if (index != 1) {
      laterChunks.push_back(name);
    }
  }
  for (const std::string& chunk : laterChunks) list2_delete_item(names, chunk.c_str());
}

// Folds the chunks of a store list, fills names from it (added or replacing), frees it and
// drops facet holders unless withHolders; 1.
int DeliverNames(CStrList* store, CStrList& names, int add, int withHolders) {
  FoldChunkNames(store);
  names.MoveFromList(*store, add);
  list2_delete(store);
  if (!withHolders) {
    names.RemoveIf([](const char* name) { return zyvalue::IsFacetHolderName(name) != 0; });
  }
  return 1;
}

// An empty name (the end of a text of lines) names nothing to delete.
bool SkippedByDelete(const char* name) { return !zytext::HasText(name); }
// Nor does an empty or blank one name a slot to add.
bool SkippedByAdd(const char* name) { return !zytext::HasText(name) || IsBlankText(name); }

}  // namespace

// ---- public operations ----

int CzyValueObject::GetSlots(CStrList& names, int add, int withHolders) {
  if (!IsValid()) return 0;
  return gS(&names, add, withHolders);
}

int CzyValueObject::GetSlots(char* buffer, int size, int add, int withHolders) {
  if (buffer == nullptr) return 0;
  CStrList names;
  if (!GetSlots(names, add, withHolders)) return 0;
  return names.GetTextList(buffer, size, "\n");
}

int CzyValueObject::FindSlots(CzySlot& value, CStrList& names, int add) {
  return gSofVal(value, &names, add);
}

int CzyValueObject::FindSlots(const char* text, CStrList& names, int add) {
  CzySlot value(text, ZY_SLOT_NONE);
  if (!value.IsValid()) return 0;
  return FindSlots(value, names, add);
}

int CzyValueObject::AddSlots(const char* names) {
  if (!IsValid() || !zytext::HasText(names)) return 0;
  CStrList list;
  list.AddTextList(names, '\n');
  return aS(&list);
}

int CzyValueObject::AddSlots(CStrList& names) {
  if (!IsValid()) return 0;
  return aS(&names);
}

int CzyValueObject::DeleteSlots(const char* names) {
  if (!IsValid() || !zytext::HasText(names)) return 0;
  CStrList list;
  list.AddTextList(names, '\n');
  return dS(&list);
}

int CzyValueObject::DeleteSlots(CStrList& names) {
  if (!IsValid()) return 0;
  return dS(&names);
}

int CzyValueObject::DeleteSlots() {
  if (!IsValid()) return 0;
  CStrList names;
  gS(&names, 0, 0);
  return DeleteSlots(names);
}

int CzyValueObject::DeleteAttribute(const char* slot) {
  if (!CanSetValue() || !zytext::HasText(slot)) return 0;
  CStrList names;
  names.Append(slot, 0);
  return DeleteAttribute(names);
}

int CzyValueObject::DeleteAttribute(CStrList& slots) {
  if (!CanSetValue()) return 0;
  return dS(&slots);
}

int CzyValueObject::SendMessageA(const char* message) {
  if (!IsValid() || !zytext::HasText(message)) return 0;
  // The message goes ahead when the open failed: the store answers for a closed database too.
  zyvalue::DatabaseForCall call(FnWithPath(), zyvalue::DatabaseForCall::Open::kForUpdate,
                                zyvalue::DatabaseForCall::Close::kWithoutSave);
  return _zy_ld_30(call.db(), ObjectName(), message);
}

int CzyValueObject::GetDimension(char* units, CzyString& out, int whole) {
  if (units == nullptr) return 0;
  char dimension[kDimensionSize] = "";
  units_get_dimension(units, dimension, kDimensionSize);
  if (dimension[0] == '\0') return 0;
  CzyString text(dimension);
  if (whole) {
    out = text;
    return 1;
  }
  int open = text.ReverseFind('(');
  int close = open < 0 ? -1 : text.Find(')', open);
  if (close < 0) return 0;
  out = text.Mid(open + 1, close - open - 1);
  return 1;
}

// ---- workers ----

int CzyValueObject::gS(void* names, int add, int withHolders) {
  return names != nullptr ? ListObjectSlots(*AsList(names), add, withHolders) : 0;
}

int CzyValueObject::ListObjectSlots(CStrList& names, int add, int withHolders) {
  if (!IsUsable(*this)) return 0;
  if (m_inMemory) return gSfM(&names, add, withHolders);
  CStrList* store = nullptr;
  {
    zyvalue::CallBracket bracket(*this);
    store = lo_load_list2(FnWithPath(), ObjectName());
  }
  if (store == nullptr) return 0;
  return DeliverNames(store, names, add, withHolders);
}

int CzyValueObject::gSWI(void* names, int add, int withHolders) {
  if (names == nullptr || !IsValid() || Fn() == nullptr) return 0;
  CStrList* own = nullptr;
  {
    zyvalue::CallBracket bracket(*this);
    const std::string db = FnWithPath() ? FnWithPath() : "";
    own = lo_load_list2(db.c_str(), ObjectName());
    CStrList parents;
    GetParents(parents);
    for (int i = 0; i < parents.GetLength(); ++i) {
      const char* parent = parents.GetTextAt(i);
      if (!zytext::HasText(parent) || IsBlankText(parent)) continue;
      CStrList* inherited = lo_load_list2(db.c_str(), parent);
      if (own != nullptr && inherited != nullptr) list2_append_lists(own, inherited);
      list2_delete(inherited);
    }
  }
  if (own == nullptr) return 0;
  return DeliverNames(own, *AsList(names), add, withHolders);
}

int CzyValueObject::dS(void* names) {
  return names != nullptr ? DeleteObjectSlots(*AsList(names)) : 0;
}

int CzyValueObject::DeleteObjectSlots(CStrList& names) {
  if (!IsUsable(*this)) return 0;
  if (m_inMemory) return dSfM(&names);
  if (NothingToDo(names, SkippedByDelete, NotAsked)) return 1;
  zyvalue::CallBracket bracket(*this);
  StoreTransaction transaction(FnWithPath());
  if (!transaction.Usable()) {
    return NothingToDo(names, SkippedByDelete, [this](const char* name) {
      return !zystore::SlotExists(FnWithPath(), ObjectName(), name) &&
             zyvalue::StoreFoundNothing() && !zyvalue::HasFirstChunk(*this, name);
    });
  }
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    if (SkippedByDelete(name)) continue;
    const int deleted = zyvalue::DeleteSlotOrChunks(*this, name);
    transaction.Check(deleted);
    if (!deleted) break;
  }
  return transaction.Finish() ? 1 : 0;
}

int CzyValueObject::aS(void* names) {
  if (names == nullptr) return 0;
  if (!IsValid() || (Fn() == nullptr && !m_inMemory)) return 0;
  if (m_inMemory) return aStM(names);
  CStrList* list = AsList(names);
  if (NothingToDo(*list, SkippedByAdd, NotAsked)) return 1;
  zyvalue::CallBracket bracket(*this);
  StoreTransaction transaction(FnWithPath());
  if (!transaction.Usable()) {
    return NothingToDo(*list, SkippedByAdd, [this](const char* name) {
      return zystore::SlotExists(FnWithPath(), ObjectName(), name) != 0;
    });
  }
  for (int i = 0; i < list->GetLength(); ++i) {
    const char* name = list->GetTextAt(i);
    if (SkippedByAdd(name)) continue;
    const int added = _zy_ld_21(FnWithPath(), ObjectName(), name);
    transaction.Check(added);
    if (!added) break;
  }
  return transaction.Finish() ? 1 : 0;
}

int CzyValueObject::gSofVal(CzySlot& value, void* names, int add) {
  if (!IsValid() || names == nullptr || !value.IsValid()) return 0;
  CStrList slots;
  gS(&slots, add, 0);
  CzySlot stored;
  for (int i = 0; i < slots.GetLength(); ++i) {
    const char* name = slots.GetTextAt(i);
    if (!zytext::HasText(name)) continue;
    // Cleared for each slot: a read that finds nothing leaves the slot value as it was.
    stored.Clear();
    if (GetValue(name, stored) && StoredValueEquals(stored, value)) {
      AsList(names)->Append(name, 0);
    }
  }
  return 1;
}
