#include "contracts/store/lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

#include "contracts/store/zy_store.h"

namespace zystore {

UpdateLock::UpdateLock(std::string lockFile) : lockFile_(std::move(lockFile)) {}

UpdateLock::~UpdateLock() {
  if (fd_ >= 0) close(fd_);  // closing the last descriptor also drops the lock
}

int UpdateLock::Acquire() {
  if (held_) return ZY_LD_OK;
  if (fd_ < 0) {
    fd_ = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return ZY_LD_ERROR;
  }
  int result;
  do {
    result = flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno == EWOULDBLOCK ? ZY_LD_LOCKED : ZY_LD_ERROR;
  held_ = true;
  return ZY_LD_OK;
}

void UpdateLock::Release() {
  if (!held_) return;
  flock(fd_, LOCK_UN);
  held_ = false;
}

void UpdateLock::Abandon() {
  // The child's descriptor shares the parent's open file description: closing it leaves the
  // parent's lock in place, whereas LOCK_UN would drop it for both.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  held_ = false;
}

}  // namespace zystore
