// The dictionaries of stored slots as zyobx shows them: the name/value pairs of a dictionary
// slot, and the facets of a slot, which live in a dictionary slot of their own (the slot's
// facet holder). Both are read through one generic slot, so a listing is one read of one slot.
#ifndef ZYBASE_TOOLS_ZYOBX_DICTIONARIES_H
#define ZYBASE_TOOLS_ZYOBX_DICTIONARIES_H

#include <memory>
#include <string>
#include <vector>

#include "zybase.h"

namespace zyobx {

// The generic slot on the slot of object, with its stored pairs loaded; with create, the slot
// is made when missing. Null when the slot does not exist (and create is 0) or the file cannot
// be read.
std::unique_ptr<CzyGenericSlot> OpenDictionary(CzyValueObject& object, const char* slot,
                                               int create);

// The pairs of dictionary as "NAME = VALUE" lines, in dictionary order, each value whole on
// one line.
std::vector<std::string> PairLines(CzyGenericSlot& dictionary);

// The facets of slot as "NAME (TYPE) = VALUE" lines into lines (a date facet, which holds no
// value, as "NAME (date)"); none when the slot has no facets. False when the slot's facet
// holder exists but cannot be read.
bool FacetLines(CzyValueObject& object, const char* slot, std::vector<std::string>& lines);

// The word for a facet type, as --type takes it: "text", "number", "list", "bool", "date",
// "integer"; "none" for a facet without a value.
const char* FacetTypeName(ZY_FACET_TYPE type);

}  // namespace zyobx

#endif
