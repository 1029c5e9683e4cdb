/*
** One SQLite connection to one database file, with its statements prepared once.
**
** Schema. Objects are rows of "objects", numbered in creation order. Slots are rows of
** "slots" keyed by (object name, slot name) in a table without rowid, so that reading a slot
** is one b-tree lookup; "seq" numbers an object's slots in creation order and the index
** (object, seq) covers the listing of slot names, which is therefore one index range scan.
** A slot whose text is empty exists but has no value.
**
** Every statement is prepared when the connection opens (which also checks that the file is a
** database of this store) and is reused with bound values. Setting, appending or adding a slot
** is one statement, an upsert, whether or not the slot or its object exists: a trigger of the
** connection's own (not stored in the file) makes the object row with its first slot. A write
** made outside a transaction is committed before its call returns; multi-statement writes run
** inside a savepoint, so that they land whole or not at all whether or not a caller's
** transaction is running.
**
** A new file is made whole under a name of its own and only then linked under its name, so
** that a process killed while creating leaves either no database or a complete, empty one.
**
** Durability. The file is in write-ahead-log mode with synchronous=NORMAL: a commit is in the
** log (and so survives the death of the process) when it returns; Save() checkpoints the log
** into the file and syncs it, which makes it safe against power loss. Readers in other
** processes keep reading while a writer works. On a file system that several machines share
** the file uses the rollback journal instead (filesystem.h), with synchronous=FULL.
**
** Reads that take several statements (an inherited read, a listing of every object, a long
** value read by the value objects) run in one read snapshot: they see one commit, never a mix
** of a writer's old and new rows.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_DATABASE_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_DATABASE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/store/engine.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zystore {
namespace sqlite {

class Database : public Connection {
 public:
  // Opens an existing database file. Null, with *status set, when the file cannot be opened,
  // is not a database of this store or is visibly damaged (ZY_LD_ERROR), or could be read
  // only without the committed writes of its log (ZY_LD_NOT_WRITABLE: the log's index cannot
  // be made beside it). A file or folder that this process may not write gives a read-only
  // connection.
  static std::unique_ptr<Database> Open(const std::string& file, int* status);
  // Makes a new, empty database file and opens it: whole under a name beside it, then linked
  // into place, so a creator killed half-way leaves no file under the name. ZY_LD_EXISTS when
  // a file appeared there meanwhile. The caller holds the update lock and has checked that
  // none exists.
  static std::unique_ptr<Database> Create(const std::string& file, int* status);
  // Makes a new database file holding the records (a copy from another engine), filled under
  // its name beside it and then linked into place, so that it appears only when complete.
  // As Create, but the database is left closed.
  static int CreateFilled(const std::string& file, const std::vector<ObjectRecord>& records);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // False when the file could only be opened read-only: this process may not write the file or
  // its folder (where the log's side files live).
  bool Writable() const override { return writable_; }
  // A reader that sees the file as it stood when opened (a write-ahead-log file in a folder
  // where this process may not make the log's shared-memory index: read-only media, another
  // user's folder) is not kept once closed: it would not see later writes.
  bool KeepAfterClose() const override { return !frozen_; }

  int ReadSlot(const char* obj, const char* slot, TextSink& sink) override;
  // Without the question why nothing was read, which costs one lookup less (a walk through
  // parents asks at every level).
  int ReadSlotOnly(const char* obj, const char* slot, TextSink& sink) override;
  int ObjectExists(const char* obj) override;
  int SlotExists(const char* obj, const char* slot) override;
  int FirstSlotName(const char* obj, std::string& name) override;
  int ListObjects(const std::function<void(const char*)>& each) override;
  int ListSlotNames(const char* obj, const std::function<void(const char*)>& each) override;
  // One range of the slots' key.
  int ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                           const std::function<void(const char*)>& each) override;
  int ListSlots(const char* obj,
                const std::function<void(const char*, const char*)>& each) override;

  // One statement each, whether or not the slot or its object exists.
  int SetSlot(const char* obj, const char* slot, const char* text) override;
  int SetSlotUnless(const char* obj, const char* slot, const char* text, const char* blocker,
                    int* put) override;
  int AppendSlot(const char* obj, const char* slot, const char* text) override;
  int AddSlot(const char* obj, const char* slot) override;
  int DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted) override;
  int CreateObject(const char* obj, const char* parents) override;
  int DeleteObject(const char* obj) override;
  // In one savepoint: a transaction of its own outside the caller's.
  int WriteObjects(const std::vector<ObjectRecord>& records) override;
  // In a savepoint: all or nothing inside the caller's transaction too.
  int RewriteSlots(const char* obj, const char* gone, const SeriesNames& series,
                   const std::vector<std::pair<std::string, std::string>>& texts) override;

  // A transaction that SQLite ends by itself after a failed write (a full disk, an I/O error)
  // stays lost until the caller rolls it back.
  int Begin() override;
  int Commit() override;
  int Rollback() override;
  bool InTransaction() const override { return inTransaction_ || transactionLost_; }
  int BeginRead() override;
  int EndRead() override;
  bool HoldsSnapshot() const override { return snapshot_; }
  void Settle() override;

  // Checkpoints the log into the file and syncs it.
  int Save() override;
  int CheckIntegrity(std::vector<CheckFinding>& findings) override;
  int FormatVersion(int* version) override;
  // Writes and rollbacks on this connection move it, and so does the data version SQLite
  // reports when another connection committed. Values are drawn from one process-wide sequence.
  int ChangeCounter(std::uint64_t* counter) override;
  // A VACUUM INTO a draft beside the file, synced and linked into place.
  int CopyTo(const std::string& file) override;

 private:
  enum StatementId {
    kReadSlot,
    kReadSlotOnly,
    kPutSlot,
    kPutSlotUnless,
    kRewriteSlotUnless,
    kAddSlotUnless,
    kAppendSlot,
    kInsertSlot,
    kDeleteSlot,
    kDeleteSlots,
    kListSlotNames,
    kFirstSlotName,
    kListSlotRange,
    kSlotExists,
    kListSlots,
    kObjectExists,
    kInsertObject,
    kDeleteObject,
    kListObjects,
    kSavepoint,
    kRelease,
    kRollbackTo,
    kBegin,
    kBeginRead,
    kCommit,
    kRollback,
    kCheckpoint,
    kCopyTo,
    kIntegrity,
    kDataVersion,
    kProbe,
    kStatementCount
  };
  class Use;
  class Scope;

  Database(sqlite3* connection, std::string file, bool writable, bool frozen);
  static std::unique_ptr<Database> Connect(const std::string& file, bool frozen, int* status);
  int Prepare();
  int Probe();
  int Run(StatementId id);
  // Whether stepping the statement may change what the database holds.
  bool MayChange(StatementId id) const;
  // Moves the change counter on.
  void NoteChange();
  // A read by kReadSlot or kReadSlotOnly.
  int Read(StatementId id, const char* obj, const char* slot, TextSink& sink);
  // Runs a write with up to three bound texts (null ones left unbound); *changed (when given)
  // receives the number of rows it changed.
  int Change(StatementId id, const char* a, const char* b, const char* c, int* changed);
  // One statement of SetSlotUnless; *put becomes 1 when it changed a row.
  int PutUnless(StatementId id, const char* obj, const char* slot, const char* text,
                const char* blocker, int* put);
  int WriteObjectIn(const ObjectRecord& record);
  void NoteAutocommit();
  // The transaction and snapshot flags change only here. The caller's transaction, running or
  // lost, holds the store's lock for its thread from its begin to its end, and so does a
  // snapshot.
  void SetTransaction(bool running, bool lost);
  void SetSnapshot(bool held);

  sqlite3* connection_;
  std::string file_;
  bool writable_;
  bool frozen_;
  bool inTransaction_ = false;
  bool transactionLost_ = false;  // the engine ended the caller's transaction; see Begin
  bool snapshot_ = false;         // a read transaction of its own
  int readDepth_ = 0;
  std::uint64_t changes_;          // see ChangeCounter
  std::int64_t dataVersion_ = -1;  // what the engine last said of other connections' commits
  sqlite3_stmt* statements_[kStatementCount] = {};
};

// The ZY_LD_STATUS of an SQLite result code.
int StatusOf(int sqliteResult);

// The version of SQLite that the store runs on.
const char* EngineVersion();

// True when a read-only connection to the file finds it sound by SQLite's integrity check.
// The file is not changed (a writable connection would fold its log into it on closing).
bool FileIsSound(const std::string& file);

// True when the file begins with an SQLite header that carries this store's mark. The header
// is read as bytes, so that a file damaged elsewhere still shows whose it is.
bool HasStoreMark(const std::string& file);

}  // namespace sqlite
}  // namespace zystore

#endif
