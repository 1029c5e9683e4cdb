/*
** CallBracket: the database file of a value object open for one of its calls.
**
** Every store operation of a value object runs inside one. Its constructor opens the object's
** file (OpenFile) when it is open nowhere in the process and the object did not open it, for
** the one call (zy_store_open_for_call: a server database takes its lock with each write
** instead of in a round trip of its own); its destructor closes it again, without the save
** step, when it was opened here and is still open.
** A file that is already open, whoever opened it, is used and left open. The store is held for
** the bracket's life, so that another thread's bracket cannot close the file under this call.
** A store transaction or write batch of the call lives inside the bracket. Operations that reach
** the store with a database name rather than through an object use DatabaseForCall.
** Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_CALL_BRACKET_H
#define ZYBASE_OBJECTS_CALL_BRACKET_H

#include "objects/store_hold.h"

class CzyValueObject;

namespace zyvalue {

class CallBracket {
 public:
  explicit CallBracket(CzyValueObject& object);
  ~CallBracket();
  // True while a bracket of the calling thread opens its object's file: OpenFile then opens
  // for the one call.
  static bool Opening();
  CallBracket(const CallBracket&) = delete;
  CallBracket& operator=(const CallBracket&) = delete;

 private:
  StoreHold hold_;  // from before the open to after the close
  CzyValueObject& object_;
  int openedHere_ = 0;
};

}  // namespace zyvalue

#endif
