/*
** The facet holders of an object's slots: see facet_holders.h.
*/
#include "objects/facet_holders.h"

#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_str_list.h"
#include "objects/facet_text.h"
#include "objects/memory_image.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

// Answers each question from local lists filled anew on every call: a slot's holder is searched
// for by name in the listing, and holder texts are merged as name and value pairs.
int HolderListed(CzyValueObject& object, const char* slot) {
  CzyString holder = object.GetSlotFacetName(slot);
  if (holder.IsEmpty()) return 0;
  CStrList names;
  if (!object.GetSlots(names, 0, 1)) return 0;
  return names.IsMember(holder.Text());
}

int MergedHolderText(CzyValueObject& object, const char* holder, const char* text, CzyString& out) {
  CzyStrListPair merged;
  // Set before any text is added, since both texts are split by these delimiters.
  merged.SetDelimiters(kNameDelimiter, kPairDelimiter);
  CzyString held;
  if (ReadStoredText(object, holder, held)) merged.AddTextBlob(held.Text());
  // Added last so that it wins: stored Min 1, Max 5 with new Max 9 gives Min 1, Max 9.
  merged.AddTextBlob(text);
  return merged.GetTextBlob(out);
}

}  // namespace zyvalue
