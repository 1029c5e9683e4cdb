// The groups are the strongly connected components of the graph, found by a depth-first
// search that keeps its own stack (Tarjan's), so that a chain of any length cannot exhaust the
// call stack: an object stands on a cycle exactly when its group holds another object or it
// names itself, and an edge does when both ends are in one group.
#include "tools/zyobx/parent_cycles.h"

#include <algorithm>

namespace zyobx {

namespace {

// The search's record of one object.
struct Visit {
  int order = -1;  // when the search reached it; -1 not yet
  int low = 0;     // the earliest object still open that it reaches
  bool open = false;
  std::size_t nextEdge = 0;
};

}  // namespace

ParentCycles::ParentCycles(const ParentMap& parents) {
  for (const auto& object : parents) {
    index_.emplace(object.first, static_cast<int>(index_.size()));
  }
  std::vector<std::vector<int>> edges(index_.size());
  ownParent_.assign(index_.size(), false);
  for (const auto& object : parents) {
    const int from = index_.at(object.first);
    for (const std::string& parent : object.second) {
      auto to = index_.find(parent);
      if (to == index_.end()) continue;  // no object: it leads nowhere
      edges[static_cast<std::size_t>(from)].push_back(to->second);
      if (to->second == from) ownParent_[static_cast<std::size_t>(from)] = true;
    }
  }
  group_.assign(index_.size(), -1);
  Search(edges);
}

void ParentCycles::Search(const std::vector<std::vector<int>>& edges) {
  const std::size_t count = edges.size();
  std::vector<Visit> visits(count);
  std::vector<int> open;  // the objects reached whose group is not settled yet
  std::vector<int> path;  // the search's own call stack
  int clock = 0;
  auto enter = [&](int object) {
    Visit& visit = visits[static_cast<std::size_t>(object)];
    visit.order = visit.low = clock++;
    visit.open = true;
    open.push_back(object);
    path.push_back(object);
    ++steps_;
  };
  for (std::size_t start = 0; start < count; ++start) {
    if (visits[start].order >= 0) continue;
    enter(static_cast<int>(start));
    while (!path.empty()) {
      const int object = path.back();
      Visit& visit = visits[static_cast<std::size_t>(object)];
      const std::vector<int>& out = edges[static_cast<std::size_t>(object)];
      if (visit.nextEdge < out.size()) {
        const int parent = out[visit.nextEdge++];
        ++steps_;
        const Visit& next = visits[static_cast<std::size_t>(parent)];
        if (next.order < 0) {
          enter(parent);
        } else if (next.open) {
          visit.low = std::min(visit.low, next.order);
        }
        continue;
      }
      path.pop_back();
      ++steps_;
      if (!path.empty()) {
        Visit& caller = visits[static_cast<std::size_t>(path.back())];
        caller.low = std::min(caller.low, visit.low);
      }
      if (visit.low != visit.order) continue;
      // The object opened this group: everything still open above it belongs to it.
      const int group = static_cast<int>(groupSize_.size());
      groupSize_.push_back(0);
      int member;
      do {
        member = open.back();
        open.pop_back();
        visits[static_cast<std::size_t>(member)].open = false;
        group_[static_cast<std::size_t>(member)] = group;
        ++groupSize_.back();
      } while (member != object);
    }
  }
}

int ParentCycles::GroupOf(const std::string& object) const {
  auto found = index_.find(object);
  return found == index_.end() ? -1 : group_[static_cast<std::size_t>(found->second)];
}

bool ParentCycles::OnCycle(const std::string& object, const std::string& parent) const {
  const int group = GroupOf(object);
  if (group < 0 || group != GroupOf(parent)) return false;
  return object != parent || ownParent_[static_cast<std::size_t>(index_.at(object))];
}

bool ParentCycles::IsOwnAncestor(const std::string& object) const {
  auto found = index_.find(object);
  if (found == index_.end()) return false;
  const std::size_t place = static_cast<std::size_t>(found->second);
  return groupSize_[static_cast<std::size_t>(group_[place])] > 1 || ownParent_[place];
}

}  // namespace zyobx
