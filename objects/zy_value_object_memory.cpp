/*
** CzyValueObject: memory mode, in which an object is loaded once into its memory pair list,
** served from there and written back in one pass.
**
** The memory pair list holds the stored object pair for pair: ordinary slots, facet holders
** and the chunk slots of long values under their own names, each with its stored text. Reads
** of a slot whose long value stands there as chunks join the chunks, so a value reads the same
** in both modes; a slot written in memory holds its whole text under its own name (its old
** chunks go), and the write-back splits it.
**
** The write-back makes the stored object exactly the memory pair list, in its order: stored
** slots that memory does not hold are deleted, and pairs whose stored text differs, or whose
** place the memory list changed, are written. When the list matched the store at its load or
** last write-back and the database's change counter has not moved since, the store still holds
** what the list held then, and only the names that memory changed are written (memory_changes.h);
** otherwise the whole stored object is listed and compared. It is one
** store transaction, so a process killed half-way leaves the old object or the new one; a
** write-back that fails keeps the object in memory mode with its changes and answers 0. On a
** value slot the write-back works on the object's slots with the value object's own workers,
** never on the value slot's pairs.
*/
#include <cstring>
#include <string>
#include <unordered_map>

#include "contracts/store/change_counter.h"
#include "contracts/store/slot_listing.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/facet_text.h"
#include "objects/memory_changes.h"
#include "objects/memory_image.h"
#include "objects/slot_text_rule.h"
#include "objects/value_object_access.h"
#include "objects/worker_lists.h"
#include "objects/write_batch.h"
#include "objects/zy_value_object.h"

using zyvalue::AsList;
using zyvalue::ItemOrEmpty;
using zyvalue::ValueObjectAccess;

namespace {

// A slot of the stored object as the write-back finds it: its text and listing place.
struct StoredPair {
  std::string text;
  int position;
};

// The changes held at held, made when there are none (still null when memory runs out).
zyvalue::MemoryChanges* MadeChanges(zyvalue::MemoryChanges*& held) {
  if (held == nullptr) held = zyvalue::NewChanges();
  return held;
}

// The write-back's store work inside its batch when the list matched the store as the database
// still stands: the names memory changed since then are written; false, with nothing written,
// when they cannot be written alone.
bool WriteNotedChanges(CzyValueObject& object, const CzyStrListPair& memory,
                       const zyvalue::MemoryChanges& changes, zyvalue::WriteBatch& batch) {
  zyvalue::NotedWork work;
  if (!zyvalue::PlanNotedWork(memory, changes, work)) return false;
  const char* db = object.FnWithPath();
  for (const std::string& name : work.deletes) {
    batch.Check(_zy_ld_24(db, object.ObjectName(), name.c_str()));
  }
  for (const zyvalue::NotedWrite& write : work.inPlace) {
    batch.Check(
        ValueObjectAccess::WriteObjectSlot(object, write.name.c_str(), write.text.c_str(), 0));
  }
  for (const zyvalue::NotedWrite& write : work.last) {
    if (write.stored) batch.Check(_zy_ld_24(db, object.ObjectName(), write.name.c_str()));
    batch.Check(
        ValueObjectAccess::WriteObjectSlot(object, write.name.c_str(), write.text.c_str(), 0));
  }
  return true;
}

// The write-back's store work inside its batch otherwise: the whole stored object compared with
// the list; true when the store then holds the list pair for pair, in its order.
bool WriteWholeObject(CzyValueObject& object, const CzyStrListPair& memory,
                      zyvalue::WriteBatch& batch) {
  CStrList names;
  CStrList values;
  // An object whose slots were all deleted in memory copies out no pair, and is written so.
  memory.LoadAllSlots(names, values);
  const char* db = object.FnWithPath();
  CStrList* storedNames = nullptr;
  CStrList* storedValues = nullptr;
  std::unordered_map<std::string, StoredPair> stored;
  bool matches = lo_load_list2_all(db, object.ObjectName(), &storedNames, &storedValues) ||
                 _zy_ld_55() == ZY_LD_NO_OBJECT;
  if (storedNames != nullptr) {
    for (int i = 0; i < storedNames->GetLength(); ++i) {
      const char* name = storedNames->GetTextAt(i);
      stored.emplace(name, StoredPair{ItemOrEmpty(*storedValues, i), i});
      if (!memory.HasSlot(name)) batch.Check(_zy_ld_24(db, object.ObjectName(), name));
    }
  }
  list2_delete(storedNames);
  list2_delete(storedValues);
  // A stored slot keeps its place while the memory list follows the stored order; from the
  // first pair out of that order on, each pair is written afresh and so goes last, which
  // leaves the store listing the slots in the memory list's order.
  int placedUpTo = -1;
  bool inStoredOrder = true;
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    const char* text = ItemOrEmpty(values, i);
    if (!zytext::HasText(name)) continue;
    auto held = stored.find(name);
    const bool isStored = held != stored.end();
    if (inStoredOrder && isStored && held->second.position > placedUpTo) {
      placedUpTo = held->second.position;
      if (held->second.text == text) continue;
    } else {
      inStoredOrder = false;
      if (isStored) batch.Check(_zy_ld_24(db, object.ObjectName(), name));
    }
    batch.Check(ValueObjectAccess::WriteObjectSlot(object, name, text, 0));
    matches = matches && zyvalue::WrittenAsHeld(memory, name, std::strlen(text));
  }
  return matches;
}

