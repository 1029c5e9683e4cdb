/*
** WriteBatch: see write_batch.h.
*/
#include "objects/write_batch.h"

#include "contracts/store/zy_store.h"
#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

WriteBatch::WriteBatch(CzyValueObject& object)
    : object_(object), inMemory_(ValueObjectAccess::InMemory(object) != 0) {
  if (inMemory_) {
    // Read as it is: through MemoryPairs the object would forget what memory mode noted.
    saved_ = ValueObjectAccess::Memory(object_);
    savedModified_ = ValueObjectAccess::Modified(object_);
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
    ValueObjectAccess::MemoryPairs(object_) = saved_;
    ValueObjectAccess::SetModified(object_, savedModified_);
  }
  return !failed_;
}

}  // namespace zyvalue
