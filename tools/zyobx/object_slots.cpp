// An object's slots, and those its parents add: one read of each object's slots, merged.
#include "tools/zyobx/object_slots.h"

#include <memory>

#include "tools/zyobx/parents.h"

namespace zyobx {

namespace {

// Adds the slots of one object of the search to what the objects before it gave: a new name
// goes last; a value or facet text fills in only where the objects before had none, as a read
// through the parents finds the first.
void Merge(const CStrList& names, const CStrList& values, const CStrList& facets, bool parent,
           ObjectSlots& into) {
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = TextAt(names, i);
    int at = 0;
    if (!into.names.GetIndex(name, at)) {
      into.names.Append(name);
      into.values.Append(TextAt(values, i));
      into.facets.Append(TextAt(facets, i));
      into.inherited.push_back(parent && TextAt(values, i)[0] != '\0');
      continue;
    }
    if (TextAt(into.values, at)[0] == '\0' && TextAt(values, i)[0] != '\0') {
      into.values.GetAt(at)->SetText(TextAt(values, i));
      into.inherited[static_cast<std::size_t>(at)] = parent;
    }
    if (TextAt(into.facets, at)[0] == '\0') into.facets.GetAt(at)->SetText(TextAt(facets, i));
  }
}

}  // namespace

const char* TextAt(const CStrList& list, int i) {
  const char* item = list.GetTextAt(i);
  return item != nullptr ? item : "";
}

bool LoadObjectSlots(CzyODB& db, CzyGenericObject& object, const std::string& name, bool inherit,
                     ObjectSlots& slots) {
  const std::vector<std::string> order =
      inherit ? SearchOrder(db, name) : std::vector<std::string>{name};
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::unique_ptr<CzyGenericObject> ancestor;
    CzyGenericObject* source = &object;
    if (k > 0) {
      ancestor.reset(db.InstantiateObject(order[k].c_str(), 0, nullptr));
      if (ancestor == nullptr) continue;  // a parent that does not exist holds nothing
      source = ancestor.get();
    }
    CStrList names;
    CStrList values;
    CStrList facets;
    if (!source->LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE)) {
      if (k == 0) return false;
      continue;
    }
    Merge(names, values, facets, k > 0, slots);
  }
  return true;
}

}  // namespace zyobx
