/*
** The seam between the store's contract and the engines that keep databases.
**
** The contract (zy_store.h) checks arguments, keeps the last status, knows which databases are
** open in the process (registry.h) and does what is the same whatever keeps the data: the walk
** through parents, export and import documents, buffers, listings. Everything that touches the
** data goes through the two interfaces below, which an engine implements:
**
**   - an Engine locates databases: it turns a database name into the key of the database it
**     reaches (one key, whatever name reached it), tells whether it exists and which
**     incarnation of it is there now, makes, removes, copies and repairs databases, and gives
**     each its update lock (one writer at a time across processes) and its connections;
**   - a Connection is one open connection to one database: slot and object reads and writes,
**     listings, transactions and read snapshots.
**
** Every operation returns a ZY_LD_STATUS (zy_status.h) unless said otherwise, and nothing
** throws across it: an engine catches what its own code may throw. Names and values are byte
** texts ending at their first zero byte; the contract has refused names that are null or
** empty, and names with a line feed where a write makes them.
**
** Which engine serves a name is decided in one place, EngineFor (engine_list.cpp): adding an
** engine is adding its folder and one line there.
*/
#ifndef ZYBASE_CONTRACTS_STORE_ENGINE_H
#define ZYBASE_CONTRACTS_STORE_ENGINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/store/zy_status.h"

namespace zystore {

// Receives a text that a read found; returns a ZY_LD_STATUS (ZY_LD_OK to accept it).
class TextSink {
 public:
  virtual int Take(const char* text, int length) = 0;

 protected:
  ~TextSink() = default;
};

// The names of a series of slots by their index, counting from 1: false past the last.
typedef std::function<bool(int index, std::string& name)> SeriesNames;

// An object with its slots in creation order.
struct ObjectRecord {
  std::string name;
  std::vector<std::pair<std::string, std::string>> slots;
};

// An object or slot that a repair could not keep.
struct RepairLoss {
  std::string object;
  std::string slot;  // empty for an object lost whole
  int kind;          // a ZY_LD_REPAIR_LOSS
};

// One item of what an engine's check reports (a ZY_LD_CHECK_ITEM): a check that ran, over
// count things (-1 when it counts none), or one that could not run here; or a problem it found,
// with the object and slot that it concerns ("" for none). text is for people.
struct CheckFinding {
  int item;
  std::string check;  // the check's name, the same in every report
  long count;
  std::string object;
  std::string slot;
  std::string text;
};

class Connection {
 public:
  virtual ~Connection() = default;

  // False when the database could only be opened for reading: this process may not write it.
  virtual bool Writable() const = 0;
  // False for a connection that must not be kept for later opens once its database is closed
  // (one that sees the database only as it stood when opened).
  virtual bool KeepAfterClose() const = 0;

  // Told of each open of the database in this process (update true for an open for update)
  // and of each close; an engine that holds resources per open takes and gives them back here.
  // Opened answers a ZY_LD_STATUS: a connection that cannot serve the open fails it.
  virtual int Opened(bool /*update*/) { return ZY_LD_OK; }
  // Told of an update open that lasts one library call (UpdateLock::AcquireForCall). An engine
  // whose lock AcquireForCall left to the writes takes it, without waiting, inside each write's
  // own transaction (or at the caller's Begin), and fails that write with ZY_LD_LOCKED, writing
  // nothing, while another process holds it. The default is an open for update.
  virtual int OpenedForCall() { return Opened(true); }
  virtual void Closed() {}
  // True while the connection itself guarantees that it reaches the database it was made for:
  // its statements fail (ZY_LD_ERROR) once that database was deleted or replaced, so no write
  // can land where no name reaches, and nothing has failed so yet. The registry then asks the
  // engine for no Incarnation before a write or an open for one call. False by default.
  virtual bool KnownInPlace() const { return false; }

