/*
** CzyGenericSlot: the concrete value slot, bound to its database file, object and slot,
** validated and loaded in one constructor call.
**
** The library builds one for the length of one operation wherever it needs the dictionary of
** one stored slot, above all a facet holder: construct, test IsValid, read or change pairs,
** Commit when something changed, destroy. Destruction writes nothing of the dictionary.
*/
#ifndef ZYBASE_SLOTS_ZY_GENERIC_SLOT_H
#define ZYBASE_SLOTS_ZY_GENERIC_SLOT_H

#include "../frame/zy_base.h"
#include "../zybase_export.h"
#include "zy_value_slot.h"

class ZYBASE_API CzyGenericSlot : public CzyValueSlot {
 public:
  static constexpr unsigned long kClassId = 92;

  // The slot named slot of the object named object in the database file (with or without
  // path), on behalf of the owner's user instance. Valid when the slot exists or, with create
  // nonzero, once the file, object and slot are made as needed; a valid one holds the stored
  // pairs (read from the memory pair list when inMemory loaded the object). A null owner
  // leaves it not valid, with user instance 0.
  CzyGenericSlot(CzyBase* owner, const char* file, const char* object, const char* slot, int create,
                 int inMemory);
  // The same with the user instance itself.
  CzyGenericSlot(unsigned long instance, const char* file, const char* object, const char* slot,
                 int create, int inMemory);
  CzyGenericSlot(const CzyGenericSlot& other);
  CzyGenericSlot& operator=(const CzyGenericSlot& other);
  ~CzyGenericSlot() override;

 protected:
  // Nothing beyond the value slot's set-up.
  void Init();

 private:
  // The steps of both constructors before the user instance is known.
  void Bind(const char* file, const char* object, const char* slot, int inMemory);
  // Validates, enters memory mode when asked and loads the dictionary.
  void Open(int create);
};

#endif
