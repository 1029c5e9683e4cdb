/*
** StoreTransaction: see store_transaction.h.
*/
#include "objects/store_transaction.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

// begun_ is initialised from db_, so db_ must stay declared before it in the class.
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
  // A joined transaction is neither committed nor rolled back here; a failed check is only
  // reported, and the caller who began it decides.
  if (!begun_) return usable_ && !failed_;
  if (!failed_ && zy_store_commit(db_.c_str())) return true;
  // Reached after a failed check and also after a failed commit, so the transaction does not stay
  // open.
  zy_store_rollback(db_.c_str());
  failed_ = true;
  return false;
}

}  // namespace zyvalue
