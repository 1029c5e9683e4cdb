/*
** DatabaseForCall: see database_for_call.h.
*/
#include "objects/database_for_call.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

DatabaseForCall::DatabaseForCall(const char* db, Open open, Close close)
    : db_(db != nullptr ? db : ""), close_(close) {
  if (_zy_ld_57(db_.c_str())) return;
  openedHere_ = (open == Open::kReadOnly ? _zy_ld_31(db_.c_str()) : _zy_ld_32(db_.c_str())) != 0;
  ready_ = openedHere_;
}

DatabaseForCall::~DatabaseForCall() {
  if (!openedHere_) return;
  if (close_ == Close::kWithSave) {
    _zy_ld_34(db_.c_str());
  } else {
    _zy_ld_33(db_.c_str());
  }
}

}  // namespace zyvalue
