// The parent graph: read once, then searched without the store.
#include "tools/zyobx/parents.h"

#include <set>

#include "tools/zyobx/output.h"

namespace zyobx {

// An object whose read fails still gets its entry, and one listed twice has its parents appended
// twice.
ParentMap ReadParents(CzyODB& db, const std::vector<std::string>& objects,
                      std::vector<std::string>& unreadable) {
  ParentMap parents;
  for (const std::string& object : objects) {
    CStrList list;
    if (!db.GetParents(object.c_str(), list)) unreadable.push_back(object);
    std::vector<std::string>& named = parents[object];
    for (const std::string& parent : Items(list)) {
      if (!parent.empty()) named.push_back(parent);
    }
  }
  return parents;
}

// Depth-first search on an explicit stack, so a long chain does not deepen the call stack. Names
// enter seen as they are pushed, which ends the search on a cycle.
bool Reaches(const ParentMap& parents, const std::string& from, const std::string& to) {
  std::set<std::string> seen = {from};
  std::vector<std::string> pending = {from};
  while (!pending.empty()) {
    std::string current = pending.back();
    pending.pop_back();
    // Tested before the lookup, so a parent that has no entry of its own can still be reached.
    if (current == to) return true;
    auto found = parents.find(current);
    if (found == parents.end()) continue;
    for (const std::string& parent : found->second) {
      if (seen.insert(parent).second) pending.push_back(parent);
    }
  }
  return false;
}

// Starts from the parents because Reaches(object, object) is true at once. With A naming B and B
// naming A, Reaches(B, A) finds the cycle.
bool IsOwnAncestor(const ParentMap& parents, const std::string& object) {
  auto found = parents.find(object);
  if (found == parents.end()) return false;
  for (const std::string& parent : found->second) {
    if (Reaches(parents, parent, object)) return true;
  }
  return false;
}

}  // namespace zyobx
