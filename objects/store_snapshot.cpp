/*
** StoreSnapshot: see store_snapshot.h.
*/
#include "objects/store_snapshot.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

// Brackets a scope with a store read's begin and end, keeping its own copy of the name.
StoreSnapshot::StoreSnapshot(const char* db)
    : db_(db ? db : ""), begun_(zy_store_begin_read(db_.c_str())) {}

StoreSnapshot::~StoreSnapshot() {
  // A refused begin leaves nothing to end.
  if (begun_) zy_store_end_read(db_.c_str());
}

}  // namespace zyvalue
