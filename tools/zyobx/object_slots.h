// An object's slots as the commands that show whole objects read them (dump, find, diff): each
// slot's name, its whole value and its facet text (the dictionary text of its facet holder), in
// the object's order; facet holders and the parts of long values never stand on their own.
#ifndef ZYBASE_TOOLS_ZYOBX_OBJECT_SLOTS_H
#define ZYBASE_TOOLS_ZYOBX_OBJECT_SLOTS_H

#include <string>
#include <vector>

#include "zybase.h"

namespace zyobx {

// Parallel lists: item i of each is one slot; inherited tells whether its value came from a
// parent.
struct ObjectSlots {
  CStrList names;
  CStrList values;
  CStrList facets;
  std::vector<bool> inherited;
};

// The item of the list, "" for none.
const char* TextAt(const CStrList& list, int i);

// The slots of object (named name in db), and with inherit those of every object that a read
// through its parents visits, in that order, each value the first one found; false when the
// object's own slots cannot be read.
bool LoadObjectSlots(CzyODB& db, CzyGenericObject& object, const std::string& name, bool inherit,
                     ObjectSlots& slots);

}  // namespace zyobx

#endif