  // ---- reads ----
  // ReadSlot hands a value that is not empty to sink; ZY_LD_NO_SLOT when obj has no such
  // value, ZY_LD_NO_OBJECT when obj is absent. ReadSlotOnly answers ZY_LD_NO_SLOT for every
  // miss, without the question why.
  virtual int ReadSlot(const char* obj, const char* slot, TextSink& sink) = 0;
  virtual int ReadSlotOnly(const char* obj, const char* slot, TextSink& sink) = 0;
  // The value of the slot in the first object of the search through parents that has one
  // (inherit.h tells the search); ZY_LD_NO_SLOT, or ZY_LD_NO_OBJECT when obj is absent, when
  // none has it. Seen from one snapshot. The default walks with the point reads above.
  virtual int ReadInherited(const char* obj, const char* slot, TextSink& sink);
  // ZY_LD_OK or ZY_LD_NO_OBJECT.
  virtual int ObjectExists(const char* obj) = 0;
  // ZY_LD_OK when obj has a slot of that name (an empty slot too), else ZY_LD_NO_SLOT.
  virtual int SlotExists(const char* obj, const char* slot) = 0;
  // obj's first slot name in creation order; ZY_LD_NO_SLOT when it has none, ZY_LD_NO_OBJECT
  // when it is absent.
  virtual int FirstSlotName(const char* obj, std::string& name) = 0;
  // ZY_LD_NO_SLOT when obj exists, else ZY_LD_NO_OBJECT: why a slot of obj was not found.
  int MissingSlotStatus(const char* obj);
  // The value of obj's slot into sink as ReadSlot hands it over; when the slot has no value
  // (ZY_LD_NO_SLOT), the values of the slots named in series, in order up to the first that has
  // none, into texts, and ZY_LD_NO_SLOT still. Every name of the series begins with prefix. The
  // series is seen from one snapshot. The default reads with the point reads above.
  virtual int ReadSlotOrSeries(const char* obj, const char* slot, const char* prefix,
                               const SeriesNames& series, TextSink& sink,
                               std::vector<std::string>& texts);
  // As ReadSlotOrSeries; when neither the slot nor the series has a value of obj's own
  // (ZY_LD_NO_SLOT, texts empty), the value that ReadInherited's search through obj's parents
  // finds, into sink, with *inherited true (false in every other case). Seen from one snapshot.
  // The default reads with the calls above.
  virtual int ReadSlotSeriesOrInherited(const char* obj, const char* slot, const char* prefix,
                                        const SeriesNames& series, TextSink& sink,
                                        std::vector<std::string>& texts, bool* inherited);

  // ---- listings: each text is valid during the call only ----
  // Objects and an object's slots in creation order; ListSlotNamesBetween gives obj's slot
  // names from first up to (not including) end in byte order.
  virtual int ListObjects(const std::function<void(const char*)>& each) = 0;
  virtual int ListSlotNames(const char* obj, const std::function<void(const char*)>& each) = 0;
  virtual int ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                                   const std::function<void(const char*)>& each) = 0;
  virtual int ListSlots(const char* obj,
                        const std::function<void(const char*, const char*)>& each) = 0;
  // The object with its slots; ZY_LD_NO_OBJECT when absent.
  int ReadObject(const char* obj, ObjectRecord& record);
  // Every object in creation order, from one snapshot.
  int ReadAll(std::vector<ObjectRecord>& records);

