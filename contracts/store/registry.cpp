#include "contracts/store/registry.h"

#include <pthread.h>

#include <utility>

#include "contracts/store/files.h"
#include "contracts/store/library_call.h"

namespace zystore {

bool Registry::forked_ = false;

StoreFile::StoreFile(Engine& engine, std::string key)
    : engine_(engine), key_(std::move(key)), lock_(engine.NewLock(key_)) {}

bool StoreFile::StillInPlace() {
  const unsigned long call = CurrentLibraryCall();
  if (call != 0 && call == checkedInCall_) return true;
  if (connection_ && connection_->KnownInPlace()) return true;
  int status = ZY_LD_OK;
  const bool inPlace = engine_.Incarnation(key_, &status) == incarnation_;
  checkedInCall_ = inPlace ? call : 0;
  return inPlace;
}

Registry& Registry::Instance() {
  // Never destroyed: objects of the application destroyed at exit may still call the store,
  // and a child that exits without exec must not close its parent's connections. What is
  // committed is kept already; _zy_ld_4 closes everything properly.
  static Registry* registry = new Registry();
  if (forked_) registry->ForgetInherited();
  return *registry;
}

Registry::Registry() { pthread_atfork(nullptr, nullptr, &Registry::OnForkChild); }

void Registry::OnForkChild() { forked_ = true; }

void Registry::ForgetInherited() {
  forked_ = false;
  for (auto& entry : files_) {
    entry.second->lock_->Abandon();
    // The parent's connection must be neither used nor closed here: closing it could end
    // what the parent is doing with it. Its memory is left behind.
    static_cast<void>(entry.second->connection_.release());
  }
  files_.clear();
  names_.clear();
  lastName_.clear();
  last_ = nullptr;
}

Location Registry::Locate(const char* db) {
  KnownName* known = Known(db);
  if (known != nullptr && known->entry->IsOpen()) {
    return {&known->entry->engine_, known->entry->key_};
  }
  Engine& engine = EngineFor(db);
  return {&engine, engine.Key(db)};
}

void Registry::Remember(const char* db, KnownName* known) {
  lastName_ = db;
  last_ = known;
}

Registry::KnownName* Registry::Known(const char* db) {
  if (last_ != nullptr && lastName_ == db) return last_;
  auto name = names_.find(db);
  if (name == names_.end()) return nullptr;
  Remember(db, &name->second);
  return &name->second;
}

StoreFile* Registry::Entry(const char* db, bool opening) {
  KnownName* known = Known(db);
  if (known != nullptr && !(opening && known->entry->engine_.NameFollowsWorkingFolder(db))) {
    return known->entry;
  }
  // Located in this working folder, the name reaches what it reached then: only the working
  // folder completes it.
  const std::string folder = WorkingFolder();
  if (known != nullptr && !folder.empty() && folder == known->folder) return known->entry;
  Engine& engine = EngineFor(db);
  std::string key = engine.Key(db);
  if (key.empty()) return nullptr;
  auto found = files_.find({&engine, key});
  StoreFile* entry = nullptr;
  if (found != files_.end()) {
    entry = found->second.get();
  } else {
    if (!opening) return nullptr;
    auto made = std::make_unique<StoreFile>(engine, key);
    entry = made.get();
    files_.emplace(std::make_pair(&engine, std::move(key)), std::move(made));
  }
  KnownName& remembered = names_[db];
  remembered.entry = entry;
  // A folder that changed while the name was located is not the one that completed it.
  const bool followsFolder = engine.NameFollowsWorkingFolder(db);
  remembered.folder = followsFolder && WorkingFolder() == folder ? folder : std::string();
  Remember(db, &remembered);
  return entry;
}

StoreFile* Registry::FindOpen(const char* db) {
  StoreFile* entry = Entry(db, false);
  return entry != nullptr && entry->IsOpen() ? entry : nullptr;
}

int Registry::Open(const char* db, OpenMode mode) { return OpenEntry(db, mode, false); }

int Registry::OpenForCall(const char* db) { return OpenEntry(db, OpenMode::kUpdate, true); }

int Registry::OpenEntry(const char* db, OpenMode mode, bool forCall) {
  StoreFile* entry = Entry(db, true);
  if (entry == nullptr) return ZY_LD_NOT_OPEN;
  if (entry->IsOpen()) return ZY_LD_OK;
  // An open that takes the lock must find the database the name reaches now; one for a call
  // may trust a connection that would fail once its database went.
  int status = ZY_LD_OK;
  std::string incarnation;
  if (!forCall || !entry->connection_ || !entry->connection_->KnownInPlace()) {
    incarnation = entry->engine_.Incarnation(entry->key_, &status);
    if (incarnation.empty()) return status;
    if (entry->connection_ && incarnation != entry->incarnation_) {
      entry->connection_.reset();  // the database was replaced since the connection was made
    }
  }
  if (mode == OpenMode::kUpdate) {
    status = forCall ? entry->lock_->AcquireForCall() : entry->lock_->Acquire();
    if (status != ZY_LD_OK) return status;
  }
  if (!entry->connection_) {
    entry->connection_ = entry->engine_.Open(entry->key_, &status);
    if (!entry->connection_) {
      entry->lock_->Release();
      return status;
    }
    entry->incarnation_ = incarnation;
    entry->checkedInCall_ = 0;
  }
  status = forCall ? entry->connection_->OpenedForCall()
                   : entry->connection_->Opened(mode == OpenMode::kUpdate);
  if (status == ZY_LD_OK && mode == OpenMode::kUpdate && !entry->connection_->Writable()) {
    entry->connection_->Closed();
    status = ZY_LD_NOT_WRITABLE;
  }
  if (status != ZY_LD_OK) {
    entry->lock_->Release();
    return status;
  }
  entry->mode_ = mode;
  return ZY_LD_OK;
}

int Registry::Create(const char* db) {
  StoreFile* entry = Entry(db, true);
  if (entry == nullptr) return ZY_LD_ERROR;
  if (entry->IsOpen()) return ZY_LD_EXISTS;
  Engine& engine = entry->engine_;
  int status = entry->lock_->Acquire();
  if (status != ZY_LD_OK) return status == ZY_LD_LOCKED ? ZY_LD_EXISTS : status;
  if (engine.Occupied(entry->key_)) {
    entry->lock_->Release();
    return ZY_LD_EXISTS;
  }
  entry->connection_ = engine.Create(entry->key_, &status);
  std::string incarnation;
  if (entry->connection_) {
    incarnation = engine.Incarnation(entry->key_, &status);
    if (incarnation.empty()) {
      entry->connection_.reset();
      status = ZY_LD_ERROR;
    }
  }
  if (!entry->connection_) {
    // Nothing was there before the lock was taken: remove what the failed attempt left, but
    // never a database that appeared under the key meanwhile.
    if (status != ZY_LD_EXISTS) engine.Remove(entry->key_);
    entry->lock_->Release();
    return status;
  }
  entry->incarnation_ = incarnation;
  entry->checkedInCall_ = 0;
  // Taken again now that the database is there: an engine whose lock needs the database itself
  // takes it only here (for files the first take holds).
  status = entry->lock_->Acquire();
  if (status == ZY_LD_OK) status = entry->connection_->Opened(true);
  if (status != ZY_LD_OK) {
    entry->lock_->Release();
    return status;
  }
  entry->mode_ = OpenMode::kUpdate;
  return ZY_LD_OK;
}

int Registry::Close(const char* db, bool save) {
  StoreFile* entry = FindOpen(db);
  if (entry == nullptr) return ZY_LD_NOT_OPEN;
  Connection& connection = *entry->connection_;
  connection.Settle();
  int status = save && entry->mode_ == OpenMode::kUpdate ? connection.Save() : ZY_LD_OK;
  entry->lock_->Release();
  entry->mode_ = OpenMode::kClosed;
  connection.Closed();
  if (!connection.KeepAfterClose()) entry->connection_.reset();
  return status;
}

OpenMode Registry::Drop(const Location& location) {
  auto found = files_.find({location.engine, location.key});
  if (found == files_.end()) return OpenMode::kClosed;
  StoreFile* entry = found->second.get();
  OpenMode was = entry->mode_;
  if (last_ != nullptr && last_->entry == entry) {
    last_ = nullptr;
    lastName_.clear();
  }
  for (auto name = names_.begin(); name != names_.end();) {
    name = name->second.entry == entry ? names_.erase(name) : std::next(name);
  }
  files_.erase(found);
  return was;
}

void Registry::CloseAll() {
  names_.clear();
  lastName_.clear();
  last_ = nullptr;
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
