/*
** What memory mode changed in an object's memory pair list since the list last matched the
** store, so that a write-back on a database that nobody changed meanwhile writes only that.
**
** The list matches the store after a load and after a write-back that left the store holding
** the list pair for pair, in its order; the database's change counter (change_counter.h) is
** remembered then. From there on every change that memory mode makes to the list goes through
** the noting helpers below, which remember for each name touched whether the store held it
** then and with which text, whether memory deleted it since (set again, it no longer keeps its
** place but stands after every name that did), and when memory last added it at the end.
** Whatever changes the list by other roads forgets the match (Forget), and the next
** write-back compares the whole object.
**
** The write-back of the noted names makes the store what the whole comparison makes it: the
** names memory deleted are deleted, the names that kept their place and have a new text are
** written in place, and the names that memory added at the end are deleted (when stored) and
** written in the list's order, so that they go last in that order. Only where a write would
** not leave the store holding the pair as memory does (a long text is split; a chunk pair of
** the name in memory would go with the write) does the plan give way to the whole comparison,
** whose order of writing then decides. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_MEMORY_CHANGES_H
#define ZYBASE_OBJECTS_MEMORY_CHANGES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "contracts/text/zy_pair_list.h"

namespace zyvalue {

struct MemoryChanges {
  struct Noted {
    bool stored = false;        // the store held the name when the list matched it
    std::string storedText;     // with this text
    bool moved = false;         // memory deleted it since
    std::uint64_t addedAt = 0;  // when memory last added it at the end of the list
  };

  // The list matches the store as the counter reads now: noting starts afresh.
  void Match(std::uint64_t now);
  // The list is no longer known to match the store.
  void Forget();
  // True when the list matched the store at a counter that still reads now.
  bool Holds(std::uint64_t now) const { return matched && counter == now; }

  bool matched = false;
  std::uint64_t counter = 0;
  std::uint64_t additions = 0;
  std::unordered_map<std::string, Noted> names;
};

// One write of a planned write-back: the name and memory's text of it; stored tells that the
// store holds the name, which is deleted first so that the write goes last.
struct NotedWrite {
  std::string name;
  std::string text;
  bool stored;
};

struct NotedWork {
  std::vector<std::string> deletes;  // stored names that memory no longer holds
  std::vector<NotedWrite> inPlace;   // names that kept their place, with a new text
  std::vector<NotedWrite> last;      // names added at the end, in the list's order
};

// The changes of an object, made or copied; null when memory runs out (every write-back then
// compares the whole object).
MemoryChanges* NewChanges();
MemoryChanges* CopyChanges(const MemoryChanges* changes);
void FreeChanges(MemoryChanges* changes);

// The memory list's changes, made and noted in one step (changes may be null). SetNoted sets
// the pair (1; 0 for a null name), DeleteNoted removes it (1 when it was held), AddNoted adds
// each name of names not held with an empty text, as CzyStrListPair::AddSlots does (1; 0 for an
// empty list).
int SetNoted(CzyStrListPair& memory, MemoryChanges* changes, const char* name, const char* text);
int DeleteNoted(CzyStrListPair& memory, MemoryChanges* changes, const char* name);
int AddNoted(CzyStrListPair& memory, MemoryChanges* changes, const CStrList& names);

// True when writing a text of length characters under name leaves the store holding the pair
// as memory holds it: the text is not split, and memory holds no chunk pair of the name that
// the write would delete from the store.
bool WrittenAsHeld(const CzyStrListPair& memory, const char* name, std::size_t length);

// The store work that turns the matched store into the memory list; false when the noted names
// cannot be written alone (see WrittenAsHeld).
bool PlanNotedWork(const CzyStrListPair& memory, const MemoryChanges& changes, NotedWork& work);

}  // namespace zyvalue

#endif