// Removes the chunk pairs of an earlier long value of slot from the memory pair list.
void DropMemoryChunks(CzyStrListPair& memory, zyvalue::MemoryChanges* changes, const char* slot) {
  std::string chunk;
  for (int i = 1; i <= CzyValueObject::kMaxChunks; ++i) {
    if (!zyvalue::ChunkName(slot, i, chunk) ||
        !zyvalue::DeleteNoted(memory, changes, chunk.c_str())) {
      break;
    }
  }
}

// The facet dictionary of slot's holder in the memory pair list into dictionary, holder
// named; 0 when the holder has no facets there.
int LoadMemoryHolder(CzyValueObject& object, const char* slot, zyvalue::FacetDictionary& dictionary,
                     CzyString& holder) {
  holder = object.GetSlotFacetName(slot);
  std::string text;
  if (holder.IsEmpty() || !zyvalue::MemoryText(object, holder.Text(), text)) return 0;
  if (CzyString(text.c_str()).IsBlank()) return 0;
  dictionary.Load(text.c_str());
  return 1;
}

}  // namespace

// ---- load and write-back ----

int CzyValueObject::lO() {
  if (!IsValid()) return 0;
  m_inMemory = 0;
  std::uint64_t counter = 0;
  int counted = 0;
  int loaded = 0;
  {
    zyvalue::CallBracket bracket(*this);
    const char* db = FnWithPath();
    // Read before the listing: a commit between the two shows at the write-back as a change.
    counted = zystore::ReadChangeCounter(db, &counter);
    bool emptied = false;
    loaded = zystore::ListSlotTexts(db, ObjectName(), [&](const char* name, const char* text) {
      // An object that cannot be loaded leaves the list as it was.
      if (!emptied) m_memory.RemoveAll();
      emptied = true;
      m_memory.SetValue(name, text, 0);
    });
    // An object without slots loads as an empty pair list; half a listing is no object.
    if (loaded ? !emptied : emptied) m_memory.RemoveAll();
  }
  if (loaded) m_inMemory = 1;
  zyvalue::MemoryChanges* changes = loaded ? MadeChanges(m_changes) : m_changes;
  if (changes != nullptr && counted && loaded) {
    changes->Match(counter);
  } else if (changes != nullptr) {
    changes->Forget();
  }
  return 1;
}

