/*
** The databases of this process: one entry per database file, whatever name reached it.
**
** An entry is open for update, open read-only, or closed. Closing is logical: the entry keeps
** its SQLite connection and prepared statements, and drops only the update lock, so that a
** database opened for one call and closed again (as the value objects do for every call on a
** closed file) costs a stat and, for update, two flock calls. The connection is reused while
** the file keeps its identity (device and inode); SQLite itself brings a reused connection up
** to date with what other processes wrote meanwhile. A file that was deleted, replaced or
** rebuilt gets a new connection, and so does every open of a file that could only be read as
** it stood (Database::Frozen).
**
** Each name given is remembered with the entry it reached, and the last name used is checked
** first, so that a call on an open database costs no path resolution. A relative name is
** resolved afresh by every open (the working folder may have changed since), and by the
** whole-database operations unless the database it reached is still open.
**
** A child made by fork() must not use the parent's connections (SQLite forbids it), nor keep
** its copy of the update lock: the first call in the child forgets every entry it inherited
** and closes its copies of the lock files, which leaves the parent's locks in place. For the
** same reason, and because application objects destroyed at exit may still call the store,
** the registry is never destroyed: a process that ends without _zy_ld_4 leaves its log beside
** the file, and the next open reads it.
*/
#ifndef ZYBASE_CONTRACTS_STORE_REGISTRY_H
#define ZYBASE_CONTRACTS_STORE_REGISTRY_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "contracts/store/database.h"
#include "contracts/store/lock.h"

namespace zystore {

enum class OpenMode { kClosed, kReadOnly, kUpdate };

// One database file of the process.
class StoreFile {
 public:
  explicit StoreFile(std::string file);

  bool IsOpen() const { return mode_ != OpenMode::kClosed; }
  bool ReadOnly() const { return mode_ == OpenMode::kReadOnly; }
  // False when the file was deleted or replaced since the connection was made: a write
  // would then land in a file that nobody can open again. Checked once per library call
  // (library_call.h).
  bool StillInPlace();
  // The connection; only while IsOpen().
  Database& database() { return *database_; }

 private:
  friend class Registry;

  std::string file_;  // canonical
  std::unique_ptr<Database> database_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  unsigned long checkedInCall_ = 0;  // the library call whose check found the file in place
  UpdateLock lock_;
  OpenMode mode_ = OpenMode::kClosed;
};

class Registry {
 public:
  static Registry& Instance();

  // The open database that the name reaches; null when it is not open in this process.
  StoreFile* FindOpen(const char* db);
  // Opens the database (ZY_LD_STATUS). An open database keeps its present mode.
  int Open(const char* db, OpenMode mode);
  // Makes the database file and opens it for update; ZY_LD_EXISTS when it exists.
  int Create(const char* db);
  // Closes the database, with the save step when save is true and it is open for update. A
  // transaction left running is rolled back.
  int Close(const char* db, bool save);
  // Closes the database file's connection for good and releases its lock, so that the file may
  // be removed or replaced; reports whether it was open and in which mode.
  OpenMode Drop(const std::string& file);
  // Closes every database for good.
  void CloseAll();

  // The canonical file name the database name reaches: the file of the open database it was
  // opened under, else the name resolved now; empty when its folder does not exist.
  std::string Resolve(const char* db);

 private:
  Registry();
  // The entry remembered for the name; null when the name was not given before.
  StoreFile* Known(const char* db);
  // The entry the name reaches; null when the folder is missing, or when the entry is missing
  // and this is no open. An open makes a missing entry and resolves a relative name afresh.
  StoreFile* Entry(const char* db, bool opening);
  void Remember(const char* db, StoreFile* entry);
  void ForgetInherited();
  static void OnForkChild();

  std::map<std::string, std::unique_ptr<StoreFile>> files_;  // by canonical file name
  std::map<std::string, StoreFile*, std::less<>> names_;     // every name given
  std::string lastName_;
  StoreFile* lastEntry_ = nullptr;
  static bool forked_;
};

// Opens a database for one call when it is not open, and closes it again at the end (with the
// save step after an update). An open database is used as it is.
class CallOpen {
 public:
  CallOpen(const char* db, OpenMode mode);
  ~CallOpen();
  CallOpen(const CallOpen&) = delete;
  CallOpen& operator=(const CallOpen&) = delete;

  // ZY_LD_OK when the database is open (in any mode).
  int status() const { return status_; }
  StoreFile* file() const { return file_; }

 private:
  const char* db_;
  StoreFile* file_ = nullptr;
  bool openedHere_ = false;
  int status_;
};

}  // namespace zystore

#endif
