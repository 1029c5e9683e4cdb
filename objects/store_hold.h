/*
** StoreHold: the store kept for the calling thread through a scope (zy_store_hold).
**
** Use it around a sequence of store calls that must run whole while other threads use the
** store: one that opens a database for a call, works on it and closes it again, so that no
** other thread's close ends the database under it and no other thread's read-only open makes it
** refuse this sequence's writes. The call bracket and DatabaseForCall hold the store themselves;
** a single store call needs no hold. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_STORE_HOLD_H
#define ZYBASE_OBJECTS_STORE_HOLD_H

namespace zyvalue {

class StoreHold {
 public:
  StoreHold();
  ~StoreHold();
  StoreHold(const StoreHold&) = delete;
  StoreHold& operator=(const StoreHold&) = delete;
};

}  // namespace zyvalue

#endif
