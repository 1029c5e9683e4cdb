/*
** StoreTransaction, StoreSnapshot and WriteBatch: see store_transaction.h.
*/
#include "objects/store_transaction.h"

#include "contracts/store/zy_store.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

StoreHold::StoreHold() { zy_store_hold(); }
StoreHold::~StoreHold() { zy_store_release(); }

int StoreFoundNothing() {
  const int status = _zy_ld_55();
  return status == ZY_LD_NO_SLOT || status == ZY_LD_NO_OBJECT ? 1 : 0;
}

StoreTransaction::StoreTransaction(const char* db)
    : db_(db ? db : ""), begun_(zy_store_begin(db_.c_str()) != 0) {
  // Within a transaction the caller runs, the writes join it; a begin that the engine failed
  // leaves nothing to write in, since the writes would land one by one.
  usable_ = begun_ || _zy_ld_55() == ZY_LD_IN_TRANSACTION;
}

StoreTransaction::~StoreTransaction() { Finish(); }

void StoreTransaction::Check(int result) {
  if (!result) failed_ = true;
}

bool StoreTransaction::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (!begun_) return usable_ && !failed_;
  if (!failed_ && zy_store_commit(db_.c_str())) return true;
  zy_store_rollback(db_.c_str());
  failed_ = true;
  return false;
}

StoreSnapshot::StoreSnapshot(const char* db)
    : db_(db ? db : ""), begun_(zy_store_begin_read(db_.c_str())) {}

StoreSnapshot::~StoreSnapshot() {
  if (begun_) zy_store_end_read(db_.c_str());
}

WriteBatch::WriteBatch(CzyValueObject& object)
    : object_(object), inMemory_(object.InMemory() != 0) {
  if (inMemory_) {
    // Read as it is: through MemoryPairs the object would forget what memory mode noted.
    saved_ = object_.m_memory;
    savedModified_ = object_.Modified();
  } else {
    transaction_.reset(new StoreTransaction(object_.FnWithPath()));
  }
}

WriteBatch::~WriteBatch() {
  if (!finished_) {
    failed_ = true;
    Finish();
  }
}

bool WriteBatch::Usable() const { return inMemory_ || transaction_->Usable(); }

void WriteBatch::Check(int result) {
  if (!result || (!inMemory_ && _zy_ld_55() != ZY_LD_OK)) failed_ = true;
}

bool WriteBatch::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (!inMemory_) {
    transaction_->Check(!failed_);
    failed_ = !transaction_->Finish();
    return !failed_;
  }
  if (failed_) {
    // Restored by another road than memory mode's own: the next write-back compares all.
    object_.MemoryPairs() = saved_;
    object_.SetModified(savedModified_);
  }
  return !failed_;
}

}  // namespace zyvalue
