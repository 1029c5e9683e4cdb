/*
** DatabaseForCall: see database_for_call.h.
*/
#include "objects/database_for_call.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

DatabaseForCall::DatabaseForCall(const char* db, Open open, Close close)
    : db_(db != nullptr ? db : ""), close_(close) {
  const char* name = db_.c_str();
  if (_zy_ld_57(name)) return;
  openedHere_ = (open == Open::kReadOnly ? _zy_ld_31(name) : zy_store_open_for_call(name)) != 0;
  if (!openedHere_ && open == Open::kForUpdateOrCreate) {
    // Made and closed with the save step, then opened for update as any other; when another
    // process made it meanwhile, that open still finds it.
    if (_zy_ld_22(name)) _zy_ld_34(name);
    openedHere_ = zy_store_open_for_call(name) != 0;
  }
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