  // ---- writes: setting, appending and adding a slot make its object when it is missing ----
  virtual int SetSlot(const char* obj, const char* slot, const char* text) = 0;
  // SetSlot only while obj has no slot named blocker (null blocks nothing), in one step;
  // *put tells whether it was set.
  virtual int SetSlotUnless(const char* obj, const char* slot, const char* text,
                            const char* blocker, int* put) = 0;
  // An absent or empty slot takes the text, else it becomes old text, line feed, text.
  virtual int AppendSlot(const char* obj, const char* slot, const char* text) = 0;
  // An empty slot; nothing changes when it is there.
  virtual int AddSlot(const char* obj, const char* slot) = 0;
  // ZY_LD_NO_SLOT (or ZY_LD_NO_OBJECT) when there was nothing to delete.
  int DeleteSlot(const char* obj, const char* slot);
  // ZY_LD_OK whether or not the slot was there; *deleted tells.
  virtual int DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted) = 0;
  // Makes obj with parents as its "type" slot (none when parents is empty); ZY_LD_OK without
  // a change when obj exists.
  virtual int CreateObject(const char* obj, const char* parents) = 0;
  // Deletes obj with its slots; ZY_LD_NO_OBJECT when absent.
  virtual int DeleteObject(const char* obj) = 0;
  // Gives the object named record.name exactly record's slots, in their order (a name given
  // twice keeps its first place and takes the later text); WriteObjects does so for every
  // record, all or nothing.
  int WriteObject(const ObjectRecord& record);
  virtual int WriteObjects(const std::vector<ObjectRecord>& records) = 0;
  // In one step, all or nothing: deletes obj's slot gone when it has one (null: none), then the
  // slots named in series in order up to the first that obj has not, then sets each of texts
  // (slot name, text) in order as SetSlot does. The default makes a rewrite of one slot whose
  // series has no first slot as one SetSlotUnless, and runs any other's RewriteSteps in a
  // transaction of its own, or inside the caller's, which may then keep the steps made before a
  // failure.
  virtual int RewriteSlots(const char* obj, const char* gone, const SeriesNames& series,
                           const std::vector<std::pair<std::string, std::string>>& texts);

  // ---- units of work ----
  // The caller's transaction: the writes up to Commit land together or not at all. Begin fails
  // with ZY_LD_IN_TRANSACTION while one runs and with ZY_LD_ERROR while a snapshot of the
  // connection's own is held; a transaction that the engine ended by itself (a failed write)
  // fails every operation until Rollback.
  virtual int Begin() = 0;
  virtual int Commit() = 0;
  virtual int Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // A read snapshot: the reads up to the matching EndRead see one commit. Snapshots nest;
  // inside a transaction they see it. While one of its own is held, writes are refused.
  virtual int BeginRead() = 0;
  virtual int EndRead() = 0;
  virtual bool HoldsSnapshot() const = 0;
  // Rolls back a transaction left running and ends every snapshot (at a close).
  virtual void Settle() = 0;

  // ---- the database as a whole ----
  // Makes every committed write safe against power loss (the save step of a close).
  virtual int Save() = 0;
  // The engine's own check of the whole database, adding each check and problem to findings:
  // ZY_LD_OK when sound, ZY_LD_ERROR when it found a problem, else the status that stopped it.
  virtual int CheckIntegrity(std::vector<CheckFinding>& findings) = 0;
  // The version of the database's layout, as its maker wrote it.
  virtual int FormatVersion(int* version) = 0;
  // A number that moves whenever what the database holds may have changed (a write or
  // rollback here, another connection's commit), never repeated by another connection.
  virtual int ChangeCounter(std::uint64_t* counter) = 0;
  // Writes a consistent copy of the database as a new database of the same engine under key,
  // which appears only when complete (ZY_LD_EXISTS when one took the key meanwhile).
  virtual int CopyTo(const std::string& key) = 0;

 protected:
  // The steps of RewriteSlots with the writes above, in whatever unit of work the engine runs
  // them; the first failure ends them.
  int RewriteSteps(const char* obj, const char* gone, const SeriesNames& series,
                   const std::vector<std::pair<std::string, std::string>>& texts);
  // The common rewrite, one slot's text where its series has no first slot, made as one
  // SetSlotUnless: the status, with *done telling whether it was made so.
  int RewriteAsOnePut(const char* obj, const char* gone, const SeriesNames& series,
                      const std::vector<std::pair<std::string, std::string>>& texts, bool* done);
};

