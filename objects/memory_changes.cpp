/*
** MemoryChanges and the noting helpers: see memory_changes.h.
*/
#include "objects/memory_changes.h"

#include <algorithm>
#include <new>

#include "objects/slot_text_rule.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

namespace {

bool Noting(const MemoryChanges* changes) { return changes != nullptr && changes->matched; }

// The entry of name, made at its first change from what the list (still as matched) holds.
MemoryChanges::Noted& NoteBefore(const CzyStrListPair& memory, MemoryChanges& changes,
                                 const char* name) {
  // Only the first change of a name since the match fills its entry; later ones find it and leave
  // stored and storedText alone, so these keep describing the store rather than a text memory held
  // in between.
  auto entry = changes.names.try_emplace(name);
  if (entry.second) {
    CzyString text;
    entry.first->second.stored = memory.GetValue(name, text) != 0;
    entry.first->second.storedText = text.Text();
  }
  return entry.first->second;
}

}  // namespace

void MemoryChanges::Match(std::uint64_t now) {
  matched = true;
  counter = now;
  additions = 0;
  names.clear();
}

void MemoryChanges::Forget() {
  matched = false;
  names.clear();
}

MemoryChanges* NewChanges() { return new (std::nothrow) MemoryChanges(); }

MemoryChanges* CopyChanges(const MemoryChanges* changes) {
  return changes != nullptr ? new (std::nothrow) MemoryChanges(*changes) : nullptr;
}

void FreeChanges(MemoryChanges* changes) { delete changes; }

int SetNoted(CzyStrListPair& memory, MemoryChanges* changes, const char* name, const char* text) {
  if (name == nullptr) return 0;
  if (!Noting(changes)) return memory.SetValue(name, text, 0);
  // Noted before SetValue, which would otherwise replace the text that has to be remembered as
  // stored.
  MemoryChanges::Noted& noted = NoteBefore(memory, *changes, name);
  const bool added = !memory.HasSlot(name);
  memory.SetValue(name, text, 0);
  if (added) noted.addedAt = ++changes->additions;
  return 1;
}

int DeleteNoted(CzyStrListPair& memory, MemoryChanges* changes, const char* name) {
  if (name == nullptr || !memory.HasSlot(name)) return 0;
  // The entry must be made while the pair is still held; made afterwards it would say the store
  // never had the name, and PlanNotedWork would plan no delete.
  if (Noting(changes)) NoteBefore(memory, *changes, name).moved = true;
  return memory.DeleteSlot(name);
}

int AddNoted(CzyStrListPair& memory, MemoryChanges* changes, const CStrList& names) {
  if (names.GetLength() == 0) return 0;
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    // Asking again for each name keeps held texts from being blanked and adds a name repeated in
    // the list once.
    if (name != nullptr && !memory.HasSlot(name)) SetNoted(memory, changes, name, "");
  }
  return 1;
}

bool WrittenAsHeld(const CzyStrListPair& memory, const char* name, std::size_t length) {
  if (length > static_cast<std::size_t>(CzyValueObject::kChunkLength)) return false;
  std::string firstChunk;
  return !ChunkName(name, 1, firstChunk) || !memory.HasSlot(firstChunk.c_str());
}

bool PlanNotedWork(const CzyStrListPair& memory, const MemoryChanges& changes, NotedWork& work) {
  std::vector<std::pair<std::uint64_t, NotedWrite>> added;
  for (const auto& entry : changes.names) {
    const std::string& name = entry.first;
    const MemoryChanges::Noted& noted = entry.second;
    CzyString held;
    if (!memory.GetValue(name.c_str(), held)) {
      // A name both added and deleted since the match was never stored and needs no work.
      if (noted.stored) work.deletes.push_back(name);
      continue;
    }
    // With A and B stored, deleting A and setting it again with the same text leaves the list as
    // B, A; A must still be written, last.
    const bool keptPlace = noted.stored && !noted.moved;
    if (keptPlace && noted.storedText == held.Text()) continue;
    if (!WrittenAsHeld(memory, name.c_str(), static_cast<std::size_t>(held.GetLength()))) {
      // Work may already be partly filled here, so it is usable only when the result is true.
      return false;
    }
    NotedWrite write{name, held.Text(), noted.stored};
    if (keptPlace) {
      work.inPlace.push_back(std::move(write));
    } else {
      added.emplace_back(noted.addedAt, std::move(write));
    }
  }
  // The map yields names in no set order; addedAt restores the list's. Adding X (1) and Y (2),
  // then deleting X and setting it again (3), gives Y, X.
  std::sort(added.begin(), added.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& write : added) work.last.push_back(std::move(write.second));
  return true;
}

}  // namespace zyvalue
