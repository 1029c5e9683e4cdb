/*
** The database open for one store operation of an object that may not be valid yet (Validate
** runs Create and Exists before it is): the file is used as it is when the process has it open
** already, else opened here and closed again at the end, with the save step when asked.
** Internal to the library; not exported.
*/
#ifndef ZYBASE_SLOTS_DIRECT_OPEN_H
#define ZYBASE_SLOTS_DIRECT_OPEN_H

#include "contracts/store/zy_store.h"

namespace zystore {

class DirectOpen {
 public:
  enum Mode { kReadOnly, kUpdate, kUpdateOrCreate };

  DirectOpen(const char* db, Mode mode, int saveOnClose) : db_(db), save_(saveOnClose) {
    if (_zy_ld_57(db_)) {
      open_ = 1;
      return;
    }
    if (mode == kReadOnly) {
      openedHere_ = _zy_ld_31(db_);
    } else {
      openedHere_ = _zy_ld_32(db_);
      if (!openedHere_ && mode == kUpdateOrCreate) {
        if (_zy_ld_22(db_)) _zy_ld_34(db_);
        openedHere_ = _zy_ld_32(db_);
      }
    }
    open_ = openedHere_;
  }
  ~DirectOpen() {
    if (!openedHere_) return;
    if (save_) {
      _zy_ld_34(db_);
    } else {
      _zy_ld_33(db_);
    }
  }
  DirectOpen(const DirectOpen&) = delete;
  DirectOpen& operator=(const DirectOpen&) = delete;

  int IsOpen() const { return open_; }

 private:
  const char* db_;
  int save_;
  int open_ = 0;
  int openedHere_ = 0;
};

}  // namespace zystore

#endif