int CzyValueObject::uO() {
  if (!IsValid() || !m_inMemory) return 0;
  if (!m_modified) return 1;
  m_inMemory = 0;
  int written = 0;
  {
    zyvalue::CallBracket bracket(*this);
    zyvalue::WriteBatch batch(*this);
    if (batch.Usable()) {
      const char* db = FnWithPath();
      std::uint64_t counter = 0;
      const bool unchanged = m_changes != nullptr && m_changes->matched &&
                             zystore::ReadChangeCounter(db, &counter) && m_changes->Holds(counter);
      const bool matches = (unchanged && WriteNotedChanges(*this, m_memory, *m_changes, batch)) ||
                           WriteWholeObject(*this, m_memory, batch);
      // Read before the commit: no other writer can commit between the two.
      const bool recounted = matches && zystore::ReadChangeCounter(db, &counter);
      written = batch.Finish() ? 1 : 0;
      zyvalue::MemoryChanges* changes = MadeChanges(m_changes);
      if (changes != nullptr && written && recounted) {
        changes->Match(counter);
      } else if (changes != nullptr) {
        changes->Forget();
      }
    }
  }
  m_inMemory = 1;
  if (written) m_modified = 0;
  return written;
}

// ---- the memory pair list ----

int CzyValueObject::gSfM(void* names, int add, int withHolders) {
  if (names == nullptr || !IsValid() || !m_inMemory) return 0;
  CStrList found;
  m_memory.GetSlots(found);
  CStrList* out = AsList(names);
  out->MoveFromList(found, add);
  if (!withHolders) out->RemoveIf([this](const char* name) { return IsFacetSlot(name) != 0; });
  return 1;
}

int CzyValueObject::dSfM(void* names) {
  return names != nullptr ? DeleteMemorySlots(*AsList(names)) : 0;
}

int CzyValueObject::DeleteMemorySlots(CStrList& list) {
  if (!IsValid() || !m_inMemory) return 0;
  int deleted = 0;
  for (int i = 0; i < list.GetLength(); ++i) {
    deleted |= zyvalue::DeleteNoted(m_memory, m_changes, list.GetTextAt(i));
  }
  // A long value loaded from the store goes with its chunks.
  for (int i = 0; i < list.GetLength(); ++i) {
    const int before = m_memory.GetLength();
    DropMemoryChunks(m_memory, m_changes, list.GetTextAt(i));
    if (m_memory.GetLength() != before) deleted = 1;
  }
  if (deleted) m_modified = 1;
  return deleted;
}

int CzyValueObject::aStM(void* names) {
  if (names == nullptr || !IsValid() || !m_inMemory) return 0;
  const CStrList& list = *AsList(names);
  CStrList added;
  for (int i = 0; i < list.GetLength(); ++i) {
    const char* name = list.GetTextAt(i);
    if (!zytext::HasText(name) || CzyString(name).IsBlank()) continue;
    // All or none, as in the store: a name the write-back could not store adds nothing.
    if (!zyvalue::StoreTakesSlotName(name)) return 0;
    added.Append(name);
  }
  const int result = zyvalue::AddNoted(m_memory, m_changes, added);
  if (result) m_modified = 1;
  return result;
}

int CzyValueObject::gSVfM(const char* slot, CzySlot& value) {
  std::string text;
  // A slot held with an empty text (one made by AddSlots) is found, and reads as "".
  if (!IsValid() || !zytext::HasText(slot) ||
      (!zyvalue::MemoryText(*this, slot, text) && !m_memory.HasSlot(slot))) {
    return 0;
  }
  value.SetValue(text.c_str(), ZY_SLOT_NONE);
  return 1;
}

int CzyValueObject::gSVfM(const char* slot, char* text) {
  std::string value;
  if (text == nullptr || !IsValid() || !zytext::HasText(slot) ||
      (!zyvalue::MemoryText(*this, slot, value) && !m_memory.HasSlot(slot))) {
    return 0;
  }
  std::memcpy(text, value.c_str(), value.size() + 1);
  return 1;
}

int CzyValueObject::gSVfM(const char* slot, double& number, char* units) {
  CzySlot value;
  if (!gSVfM(slot, value) || value.GetType() != ZY_SLOT_NUMBER) return 0;
  number = value.Number();
  if (units != nullptr && value.HasUnits()) std::strcpy(units, value.Units());
  return 1;
}

int CzyValueObject::sSVtM(const char* slot, const char* text, int append) {
  return WriteMemorySlot(slot, text, append);
}

