/*
** The library's own reach into a value slot, past its interface: CzyValueSlot names this class
** its one friend, and nothing outside the library sees it. The classes built on value slots
** (the generic slot, the templates) reach the dictionary through the helpers below.
*/
#ifndef ZYBASE_SLOTS_VALUE_SLOT_ACCESS_H
#define ZYBASE_SLOTS_VALUE_SLOT_ACCESS_H

#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_string.h"
#include "slots/zy_value_slot.h"

namespace zyslot {

class ValueSlotAccess {
 public:
  ValueSlotAccess() = delete;

  // The slot dictionary, and the valid flag of the value slot.
  static CzyStrListPair& Dictionary(CzyValueSlot& slot) { return slot.m_dictionary; }
  static void SetValid(CzyValueSlot& slot, int valid) { slot.SetValid(valid); }
};

// The held value of pair, whole, into text, for readers that must bound what they copy; 0 for
// an absent pair or a value slot that is not valid, with text untouched.
int PairText(CzyValueSlot& slot, const char* pair, CzyString& text);

// Validate(0) followed by loadSlot, with one store read instead of two: outside memory mode, a
// value slot whose stored slot reads becomes valid with the stored pairs added. 0 otherwise (in
// memory mode, or nothing read): the value slot is left not valid with its dictionary
// unchanged, for the caller to validate the usual way; a later loadSlot would find nothing
// either.
int ValidateByLoading(CzyValueSlot& slot);

}  // namespace zyslot

#endif
