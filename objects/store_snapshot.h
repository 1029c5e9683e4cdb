/*
** StoreSnapshot: one store read snapshot over the reads of a scope.
**
** Use it around several reads that must see one commit (the chunks of a long value, a read
** through an object's parents): a writer in another process never shows them a mix of its old
** and new rows, and the engine takes its read lock once for them all rather than once per read.
** Without a snapshot (the store refused one) the reads go ahead as they are. Internal to the
** library.
*/
#ifndef ZYBASE_OBJECTS_STORE_SNAPSHOT_H
#define ZYBASE_OBJECTS_STORE_SNAPSHOT_H

#include <string>

namespace zyvalue {

class StoreSnapshot {
 public:
  explicit StoreSnapshot(const char* db);
  ~StoreSnapshot();
  StoreSnapshot(const StoreSnapshot&) = delete;
  StoreSnapshot& operator=(const StoreSnapshot&) = delete;

 private:
  std::string db_;
  int begun_;
};

}  // namespace zyvalue

#endif
