/*
** The facet holders of an object's slots, as the facet and bulk workers of value objects and
** value slots reach them: whether a slot's holder is listed, and a holder's text merged with
** further facets. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_FACET_HOLDERS_H
#define ZYBASE_OBJECTS_FACET_HOLDERS_H

#include "contracts/text/zy_string.h"

class CzyValueObject;

namespace zyvalue {

// 1 when the holder of slot (named by GetSlotFacetName) is in the object's listing with holders
// (GetSlots): the presence test of the kinds whose listing is not the stored object's.
int HolderListed(CzyValueObject& object, const char* slot);

// The facet dictionary text of holder merged with text: the stored facets first (as
// ReadStoredText reads them), then those of text, which win. 0 when the merge holds no facet.
int MergedHolderText(CzyValueObject& object, const char* holder, const char* text, CzyString& out);

}  // namespace zyvalue

#endif
