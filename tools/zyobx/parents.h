// The parent graph of a database as check, graph and dump see it: each object with the parents
// it names (its cycles: parent_cycles.h), and the order in which a read through the parents
// visits them.
#ifndef ZYBASE_TOOLS_ZYOBX_PARENTS_H
#define ZYBASE_TOOLS_ZYOBX_PARENTS_H

#include <string>
#include <vector>

#include "tools/zyobx/parent_cycles.h"
#include "zybase.h"

namespace zyobx {

// The parents of each of objects; the objects whose parents cannot be read go to unreadable.
ParentMap ReadParents(CzyODB& db, const std::vector<std::string>& objects,
                      std::vector<std::string>& unreadable);

// The objects that a read of object through its parents visits, in its order: the object,
// then each parent as named, depth first (a parent's own parents before the next parent), each
// object once, those that do not exist passed over.
std::vector<std::string> SearchOrder(CzyODB& db, const std::string& object);

}  // namespace zyobx

#endif
