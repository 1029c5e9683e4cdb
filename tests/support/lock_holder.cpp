/*
 * Forks a child that takes the lock and reports one byte through a pipe, so the constructor
 * returns knowing the outcome.
 */
#include "tests/support/lock_holder.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "tests/support/file_only.h"
#include "zybase.h"

namespace zytest {

UpdateLockHolder::UpdateLockHolder(const std::string& db) : db_(db) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "no pipe for the lock holder";
    return;
  }
  child_ = std::make_unique<Child>([db, fds] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    char held = _zy_ld_32(db.c_str()) ? '1' : '0';
    if (write(fds[1], &held, 1) != 1) return 2;
    for (;;) pause();
  });
  // With this end closed, a child that dies early ends the read instead of leaving it blocked.
  close(fds[1]);
  char held = '0';
  holds_ = read(fds[0], &held, 1) == 1 && held == '1';
  close(fds[0]);
}

UpdateLockHolder::~UpdateLockHolder() {
  child_.reset();
  if (holds_) AwaitWriterGone(db_);
}

}  // namespace zytest
