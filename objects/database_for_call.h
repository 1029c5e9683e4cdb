/*
** DatabaseForCall: a database open for one call that reaches the store with a database name
** rather than through a value object's call bracket (an object's Create, Exists and Delete, a
** value slot's, messages, parent lists, copies).
**
** A database that the store has open in this process, whoever opened it, is used as it is and
** left open; otherwise it is opened here (read-only, or for update for the one call, after
** making the database when it is missing where the call needs it) and closed again when the
** scope ends, with or without the save step as the call asks. The store is held for the
** scope's life, so that no other thread's open or close changes the database's state under
** the call. A store transaction of the call lives inside it. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_DATABASE_FOR_CALL_H
#define ZYBASE_OBJECTS_DATABASE_FOR_CALL_H

#include <string>

#include "objects/store_hold.h"

namespace zyvalue {

class DatabaseForCall {
 public:
  enum class Open { kReadOnly, kForUpdate, kForUpdateOrCreate };
  enum class Close { kWithoutSave, kWithSave };

  DatabaseForCall(const char* db, Open open, Close close);
  ~DatabaseForCall();
  DatabaseForCall(const DatabaseForCall&) = delete;
  DatabaseForCall& operator=(const DatabaseForCall&) = delete;

  // True when the database is open in this process, here or before; false when the open
  // failed (a missing file, a lock held by another process), with the store's status telling
  // why.
  bool Ready() const { return ready_; }
  // The database name as given (never null).
  const char* db() const { return db_.c_str(); }

 private:
  StoreHold hold_;
  std::string db_;
  Close close_;
  bool openedHere_ = false;
  bool ready_ = true;
};

}  // namespace zyvalue

#endif
