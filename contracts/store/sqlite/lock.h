/*
** The update lock: one process at a time may have a database open for update.
**
** The lock is an flock() on a side file ("-lock"), not a lock inside the SQLite file, so that
** readers in other processes keep reading the database (in write-ahead-log mode) while one
** process holds it. The side file stays open between holds, so taking and dropping the lock
** again costs a few system calls.
**
** Deleting a database removes its lock file, and a later create makes a new one: a descriptor
** kept open on the old file would lock nothing that others see. So after taking the lock, the
** file at the name is checked to be the one locked; if it is not, the lock is taken again on
** the file that the name reaches now.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_LOCK_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_LOCK_H

#include <string>

#include "contracts/store/engine.h"

namespace zystore {
namespace sqlite {

class FileLock : public UpdateLock {
 public:
  explicit FileLock(std::string lockFile);
  ~FileLock() override;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // ZY_LD_NOT_WRITABLE when this process may not make the lock file.
  int Acquire() override;
  void Release() override;
  // Forgets the descriptor without unlocking.
  void Abandon() override;

 private:
  // Opens the lock file when no descriptor is kept; a ZY_LD_STATUS.
  int OpenFile();
  // True when the lock file at the name is the one that fd_ holds.
  bool StillAtTheName() const;
  void CloseFile();

  std::string lockFile_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace sqlite
}  // namespace zystore

#endif
