// The dictionaries of stored slots as zyobx shows them: the name/value pairs of a dictionary
// slot, and the facets of a slot, which live in a dictionary slot of their own (the slot's
// facet holder). Both are read through one generic slot, so a listing is one read of one slot.
#ifndef ZYBASE_TOOLS_ZYOBX_DICTIONARIES_H
#define ZYBASE_TOOLS_ZYOBX_DICTIONARIES_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zybase.h"

namespace zyobx {

// The generic slot on the slot of object, with its stored pairs loaded; with create, the slot
// is made when missing. Null when the slot does not exist (and create is 0) or the file cannot
// be read.
std::unique_ptr<CzyGenericSlot> OpenDictionary(CzyValueObject& object, const char* slot,
                                               int create);

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of dictionary, names and value texts, in dictionary order.
Pairs ReadPairs(CzyGenericSlot& dictionary);

// The pairs of a dictionary text (NAME#@!@#VALUE, pairs joined by #$!$#), in order.
Pairs PairsOfText(const char* text);

// The pairs as "NAME = VALUE" lines, each value whole on one line.
std::vector<std::string> PairLines(const Pairs& pairs);

// The pairs as a JSON array of {"name": NAME, "value": TEXT}.
std::string PairsJson(const Pairs& pairs);

using Facets = std::vector<std::pair<std::string, CzyFacet>>;

// The facets of slot, by name, in the order in which they were first set, into facets; none
// when the slot has no facets. False when the slot's facet holder exists but cannot be read.
bool ReadFacets(CzyValueObject& object, const char* slot, Facets& facets);

// The facets as "NAME (TYPE) = VALUE" lines (a date facet, which holds no value, as
// "NAME (date)").
std::vector<std::string> FacetLines(const Facets& facets);

// The facets as a JSON array of {"name": NAME, "type": TYPE, "value": VALUE}, VALUE in the
// JSON form of its type (a number with "units", null without; a date facet's value null).
std::string FacetsJson(const Facets& facets);

// The word for a facet type, as --type takes it: "text", "number", "list", "bool", "date",
// "integer"; "none" for a facet without a value.
const char* FacetTypeName(ZY_FACET_TYPE type);

}  // namespace zyobx

#endif
