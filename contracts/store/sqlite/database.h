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
#ifndef ZYBASE_CONTRACTS_STORE_DATABASE_H
#define ZYBASE_CONTRACTS_STORE_DATABASE_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zystore {

// Receives a text that a read found; returns a ZY_LD_STATUS (ZY_LD_OK to accept it).
class TextSink {
 public:
  virtual int Take(const char* text, int length) = 0;

 protected:
  ~TextSink() = default;
};

// An object with its slots in creation order.
struct ObjectRecord {
  std::string name;
  std::vector<std::pair<std::string, std::string>> slots;
};

class Database {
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
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // False when the file could only be opened read-only: this process may not write the file or
  // its folder (where the log's side files live).
  bool Writable() const { return writable_; }
  // True for a reader that sees the file as it stood when opened: a write-ahead-log file in a
  // folder where this process may not make the log's shared-memory index (read-only media,
  // another user's folder). Such a connection is not to be kept for later opens.
  bool Frozen() const { return frozen_; }

  // Reads. Each returns a ZY_LD_STATUS. ReadSlot hands a value that is not empty to sink; it
  // answers ZY_LD_NO_SLOT when obj has no such value, ZY_LD_NO_OBJECT when obj is absent.
  int ReadSlot(const char* obj, const char* slot, TextSink& sink);
  // ReadSlot without the question why nothing was read: ZY_LD_NO_SLOT for every miss, which
  // costs one lookup less (a walk through parents asks it at every level).
  int ReadSlotOnly(const char* obj, const char* slot, TextSink& sink);
  // ZY_LD_NO_SLOT when obj exists, else ZY_LD_NO_OBJECT: why a slot of obj was not found.
  int MissingSlotStatus(const char* obj);
  int ObjectExists(const char* obj);  // ZY_LD_OK or ZY_LD_NO_OBJECT
  // ZY_LD_OK when obj has a slot row of that name (an empty slot has one), else ZY_LD_NO_SLOT.
  int SlotExists(const char* obj, const char* slot);
  // obj's first slot name in creation order into name: ZY_LD_OK, else ZY_LD_NO_SLOT when obj
  // has no slot, ZY_LD_NO_OBJECT when it is absent. One statement either way.
  int FirstSlotName(const char* obj, std::string& name);
  // Listings hand each text over as it is read; it is valid during the call only.
  int ListObjects(const std::function<void(const char*)>& each);
  int ListSlotNames(const char* obj, const std::function<void(const char*)>& each);
  // The names of obj's slots from first up to (not including) end, in byte order: one range
  // of the slots' key.
  int ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                           const std::function<void(const char*)>& each);
  int ListSlots(const char* obj, const std::function<void(const char*, const char*)>& each);
  int ReadObject(const char* obj, ObjectRecord& record);  // ZY_LD_NO_OBJECT when absent
  // Every object in creation order, read from one snapshot.
  int ReadAll(std::vector<ObjectRecord>& records);

  // Writes (ZY_LD_STATUS). Setting, appending and adding a slot create the object when it is
  // missing.
  int SetSlot(const char* obj, const char* slot, const char* text);
  // SetSlot only while obj has no slot named blocker (a null blocker blocks nothing), in one
  // statement; *put tells whether the slot was set.
  int SetSlotUnless(const char* obj, const char* slot, const char* text, const char* blocker,
                    int* put);
  int AppendSlot(const char* obj, const char* slot, const char* text);
  int AddSlot(const char* obj, const char* slot);
  int DeleteSlot(const char* obj, const char* slot);
  // DeleteSlot without the question why nothing was deleted: ZY_LD_OK either way, *deleted
  // tells.
  int DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted);
  // Creates obj with parents as its "type" slot when parents is not empty; ZY_LD_OK without a
  // change when obj exists.
  int CreateObject(const char* obj, const char* parents);
  int DeleteObject(const char* obj);
  // Gives the object named record.name exactly record's slots, in their order.
  int WriteObject(const ObjectRecord& record);
  // Writes every record in one transaction.
  int WriteObjects(const std::vector<ObjectRecord>& records);

  // The caller's transaction. When the engine ends it by itself after a failed write (a full
  // disk, an I/O error), it stays lost until the caller rolls it back: every operation until
  // then fails with ZY_LD_ERROR, so that no later write of it lands alone, and the commit fails.
  // Begin fails while a read snapshot of its own is held.
  int Begin();
  int Commit();
  int Rollback();
  bool InTransaction() const { return inTransaction_ || transactionLost_; }

  // A read snapshot: the reads up to the matching EndRead see the database as one commit left
  // it. Snapshots nest; inside the caller's transaction they see that transaction. EndRead
  // fails with ZY_LD_ERROR when none is held.
  int BeginRead();
  int EndRead();
  // True while a snapshot of its own (outside a transaction) is held: writes would be held
  // back until its end, so they are refused meanwhile.
  bool HoldsSnapshot() const { return snapshot_; }
  // Rolls back a transaction left running and ends every read snapshot.
  void Settle();

  // Makes every committed write safe against power loss.
  int Save();
  // Writes a consistent copy of the database to a new file, which appears only when it is
  // complete: a failure (a full disk) leaves nothing under that name. ZY_LD_EXISTS when a file
  // took the name meanwhile.
  int CopyTo(const std::string& file);
  // ZY_LD_OK when SQLite finds the whole file sound, else ZY_LD_ERROR.
  int CheckIntegrity();
  // The version of the file's layout, as its creator wrote it.
  int FormatVersion(int* version);

  // A number that moves whenever what the database holds may have changed: at every write or
  // rollback made on this connection, and when another connection committed. Values are drawn
  // from one process-wide sequence, so no connection ever gives a value that another one gave.
  int ChangeCounter(std::uint64_t* counter);

 private:
  enum StatementId {
    kReadSlot,
    kReadSlotOnly,
    kPutSlot,
    kPutSlotUnless,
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

}  // namespace zystore

#endif
