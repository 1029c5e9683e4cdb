/*
** One object's slots with their texts handed over as they are read, for a caller that builds
** its own copy of the object and needs no list of the store's in between.
**
** It follows the rules of the store's entry points (zy_store.h): the database must be open in
** this process, the status of _zy_ld_55 tells why it failed, and nothing is thrown.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SLOT_LISTING_H
#define ZYBASE_CONTRACTS_STORE_SLOT_LISTING_H

#include <functional>

namespace zystore {

// Hands each slot of obj, name and text, to each in the listing order (the order of the
// slots' making); the texts are valid during the call only. Nonzero on success, also for an
// object without slots; 0 with ZY_LD_NO_OBJECT when obj is absent, before anything was
// handed over. A listing that fails part-way (ZY_LD_ERROR) may have handed over some slots.
int ListSlotTexts(const char* db, const char* obj,
                  const std::function<void(const char* name, const char* text)>& each);

}  // namespace zystore

#endif
