/*
** One store transaction over the writes of a scope, and the writes of one bulk operation of a
** value object as one unit; and the hold of the store over a sequence of calls.
**
** A StoreHold keeps the store for the calling thread through its scope (zy_store_hold): a
** sequence that opens a database for a call, works on it and closes it again runs whole, so
** that no other thread's close ends the database under it and no other thread's read-only open
** makes it refuse this sequence's writes.
**
** A StoreTransaction begins on construction and, unless Finish ended it, commits at the end of
** its scope when no checked write failed and rolls back otherwise. When a transaction is
** already running on the database (a caller grouping writes), the writes join it: they land
** with the caller's, and only the caller can undo them.
**
** A StoreSnapshot holds one store read snapshot over the reads of a scope: they see one commit,
** and the engine takes its read lock once for them all rather than once per read.
**
** A WriteBatch serves the bulk writers (the write-back of memory mode, UnLoadAllSlots,
** UnLoadAllFacets). In store mode it is a store transaction that refuses to start on a
** database that cannot take writes (read-only, not open), so that nothing is deleted before a
** write is known to be possible; in memory mode it keeps a copy of the memory pair list and
** the modified flag to return to. Either way a batch that is not finished with every write
** standing leaves the object as it was (as far as a joined transaction allows).
*/
#ifndef ZYBASE_OBJECTS_STORE_TRANSACTION_H
#define ZYBASE_OBJECTS_STORE_TRANSACTION_H

#include <memory>
#include <string>

#include "contracts/text/zy_pair_list.h"

class CzyValueObject;

namespace zyvalue {

// 1 when the store call that just failed found nothing to work on (the slot or the object is
// absent): nothing to do, which is no failure of a delete.
int StoreFoundNothing();

class StoreHold {
 public:
  StoreHold();
  ~StoreHold();
  StoreHold(const StoreHold&) = delete;
  StoreHold& operator=(const StoreHold&) = delete;
};

class StoreTransaction {
 public:
  explicit StoreTransaction(const char* db);
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // False when the store refused to begin for another reason than a transaction already
  // running (the database is not open here, open read-only, or the engine failed): the
  // caller writes nothing, since its writes would land one by one.
  bool Usable() const { return usable_; }
  // Counts a write's result: 0 fails the transaction.
  void Check(int result);
  // Commits (or rolls back after a failed check) now; true when the writes stand.
  bool Finish();

 private:
  std::string db_;
  bool begun_;
  bool usable_;
  bool failed_ = false;
  bool finished_ = false;
};

class StoreSnapshot {
 public:
  // Without a snapshot (the store refused one) the reads go ahead as they are.
  explicit StoreSnapshot(const char* db);
  ~StoreSnapshot();
  StoreSnapshot(const StoreSnapshot&) = delete;
  StoreSnapshot& operator=(const StoreSnapshot&) = delete;

 private:
  std::string db_;
  int begun_;
};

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
