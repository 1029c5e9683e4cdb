// The cycles of a parent graph (objects that are their own ancestors), found in one pass that
// takes each object and each parent it names a bounded number of times, however long the
// chains and however many the cycles: check and graph ask it for every object and edge.
#ifndef ZYBASE_TOOLS_ZYOBX_PARENT_CYCLES_H
#define ZYBASE_TOOLS_ZYOBX_PARENT_CYCLES_H

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace zyobx {

// Object name to the parent names it gives, in order, empty lines left out.
using ParentMap = std::map<std::string, std::vector<std::string>>;

class ParentCycles {
 public:
  // Groups the objects by the cycles they stand on (a parent that is no object of the map
  // stands on none).
  explicit ParentCycles(const ParentMap& parents);

  // Whether the edge from object to one of its parents lies on a cycle: the parent leads back
  // to the object.
  bool OnCycle(const std::string& object, const std::string& parent) const;
  // Whether the object is its own ancestor.
  bool IsOwnAncestor(const std::string& object) const;

  // The objects and edges that the pass took up, counted each time: at most twice the number
  // of objects plus the number of edges.
  long long steps() const { return steps_; }

 private:
  // The group of mutually reachable objects that the object belongs to; -1 for a name that is
  // no object of the map.
  int GroupOf(const std::string& object) const;
  // Settles the group of every object; edges by place.
  void Search(const std::vector<std::vector<int>>& edges);

  std::unordered_map<std::string, int> index_;  // object name to its place
  std::vector<int> group_;                      // by place
  std::vector<int> groupSize_;                  // by group
  std::vector<bool> ownParent_;                 // by place: names itself as a parent
  long long steps_ = 0;
};

}  // namespace zyobx

#endif