int CzyValueObject::WriteMemorySlot(const char* slot, const char* text, int append) {
  if (!IsValid() || !zytext::HasText(slot) || text == nullptr) return 0;
  std::string value;
  if (append && zyvalue::MemoryText(*this, slot, value)) {
    value += '\n';
    value += text;
  } else {
    value = text;
  }
  // What the write-back could not store is refused now, as the store-mode setter refuses it.
  if (!zyvalue::StoreTakesSlotText(slot, value.size())) return 0;
  DropMemoryChunks(m_memory, m_changes, slot);
  const int result = zyvalue::SetNoted(m_memory, m_changes, slot, value.c_str());
  if (result) m_modified = 1;
  return result;
}

int CzyValueObject::sSVtM(const char* slot, double number, const char* units, int append) {
  std::string text;
  if (!zyvalue::NumberSlotText(number, units, text)) return 0;
  return sSVtM(slot, text.c_str(), append);
}

// ---- facets in memory ----

int CzyValueObject::gSFfM(const char* slot, const char* facet, CzyFacet& value) {
  zyvalue::FacetDictionary dictionary;
  CzyString holder;
  if (!LoadMemoryHolder(*this, slot, dictionary, holder)) return 0;
  return dictionary.Get(facet, value);
}

int CzyValueObject::gSFfM(const char* slot, const char* facet, double& number, char* units) {
  CzyFacet read;
  return gSFfM(slot, facet, read) && zyvalue::DeliverNumber(read, number, units);
}

int CzyValueObject::gSFfM(const char* slot, const char* facet, char* text) {
  CzyFacet read;
  return text != nullptr && gSFfM(slot, facet, read) && zyvalue::DeliverText(read, text);
}

int CzyValueObject::gSFfM(const char* slot, const char* facet, CStrList& list) {
  CzyFacet read;
  return gSFfM(slot, facet, read) && zyvalue::DeliverList(read, list);
}

int CzyValueObject::gSFfM(const char* slot, const char* facet, int& flag) {
  CzyFacet read;
  return gSFfM(slot, facet, read) && zyvalue::DeliverFlag(read, flag);
}

int CzyValueObject::sSFtM(const char* slot, const char* facet, CzyFacet& value, int append) {
  if (!IsValid() || !zytext::HasText(slot)) return 0;
  zyvalue::FacetDictionary dictionary;
  CzyString holder;
  LoadMemoryHolder(*this, slot, dictionary, holder);
  CzyString text;
  if (holder.IsEmpty() || !dictionary.Set(facet, value, append) || !dictionary.Text(text) ||
      !WriteMemorySlot(holder.Text(), text.Text(), 0)) {
    return 0;
  }
  // The slot (the pair, on a value slot) exists beside its facets.
  CzySlot current;
  if (gSV(slot, current, 0, nullptr)) return 1;
  return sSV(slot, zyvalue::kBlankValue, 0);
}

int CzyValueObject::sSFtM(const char* slot, const char* facet, double number, const char* units,
                          int append) {
  CzyFacet value(number, units);
  return sSFtM(slot, facet, value, append);
}

int CzyValueObject::sSFtM(const char* slot, const char* facet, const char* text, int append) {
  CzyFacet value(text, ZY_FACET_TEXT);
  return sSFtM(slot, facet, value, append);
}

int CzyValueObject::sSFtM(const char* slot, const char* facet, CStrList& list, int append) {
  CzyFacet value;
  value.SetValue(list);
  return sSFtM(slot, facet, value, append);
}

int CzyValueObject::sSFtM(const char* slot, const char* facet, int value, ZY_FACET_TYPE type,
                          int append) {
  CzyFacet typed(value, type);
  return sSFtM(slot, facet, typed, append);
}

int CzyValueObject::dFfM(const char* slot, const char* facet) {
  if (!m_inMemory || !IsValid()) return 0;
  zyvalue::FacetDictionary dictionary;
  CzyString holder;
  if (!LoadMemoryHolder(*this, slot, dictionary, holder) || !dictionary.Delete(facet)) return 0;
  CzyString text;
  if (dictionary.Text(text) && !text.IsBlank()) {
    return WriteMemorySlot(holder.Text(), text.Text(), 0);
  }
  // The last facet went: so does its holder.
  CStrList names;
  names.Append(holder.Text());
  return DeleteMemorySlots(names);
}
