// Another process that holds the update lock of a database file while it lives, so that the
// file opens only read-only in this one.
#ifndef ZYBASE_TESTS_OBJECTS_UPDATE_LOCK_HOLDER_H
#define ZYBASE_TESTS_OBJECTS_UPDATE_LOCK_HOLDER_H

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "contracts/zy_store.h"
#include "support/scratch.h"

namespace objtest {

class UpdateLockHolder {
 public:
  // ready is a scratch file name the child creates once it holds the lock.
  UpdateLockHolder(const std::string& db, const std::string& ready)
      : child_([db, ready] {
          if (!_zy_ld_32(db.c_str())) return 1;
          std::FILE* marker = std::fopen(ready.c_str(), "w");
          if (marker) std::fclose(marker);
          for (;;) pause();
        }) {
    for (int i = 0; i < 1000 && access(ready.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    holds_ = access(ready.c_str(), F_OK) == 0;
  }
  ~UpdateLockHolder() {
    child_.Kill(SIGKILL);
    child_.Wait();
  }

  bool holds() const { return holds_; }

 private:
  zytest::Child child_;
  bool holds_ = false;
};

}  // namespace objtest

#endif