// The update lock of one database: one process at a time may hold it.
class UpdateLock {
 public:
  virtual ~UpdateLock() = default;
  // Takes the lock without waiting: ZY_LD_OK (also when held here already), ZY_LD_LOCKED while
  // another process holds it, ZY_LD_NOT_WRITABLE when this process may not take it, ZY_LD_ERROR
  // otherwise. A lock that needs its database to be there answers ZY_LD_OK while it is not, and
  // is taken by the next call once it is.
  virtual int Acquire() = 0;
  // Takes the lock for an update open that lasts one library call. An engine whose lock costs a
  // round trip of its own may answer ZY_LD_OK without taking it and leave it to each write of
  // the call (Connection::OpenedForCall). The default is Acquire.
  virtual int AcquireForCall() { return Acquire(); }
  virtual void Release() = 0;
  // Forgets the lock without releasing it: a forked child drops its copy while the parent
  // keeps the lock.
  virtual void Abandon() = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;

  // The engine's name and version, for people ("SQLite", "3.40.1").
  virtual const char* Name() const = 0;
  virtual const char* Version() const = 0;

  // The key of the database that the name reaches now: the same for every name that reaches
  // it; empty when no database can be there (its folder does not exist).
  virtual std::string Key(const char* db) = 0;
  // True when the key that the name gives may change with the working folder, so that the
  // name must be located afresh at each open.
  virtual bool NameFollowsWorkingFolder(const char* db) = 0;
  // True when a database is there under the key (for files: the file exists and is no folder).
  virtual bool Exists(const std::string& key) = 0;
  // True when anything at all is there under the key, a database or not (for files: any kind
  // of entry at the name), so that nothing may be made there.
  virtual bool Occupied(const std::string& key) = 0;
  // A token of the database's present incarnation under the key, which changes when it is
  // deleted and made again or replaced; empty, with *status saying why, when there is none:
  // ZY_LD_NOT_OPEN when nothing is there, ZY_LD_ERROR when the engine cannot tell (a server
  // that cannot be reached).
  virtual std::string Incarnation(const std::string& key, int* status) = 0;
  // Where the database under the key lives, for people: the file's name, or the server and the
  // database's name there. Never a connection string or a password.
  virtual std::string Place(const std::string& key) = 0;
  // True when file is where the database keeps its own data, so that nothing else may be
  // written there (an export must not take the place of the database).
  virtual bool IsOwnFile(const std::string& key, const std::string& file) = 0;

  // A connection to the existing database; null with *status set when it cannot be opened (a
  // database that is not this store's or is visibly damaged: ZY_LD_ERROR).
  virtual std::unique_ptr<Connection> Open(const std::string& key, int* status) = 0;
  // Makes a new, empty database and connects to it; it appears only when complete. The caller
  // holds its update lock and has found nothing there. ZY_LD_EXISTS when one appeared meanwhile.
  virtual std::unique_ptr<Connection> Create(const std::string& key, int* status) = 0;
  // Makes a new database holding the records (a copy from another engine), where nothing is:
  // ZY_LD_EXISTS when something is. The default makes it empty and fills it under its update
  // lock, removing it when that fails; an engine that can make it appear only once it holds
  // them all does so.
  virtual int CreateFrom(const std::string& key, const std::vector<ObjectRecord>& records);
  // Removes the database and what the engine keeps beside it; the caller holds its update
  // lock and no connection is open.
  virtual int Remove(const std::string& key) = 0;
  // The update lock of the database under the key.
  virtual std::unique_ptr<UpdateLock> NewLock(const std::string& key) = 0;
  // Checks the database and rebuilds it when damaged, keeping whatever can be read (report
  // and losses, when given, say what was found); ZY_LD_OK when it is sound afterwards. The
  // caller holds its update lock and no connection is open.
  virtual int Repair(const std::string& key, ZyStoreRepairReport* report,
                     std::vector<RepairLoss>* losses) = 0;
};

// The engine that serves the database name.
Engine& EngineFor(const char* db);

// False when the engines cannot serve at all (the server mapping could not be read): every
// store call then fails.
bool EnginesUsable();

}  // namespace zystore

#endif
