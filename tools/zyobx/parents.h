// The parent graph of a database as check and graph see it: each object with the parents it
// names, and whether one object is reached from another by following parents.
#ifndef ZYBASE_TOOLS_ZYOBX_PARENTS_H
#define ZYBASE_TOOLS_ZYOBX_PARENTS_H

#include <map>
#include <string>
#include <vector>

#include "zybase.h"

namespace zyobx {

// Object name to the parent names it gives, in order, empty lines left out.
using ParentMap = std::map<std::string, std::vector<std::string>>;

// The parents of each of objects; the objects whose parents cannot be read go to unreadable.
ParentMap ReadParents(CzyODB& db, const std::vector<std::string>& objects,
                      std::vector<std::string>& unreadable);

// Whether to is from itself, or is reached from from by following parents.
bool Reaches(const ParentMap& parents, const std::string& from, const std::string& to);

// Whether the object is reached again by following its parents.
bool IsOwnAncestor(const ParentMap& parents, const std::string& object);

}  // namespace zyobx

#endif
