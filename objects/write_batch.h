/*
** WriteBatch: the writes of one bulk operation of a value object as one unit.
**
** Use it in the bulk writers (the write-back of memory mode, UnLoadAllSlots, UnLoadAllFacets),
** which write in store mode and memory mode alike. In store mode it is a store transaction that
** refuses to start on a database that cannot take writes (read-only, not open), so that nothing
** is deleted before a write is known to be possible; in memory mode it keeps a copy of the
** memory pair list and the modified flag to return to. Either way a batch that is not finished
** with every write standing leaves the object as it was (as far as a joined transaction
** allows). In store mode it lives inside a call bracket, whose close would roll its
** transaction back. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_WRITE_BATCH_H
#define ZYBASE_OBJECTS_WRITE_BATCH_H

#include <memory>

#include "contracts/text/zy_pair_list.h"
#include "objects/store_transaction.h"

class CzyValueObject;

namespace zyvalue {

class WriteBatch {
 public:
  explicit WriteBatch(CzyValueObject& object);
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // False when no write can be made (store mode on a database that refuses writes).
  bool Usable() const;
  // Counts one write worker's result. In store mode the write also counts as failed when the
  // store reports a failure of its last operation, which the workers do not pass on.
  void Check(int result);
  // Keeps the writes when every one stood, else undoes them; true when they stand.
  bool Finish();

 private:
  CzyValueObject& object_;
  bool inMemory_;
  std::unique_ptr<StoreTransaction> transaction_;
  CzyStrListPair saved_;
  int savedModified_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace zyvalue

#endif
