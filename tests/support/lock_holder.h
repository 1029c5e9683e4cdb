// Another process that holds the update lock of a database while it lives, so that the
// database opens only read-only in the test's own process.
#ifndef ZYBASE_TESTS_SUPPORT_LOCK_HOLDER_H
#define ZYBASE_TESTS_SUPPORT_LOCK_HOLDER_H

#include <memory>
#include <string>

#include "tests/support/scratch.h"

namespace zytest {

class UpdateLockHolder {
 public:
  // Returns once the child holds the lock, or failed to take it (holds() false). The child
  // dies with its parent, so a crashed test leaves no process behind.
  explicit UpdateLockHolder(const std::string& db);
  // Ends the child; returns once the lock is free again (on a server, once the server has
  // seen the child's session end).
  ~UpdateLockHolder();
  UpdateLockHolder(const UpdateLockHolder&) = delete;
  UpdateLockHolder& operator=(const UpdateLockHolder&) = delete;

  bool holds() const { return holds_; }

 private:
  std::string db_;
  std::unique_ptr<Child> child_;  // killed with the holder, which releases the lock
  bool holds_ = false;
};

}  // namespace zytest

#endif
