/*
 * Maps each database name to one StoreFile per canonical file, and moves that entry between
 * closed, read-only and update. Calls start at Instance, which first clears what a fork left
 * behind; Entry then looks by last name, by remembered name and by canonical path, in that order.
 * Open and Create record the device and inode of the file they connected to, which StillInPlace
 * compares later. Drop and CloseAll destroy entries, so a StoreFile pointer taken earlier must not
 * be used after them.
 */
#include "contracts/store/registry.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "contracts/store/library_call.h"
#include "contracts/store/path.h"
#include "contracts/store/zy_store.h"

namespace zystore {

bool Registry::forked_ = false;

// Members are initialised in the order they are declared: file_ stands before lock_, so LockFile
// reads the member already filled and not the moved-from argument.
StoreFile::StoreFile(std::string file) : file_(std::move(file)), lock_(LockFile(file_)) {}

bool StoreFile::StillInPlace() {
  const unsigned long call = CurrentLibraryCall();
  // 0 means no library call, and checkedInCall_ also starts at 0; without the first test, a write
  // outside a call would match it and skip the check.
  if (call != 0 && call == checkedInCall_) return true;
  struct stat info;
  const bool inPlace =
      stat(file_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
  checkedInCall_ = inPlace ? call : 0;
  return inPlace;
}

Registry& Registry::Instance() {
  // Never destroyed: objects of the application destroyed at exit may still call the store,
  // and a child that exits without exec must not close its parent's connections. What is
  // committed is in the log already; _zy_ld_4 closes everything properly.
  static Registry* registry = new Registry();
  if (forked_) registry->ForgetInherited();
  return *registry;
}

Registry::Registry() { pthread_atfork(nullptr, nullptr, &Registry::OnForkChild); }

void Registry::OnForkChild() { forked_ = true; }

void Registry::ForgetInherited() {
  forked_ = false;
  for (auto& entry : files_) {
    entry.second->lock_.Abandon();
    // The parent's connection must be neither used nor closed here: closing it could
    // checkpoint or remove the log under the parent's feet. Its memory is left behind.
    static_cast<void>(entry.second->database_.release());
  }
  files_.clear();
  names_.clear();
  lastName_.clear();
  lastEntry_ = nullptr;
}

// A name that the working folder completes.
static bool IsRelative(const char* db) { return db[0] != '/' && db[0] != '\\'; }

std::string Registry::Resolve(const char* db) {
  StoreFile* known = Known(db);
  if (known != nullptr && known->IsOpen()) return known->file_;
  return CanonicalFile(DatabaseFile(db));
}

void Registry::Remember(const char* db, StoreFile* entry) {
  lastName_ = db;
  lastEntry_ = entry;
}

StoreFile* Registry::Known(const char* db) {
  if (lastEntry_ != nullptr && lastName_ == db) return lastEntry_;
  auto name = names_.find(db);
  if (name == names_.end()) return nullptr;
  Remember(db, name->second);
  return name->second;
}

StoreFile* Registry::Entry(const char* db, bool opening) {
  StoreFile* known = Known(db);
  if (known != nullptr && !(opening && IsRelative(db))) return known;
  std::string file = CanonicalFile(DatabaseFile(db));
  if (file.empty()) return nullptr;
  auto found = files_.find(file);
  StoreFile* entry = nullptr;
  if (found != files_.end()) {
    entry = found->second.get();
  } else {
    if (!opening) return nullptr;
    auto made = std::make_unique<StoreFile>(file);
    entry = made.get();
    // The map owns entries by pointer, so an entry keeps its address while others are added;
    // names_ and lastEntry_ rely on that.
    files_.emplace(file, std::move(made));
  }
  // Replaces an older entry for a relative name: after the working folder changes from /x to /y,
  // "a" moves from /x/a.obx to /y/a.obx.
  names_[db] = entry;
  Remember(db, entry);
  return entry;
}

StoreFile* Registry::FindOpen(const char* db) {
  StoreFile* entry = Entry(db, false);
  return entry != nullptr && entry->IsOpen() ? entry : nullptr;
}

int Registry::Open(const char* db, OpenMode mode) {
  StoreFile* entry = Entry(db, true);
  if (entry == nullptr) return ZY_LD_NOT_OPEN;
  if (entry->IsOpen()) return ZY_LD_OK;
  struct stat info;
  if (stat(entry->file_.c_str(), &info) != 0) return ZY_LD_NOT_OPEN;
  if (entry->database_ && (info.st_dev != entry->device_ || info.st_ino != entry->inode_)) {
    entry->database_.reset();  // the file was replaced since the connection was made
  }
  if (mode == OpenMode::kUpdate) {
    int status = entry->lock_.Acquire();
    if (status != ZY_LD_OK) return status;
  }
  if (!entry->database_) {
    int status = ZY_LD_OK;
    entry->database_ = Database::Open(entry->file_, &status);
    if (!entry->database_) {
      // Release does nothing when no lock is held, so this serves a read-only open too.
      entry->lock_.Release();
      return status;
    }
    entry->device_ = info.st_dev;
    entry->inode_ = info.st_ino;
    entry->checkedInCall_ = 0;
  }
  if (mode == OpenMode::kUpdate && !entry->database_->Writable()) {
    entry->lock_.Release();
    return ZY_LD_NOT_WRITABLE;
  }
  entry->mode_ = mode;
  return ZY_LD_OK;
}

int Registry::Create(const char* db) {
  StoreFile* entry = Entry(db, true);
  if (entry == nullptr) return ZY_LD_ERROR;
  if (entry->IsOpen()) return ZY_LD_EXISTS;
  int status = entry->lock_.Acquire();
  // A lock held elsewhere means that another process is using or making a database of this name,
  // so the caller is told that it exists.
  if (status != ZY_LD_OK) return status == ZY_LD_LOCKED ? ZY_LD_EXISTS : status;
  // Looked for only under the lock, so that no process that also takes the lock can make the file
  // in between.
  if (FileExists(entry->file_)) {
    entry->lock_.Release();
    return ZY_LD_EXISTS;
  }
  entry->database_ = Database::Create(entry->file_, &status);
  struct stat info;
  if (entry->database_ && stat(entry->file_.c_str(), &info) != 0) {
    entry->database_.reset();
    status = ZY_LD_ERROR;
  }
  if (!entry->database_) {
    // Nothing was there before the lock was taken: remove what the failed attempt left, but
    // never a file that appeared under the name meanwhile.
    if (status != ZY_LD_EXISTS) RemoveDatabaseFiles(entry->file_);
    entry->lock_.Release();
    return status;
  }
  entry->device_ = info.st_dev;
  entry->inode_ = info.st_ino;
  entry->checkedInCall_ = 0;
  entry->mode_ = OpenMode::kUpdate;
  return ZY_LD_OK;
}

int Registry::Close(const char* db, bool save) {
  StoreFile* entry = FindOpen(db);
  if (entry == nullptr) return ZY_LD_NOT_OPEN;
  Database& database = *entry->database_;
  database.Settle();
  // The save runs before the lock is released, so no other process can open the database for
  // update until it has ended.
  int status = save && entry->mode_ == OpenMode::kUpdate ? database.Save() : ZY_LD_OK;
  entry->lock_.Release();
  entry->mode_ = OpenMode::kClosed;
  if (database.Frozen()) entry->database_.reset();  // it would not see later writes
  return status;
}

OpenMode Registry::Drop(const std::string& file) {
  auto found = files_.find(file);
  if (found == files_.end()) return OpenMode::kClosed;
  StoreFile* entry = found->second.get();
  OpenMode was = entry->mode_;
  // Several names can reach one entry, so the whole map is searched. These plain pointers must go
  // before the entry they point to is destroyed.
  for (auto name = names_.begin(); name != names_.end();) {
    name = name->second == entry ? names_.erase(name) : std::next(name);
  }
  if (lastEntry_ == entry) {
    lastEntry_ = nullptr;
    lastName_.clear();
  }
  files_.erase(found);
  return was;
}

void Registry::CloseAll() {
  names_.clear();
  lastName_.clear();
  lastEntry_ = nullptr;
  files_.clear();
}

// Only the pointer db is kept, so the name must outlive this object. A database already open
// read-only gives ZY_LD_OK even when kUpdate is asked for, so a caller that writes must look at
// ReadOnly() itself.
CallOpen::CallOpen(const char* db, OpenMode mode) : db_(db) {
  Registry& registry = Registry::Instance();
  file_ = registry.FindOpen(db);
  if (file_ != nullptr) {
    status_ = ZY_LD_OK;
    return;
  }
  status_ = registry.Open(db, mode);
  if (status_ == ZY_LD_OK) {
    openedHere_ = true;
    file_ = registry.FindOpen(db);
  }
}

CallOpen::~CallOpen() {
  // openedHere_ is set only after a successful Open, so a database that was open before the call
  // stays open.
  if (openedHere_) Registry::Instance().Close(db_, true);
}

}  // namespace zystore
