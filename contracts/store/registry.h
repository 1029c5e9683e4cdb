/*
** The databases of this process: one entry per database, whatever name reached it.
**
** An entry is open for update, open read-only, or closed. Closing is logical: the entry keeps
** its engine's connection, and drops only the update lock, so that a database opened for one
** call and closed again (as the value objects do for every call on a closed database) costs
** little. The connection is reused while the database keeps its incarnation (the engine's
** token of it; for files, the file's device and inode), and the engine brings a reused
** connection up to date with what other processes wrote meanwhile. A database that was
** deleted, replaced or rebuilt gets a new connection, and so does every open of one whose
** connection the engine says not to keep. A connection that guarantees its place itself
** (Connection::KnownInPlace) spares its writes the engine's question, and an open for one call
** (OpenForCall) the question too.
**
** Each name given is remembered with the entry it reached, and the last name used is checked
** first, so that a call on an open database costs no locating. A name that the working folder
** completes is remembered with the working folder it was located in too: an open from another
** working folder locates it afresh, and so do the whole-database operations unless the
** database it reached is still open. Whether the database is still there, or another one under
** the name, every open asks the engine, as for any name.
**
** A child made by fork() must not use the parent's connections, nor keep its copy of the update
** lock: the first call in the child forgets every entry it inherited and abandons its copies of
** the locks, which leaves the parent's in place. For the same reason, and because application
** objects destroyed at exit may still call the store, the registry is never destroyed.
*/
#ifndef ZYBASE_CONTRACTS_STORE_REGISTRY_H
#define ZYBASE_CONTRACTS_STORE_REGISTRY_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "contracts/store/engine.h"

namespace zystore {

enum class OpenMode { kClosed, kReadOnly, kUpdate };

// Where a database name leads: its engine and the key of the database there (empty when no
// database can be there).
struct Location {
  Engine* engine = nullptr;
  std::string key;
};

// One database of the process.
class StoreFile {
 public:
  StoreFile(Engine& engine, std::string key);

  bool IsOpen() const { return mode_ != OpenMode::kClosed; }
  bool ReadOnly() const { return mode_ == OpenMode::kReadOnly; }
  // False when the database was deleted or replaced since the connection was made: a write
  // would then land where nobody can find it again. Checked once per library call
  // (library_call.h), unless the connection guarantees it itself (Connection::KnownInPlace).
  bool StillInPlace();
  // The connection; only while IsOpen().
  Connection& database() { return *connection_; }
  Engine& engine() { return engine_; }
  const std::string& key() const { return key_; }

 private:
  friend class Registry;

  Engine& engine_;
  std::string key_;
  std::unique_ptr<Connection> connection_;
  std::string incarnation_;          // the engine's token of the database the connection reaches
  unsigned long checkedInCall_ = 0;  // the library call whose check found it in place
  std::unique_ptr<UpdateLock> lock_;
  OpenMode mode_ = OpenMode::kClosed;
};

class Registry {
 public:
  static Registry& Instance();

  // The open database that the name reaches; null when it is not open in this process.
  StoreFile* FindOpen(const char* db);
  // Opens the database (ZY_LD_STATUS). An open database keeps its present mode.
  int Open(const char* db, OpenMode mode);
  // Opens the database for update for one library call (zy_store_open_for_call).
  int OpenForCall(const char* db);
  // Makes the database and opens it for update; ZY_LD_EXISTS when it exists.
  int Create(const char* db);
  // Closes the database, with the save step when save is true and it is open for update. A
  // transaction left running is rolled back.
  int Close(const char* db, bool save);
  // Closes the database's connection for good and releases its lock, so that the database may
  // be removed or replaced; reports whether it was open and in which mode.
  OpenMode Drop(const Location& location);
  // Closes every database for good.
  void CloseAll();

  // Where the name leads: the database it was opened under while open, else where it leads now.
  Location Locate(const char* db);

 private:
  Registry();
  // A name given: the entry it reached and, for a name that the working folder completes, the
  // working folder it was located in (empty when that is not known).
  struct KnownName {
    StoreFile* entry = nullptr;
    std::string folder;
  };

  // What is remembered for the name; null when the name was not given before.
  KnownName* Known(const char* db);
  // The entry the name reaches; null when no database can be there, or when the entry is
  // missing and this is no open. An open makes a missing entry and locates a name that the
  // working folder completes afresh.
  StoreFile* Entry(const char* db, bool opening);
  int OpenEntry(const char* db, OpenMode mode, bool forCall);
  void Remember(const char* db, KnownName* known);
  void ForgetInherited();
  static void OnForkChild();

  // By engine and key.
  std::map<std::pair<const Engine*, std::string>, std::unique_ptr<StoreFile>> files_;
  std::map<std::string, KnownName, std::less<>> names_;  // every name given
  std::string lastName_;
  KnownName* last_ = nullptr;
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
