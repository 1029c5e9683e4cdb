#include "contracts/store/sqlite/lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "contracts/store/zy_status.h"

namespace zystore {
namespace sqlite {

FileLock::FileLock(std::string lockFile) : lockFile_(std::move(lockFile)) {}

FileLock::~FileLock() {
  if (fd_ >= 0) CloseFile();
}

int FileLock::OpenFile() {
  if (fd_ >= 0) return ZY_LD_OK;
  fd_ = open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ >= 0) return ZY_LD_OK;
  return errno == EACCES || errno == EROFS || errno == EPERM ? ZY_LD_NOT_WRITABLE : ZY_LD_ERROR;
}

bool FileLock::StillAtTheName() const {
  struct stat held, named;
  return fstat(fd_, &held) == 0 && stat(lockFile_.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void FileLock::CloseFile() {
  close(fd_);  // closing the last descriptor also drops the lock
  fd_ = -1;
}

int FileLock::Acquire() {
  if (held_) return ZY_LD_OK;
  // A lock file removed with its database and made again by another process is left behind;
  // a few rounds cover a race with such deletes, more would only hide a fault.
  for (int round = 0; round < 8; ++round) {
    int status = OpenFile();
    if (status != ZY_LD_OK) return status;
    int result;
    do {
      result = flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      // Held elsewhere; when by a file that no name reaches, the next round tries the new one.
      bool locked = errno == EWOULDBLOCK;
      if (locked && StillAtTheName()) return ZY_LD_LOCKED;
      if (!locked) return ZY_LD_ERROR;
      CloseFile();
      continue;
    }
    if (StillAtTheName()) {
      held_ = true;
      return ZY_LD_OK;
    }
    CloseFile();
  }
  return ZY_LD_ERROR;
}

void FileLock::Release() {
  if (!held_) return;
  flock(fd_, LOCK_UN);
  held_ = false;
}

void FileLock::Abandon() {
  // The child's descriptor shares the parent's open file description: closing it leaves the
  // parent's lock in place, whereas LOCK_UN would drop it for both.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  held_ = false;
}

}  // namespace sqlite
}  // namespace zystore
