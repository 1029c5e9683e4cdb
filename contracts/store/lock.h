/*
** The update lock: one process at a time may have a database open for update.
**
** The lock is an flock() on a side file ("-lock"), not a lock inside the SQLite file, so that
** readers in other processes keep reading the database (in write-ahead-log mode) while one
** process holds it. The side file stays open between holds, so taking and dropping the lock
** again costs one system call each.
*/
#ifndef ZYBASE_CONTRACTS_STORE_LOCK_H
#define ZYBASE_CONTRACTS_STORE_LOCK_H

#include <string>

namespace zystore {

class UpdateLock {
 public:
  explicit UpdateLock(std::string lockFile);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

  // Takes the lock without waiting. ZY_LD_OK, ZY_LD_LOCKED when another process holds it, or
  // ZY_LD_ERROR when the lock file cannot be made.
  int Acquire();
  void Release();
  // Forgets the descriptor without unlocking: a forked child drops its copy this way while the
  // parent keeps the lock.
  void Abandon();

 private:
  std::string lockFile_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace zystore

#endif
