/*
** StoreTransaction: one store transaction over the writes of a scope.
**
** Use it where several writes must land together or not at all (a long value's chunks, a set of
** slots, a facet holder with its slot's value, a template's build). It begins on construction
** and, unless Finish ended it, commits at the end of its scope when no checked write failed and
** rolls back otherwise. When a transaction is already running on the database (a caller
** grouping writes), the writes join it: they land with the caller's, and only the caller can
** undo them. The database stays open for the transaction's life: the transaction lives inside
** the call bracket or DatabaseForCall that opened it. The bulk writers of a value object, which
** write in memory mode too, use a WriteBatch instead. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_STORE_TRANSACTION_H
#define ZYBASE_OBJECTS_STORE_TRANSACTION_H

#include <string>

namespace zyvalue {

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

}  // namespace zyvalue

#endif
