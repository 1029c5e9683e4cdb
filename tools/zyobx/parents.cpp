// The parent graph: read once, then searched without the store; the search order.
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

std::vector<std::string> SearchOrder(CzyODB& db, const std::string& object) {
  std::vector<std::string> order;
  std::set<std::string> visited;
  std::vector<std::string> pending = {object};
  while (!pending.empty()) {
    std::string next = std::move(pending.back());
    pending.pop_back();
    if (!visited.insert(next).second) continue;
    CStrList list;
    // A parent whose parents cannot be read does not exist: it holds nothing.
    if (!db.GetParents(next.c_str(), list) && next != object) continue;
    order.push_back(next);
    std::vector<std::string> parents = Items(list);
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
      if (!parent->empty()) pending.push_back(*parent);
    }
  }
  return order;
}

}  // namespace zyobx
