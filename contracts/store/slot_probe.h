/*
** Point questions about one object's slots for the layers above the store, answered without
** listing the object: whether a slot row exists, which slot comes first, and which slot names
** begin with a text. Each costs the same however many slots the object has.
**
** They follow the rules of the store's entry points (zy_store.h): the database must be open in
** this process, the status of _zy_ld_55 tells why one failed, and nothing is thrown.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SLOT_PROBE_H
#define ZYBASE_CONTRACTS_STORE_SLOT_PROBE_H

#include <functional>
#include <string>

namespace zystore {

// Nonzero when obj has the slot, also when the slot is empty (it is listed then); 0 with
// ZY_LD_NO_SLOT when it has not or obj is absent.
int SlotExists(const char* db, const char* obj, const char* slot);

// Nonzero with the name of obj's first slot in creation order (the first name of
// lo_load_list2) in name; 0 with ZY_LD_NO_SLOT when obj has no slot, ZY_LD_NO_OBJECT when it is
// absent, and name empty on every failure. One indexed read, however many slots obj has.
int FirstSlotName(const char* db, const char* obj, std::string& name);

// Hands each slot name of obj that begins with prefix to each, in byte order; nonzero on
// success (also when none does or obj is absent). A prefix that no byte string follows in order
// (empty, or of bytes 0xFF only) fails with ZY_LD_BAD_ARGUMENT.
int ListSlotNamesWithPrefix(const char* db, const char* obj, const char* prefix,
                            const std::function<void(const char*)>& each);

}  // namespace zystore

#endif
