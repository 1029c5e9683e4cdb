/*
** The object store: databases of named objects whose named slots hold texts.
**
** A database is named by a name with path and without extension ("db"); either '/' or '\'
** separates folders in it. An engine keeps each database (contracts/store/engine.h); by default
** a database is one file, db + ".obx" (the file engine, contracts/store/sqlite/). Names that
** reach the same database (relative or absolute, through links, with either separator) are one
** database: the process keeps one open state per database, and one close closes it whoever
** opened it. A relative name is located against the working folder each time the database is
** opened (and by the whole-database operations on a closed database); while the database stays
** open, calls under the name it was opened with keep reaching it.
**
** Every operation returns an int, nonzero for success and 0 for failure, unless said
** otherwise; _zy_ld_55() then tells why the last operation failed. Slot and object operations
** need the database open in this process (_zy_ld_22, _zy_ld_32 or _zy_ld_31) and fail with
** ZY_LD_NOT_OPEN otherwise; the whole-database operations (_zy_ld_26, _zy_ld_36, _zy_ld_37,
** _zy_ld_50, _zy_ld_51 and the default answer of _zy_ld_30) also work on a closed database,
** opening it for the call. Null arguments, and empty database, object or slot names, fail
** with ZY_LD_BAD_ARGUMENT, never a crash; so do object and slot names with a line feed in
** the writes that make them, since the listings give one name a line. Buffers are filled only
** within the size given (the trailing size arguments, whose defaults are the sizes callers of
** the store use): a text that does not fit, terminator included, fails with ZY_LD_TOO_SMALL
** and the buffer holds an empty text; nothing is ever truncated silently. Every failure leaves
** an empty text in the buffer.
**
** A slot whose text is empty exists (it is listed) but has no value: reads of it fail with
** ZY_LD_NO_SLOT. A read or delete of a slot of a missing object fails with ZY_LD_NO_OBJECT.
**
** Each write is committed before its call returns, so a killed process loses no write whose
** call returned; the save step of a close (_zy_ld_34) also makes the database safe against
** power loss. zy_store_begin groups the writes up to zy_store_commit into one transaction.
**
** An object's parents are the lines of its slot "type". A read in mode "inherit" looks in the
** object, then in each parent in order, depth first, each object once (so parent cycles end),
** missing parents and empty lines skipped. Slots and objects are listed in the order in which
** they were first created; rewriting a slot keeps its place, deleting it and adding it again
** puts it last.
**
** An update open holds an exclusive lock on the database across processes until the close:
** while one process holds it, another's update open fails with ZY_LD_LOCKED and its read-only
** open succeeds and sees every write as it is committed. The lock is always on the database
** that the name reaches now, also after another process deleted and re-created it. A read-only
** database refuses every write with ZY_LD_READ_ONLY; an update open of a database that this
** process may not write fails with ZY_LD_NOT_WRITABLE (a read-only open succeeds). A read sees
** every committed write or fails. A child made by fork() starts with no database open: it
** inherits neither the parent's open state nor its lock.
**
** A read that takes several steps (an inherited read, the listing of every object for an
** export, and the reads between zy_store_begin_read and zy_store_end_read) sees one commit:
** a writer in another process never shows half of its transaction to it.
**
** A database that is not this store's, or whose damage shows at open, fails to open with
** ZY_LD_ERROR; damage elsewhere shows as ZY_LD_ERROR from the operation that meets it,
** zy_store_check finds it and _zy_ld_37 repairs it; something that is not this store's is
** never changed. A write to a database that was deleted or replaced since it was opened fails
** with ZY_LD_ERROR: it would land where no name reaches any more. A new database, and a copy,
** appear under their name only when complete: a process killed while making one, or a full
** disk, leaves nothing there.
**
** Threads: any thread may call the store; the calls run one at a time (a process-wide lock).
** The status of _zy_ld_55 is each thread's own. A transaction or read snapshot belongs to the
** thread that began it, and the other threads' calls wait until it ends.
*/
#ifndef ZYBASE_CONTRACTS_STORE_ZY_STORE_H
#define ZYBASE_CONTRACTS_STORE_ZY_STORE_H

#include "../../zybase_export.h"
#include "../text/zy_str_list.h"
#include "zy_status.h"

// Receives one loss of a repair: slot is null for a lost object.
typedef void (*ZyStoreRepairLossHandler)(const char* obj, const char* slot, int kind,
                                         void* context);

// Receives one item of a check's report.
typedef void (*ZyStoreCheckHandler)(const ZyStoreCheckItem* item, void* context);

// The size of a name-list buffer that the store's callers pass to the listings.
constexpr int ZY_LD_NAME_LIST_SIZE = 65536;

// Handler of _zy_ld_30: receives the database, object and message; its result is the call's.
typedef int (*ZyStoreMessageHandler)(const char* db, const char* obj, const char* message,
                                     void* context);

extern "C" {
// Start and end the store's work. _zy_ld_4 closes every database still open.
ZYBASE_API int _zy_ld_3();
ZYBASE_API int _zy_ld_4();

// Creates the database file and leaves it open for update; fails with ZY_LD_EXISTS when the
// file exists, ZY_LD_ERROR when its folder does not.
ZYBASE_API int _zy_ld_22(const char* db);
// Deletes the database file with its side files; a database open here is closed first.
// Fails with ZY_LD_LOCKED while another process has it open for update, ZY_LD_NOT_OPEN when
// there is no file.
ZYBASE_API int _zy_ld_26(const char* db);
// Copies the database (open or closed; its latest commits included) into a new database
// newDb, which must not exist (ZY_LD_EXISTS). newDb is left closed.
ZYBASE_API int _zy_ld_36(const char* db, const char* newDb);
// Checks the file's integrity and, when it is damaged, keeps the file as it is under a backup
// name beside it (db + ".obx-backup", with a number added when that is taken) and rebuilds it
// keeping every object and slot that can still be read by any route (the tables and their
// indexes read both ways, and the pages of the slot trees walked one by one), so that every
// slot that a read of its own finds is kept; a value that can be read only cut short is left
// out, never kept so, and counted damaged.
// The file is replaced only once the rebuilt one is safely written. A database open for update
// here is closed for the repair and opened again; one open read-only here fails with
// ZY_LD_READ_ONLY. A file without this store's mark (another program's SQLite file, or no
// database at all), a file this process cannot open and anything that is not a regular file
// are left alone and fail with ZY_LD_ERROR. Fails with ZY_LD_LOCKED while another process has
// it open for update. Nonzero when the database is sound afterwards; what was found goes to
// report when it is given.
ZYBASE_API int zy_store_repair(const char* db, ZyStoreRepairReport* report);
// zy_store_repair that also hands each object and slot that the rebuild could not keep to
// each (when not null), objects in their order and each one's slots by name, once the
// database is back as it was open; each may call the store.
ZYBASE_API int zy_store_repair_listing(const char* db, ZyStoreRepairReport* report,
                                       ZyStoreRepairLossHandler each, void* context);
// zy_store_repair without a report.
ZYBASE_API int _zy_ld_37(const char* db);
// Runs the engine's integrity check over the whole database (opened read-only for the call
// when it is closed): nonzero when it is sound, 0 with ZY_LD_ERROR when it is damaged or does
// not open. For a file, the storage engine checks the file. On a server, which keeps its own
// integrity, the check reads what the library keeps there in a few queries, whatever the
// database's size: that every slot's object exists, that the chunks of each long value run
// 1, 2, ... without a gap (a long value that lost its last chunks looks whole), that every
// facet holder holds facets in their typed text, that the catalog's entry of the database
// names it and gives the format whose tables its schema holds, and, where the server's
// amcheck extension is installed and the role may run it, that the database's indexes pass
// bt_index_check.
ZYBASE_API int zy_store_check(const char* db);
// zy_store_check that also hands each check it ran or could not run, and each problem it found,
// to each (when not null), in order, once the database is back as it was open; each may call
// the store. The item's texts are valid during the call only.
ZYBASE_API int zy_store_check_listing(const char* db, ZyStoreCheckHandler each, void* context);

// The name of the engine that keeps the database ("SQLite" for a database file, "PostgreSQL"
// for one on a server); never null, "" for a null or empty name.
ZYBASE_API const char* zy_store_engine(const char* db);
// The version of the engine that keeps the database (SQLite's, or the server's once it was
// reached); never null.
ZYBASE_API const char* zy_store_engine_version_of(const char* db);
// Where the database lives, for people, into buf: a database file's name, or the server's host
// and the database's name there; never a connection string or a password. Nonzero when it fits
// (ZY_LD_TOO_SMALL otherwise).
ZYBASE_API int zy_store_place(const char* db, char* buf, int size);

// Nonzero when the database exists (a database file: db + ".obx" exists and is no folder);
// 0 with ZY_LD_NOT_OPEN when it does not, ZY_LD_BAD_ARGUMENT for a null or empty name.
ZYBASE_API int zy_store_exists(const char* db);

// Open for update / read-only. Opening a database that is open already succeeds and keeps
// its present mode. A missing file fails with ZY_LD_NOT_OPEN; a file that is not a database
// of this store or is damaged with ZY_LD_ERROR; an update open while another process holds
// the lock with ZY_LD_LOCKED. Opening a database closed earlier in this process is cheap. In a
// folder where this process may not make the log's side files, a read-only open with no
// writer at work reads the file as it stands.
ZYBASE_API int _zy_ld_32(const char* db);
ZYBASE_API int _zy_ld_31(const char* db);
// Nonzero while the database is open in this process.
ZYBASE_API int _zy_ld_57(const char* db);
// Close with the save step (the file is made safe against power loss) / without it. Writes
// persist either way; a transaction left running is rolled back; the update lock is released.
ZYBASE_API int _zy_ld_34(const char* db);
ZYBASE_API int _zy_ld_33(const char* db);

// Reads objects from a JSON document file into the database in one transaction (objects of
// the same name are replaced; a document that is not of the form below changes nothing and
// fails with ZY_LD_ERROR) / writes every object of the database to a JSON document file.
// The document, one slot per line so that exports diff well:
//   {"format": "zybase objects", "version": 1, "objects": [
//     {"name": "Pump", "parents": ["Equipment"],
//      "slots": [{"name": "type", "value": "Equipment"}, {"name": "Price", "value": "12"}]}]}
// "format" and "version" must be these two; other versions are refused. Objects and slots
// stand in creation order. The slots are the whole truth; "parents" repeats the lines of "type"
// for the reader and is stored as "type" only when the slots have none. Texts pass through byte
// for byte. A document with a name holding a line feed, or with a value longer than 156,000
// characters (the longest value the value objects read back), is refused whole. options is
// reserved (""). Only a regular file is read, and opening never waits (a
// FIFO is refused). A regular file written to (or a link to one) is replaced whole in its real
// folder, keeping its mode; anything else (a FIFO, a pipe, a terminal, a device) is written as
// a stream and never removed or replaced. The document never takes the place of the database
// file or of one of its side files (ZY_LD_BAD_ARGUMENT).
ZYBASE_API int _zy_ld_50(const char* db, const char* file);
ZYBASE_API int _zy_ld_51(const char* db, const char* file, const char* options);
// Always 1.
ZYBASE_API int _zy_ld_56(const char* db);

// Object names, one per line, in creation order, into buf.
ZYBASE_API int _zy_ld_5(const char* db, char* buf, int size = ZY_LD_NAME_LIST_SIZE);
// Creates the object with its parents (parent names as lines, written as its slot "type";
// "" for none). When the object exists it succeeds and changes nothing.
ZYBASE_API int _zy_ld_20(const char* db, const char* obj, const char* parents);
// Deletes the object with its slots (ZY_LD_NO_OBJECT when absent) / nonzero when the object
// exists.
ZYBASE_API int _zy_ld_25(const char* db, const char* obj);
ZYBASE_API int _zy_ld_27(const char* db, const char* obj);
// Copies the object with its slots, in order, to toDb as newObj, replacing the slots of an
// object of that name there (which keeps its place in the object order). db may be open in
// either mode; toDb must be open for update (it may be db itself; onto itself nothing
// changes).
ZYBASE_API int _zy_ld_38(const char* db, const char* obj, const char* toDb, const char* newObj);
// Parent names, one per line (the text of the slot "type"), into buf; an object without
// parents gives an empty text; a missing object fails with ZY_LD_NO_OBJECT.
ZYBASE_API int _zy_ld_7(const char* db, const char* obj, char* buf,
                        int size = ZY_LD_NAME_LIST_SIZE);
// Hands the message to the registered handler, whose result is the call's (whatever the
// arguments); without one, nonzero when the object exists.
ZYBASE_API int _zy_ld_30(const char* db, const char* obj, const char* message);

// Nonzero when the slot has a value (a text that is not empty); the value's text into buf.
// mode "" reads the object's own slot only, "inherit" searches the parents too; any other
// mode fails with ZY_LD_BAD_ARGUMENT.
ZYBASE_API int _zy_ld_10(const char* db, const char* obj, const char* slot, char* buf,
                         const char* mode, int size = 6144);
// As _zy_ld_10, plus the value's type letter in type[0] (the store keeps texts only: always
// "x"), with number set to 0. typeSize below 2 fails with ZY_LD_TOO_SMALL.
ZYBASE_API int _zy_ld_8(const char* db, const char* obj, const char* slot, char* buf, char* type,
                        double* number, const char* mode, int size = 6144, int typeSize = 32);
// Replaces the slot's value, creating the slot (and the object when it is missing). A new
// slot goes last in the object's order; a replaced one keeps its place. Here and in every
// write that makes an object or slot, a name with a line feed fails with ZY_LD_BAD_ARGUMENT.
ZYBASE_API int _zy_ld_13(const char* db, const char* obj, const char* slot, const char* text);
// Appends text as a further line: an absent or empty slot takes the text alone, else its
// value becomes old text, line feed, text.
ZYBASE_API int _zy_ld_14(const char* db, const char* obj, const char* slot, const char* text);
// Adds an empty slot (harmless when present) / deletes a slot (0 with ZY_LD_NO_SLOT when
// absent).
ZYBASE_API int _zy_ld_21(const char* db, const char* obj, const char* slot);
ZYBASE_API int _zy_ld_24(const char* db, const char* obj, const char* slot);

// Status of the last store operation: ZY_LD_OK after a success, else a ZY_LD_STATUS code;
// ZY_LD_NO_SLOT right after a read or delete that failed because the slot of an existing
// object is absent (or empty, for a read), ZY_LD_NO_OBJECT when the object is missing.
// _zy_af3_22 and list2_* do not change it.
ZYBASE_API int _zy_ld_55();
// Number of lines of text: pieces between line feeds; 0 for a null or empty text.
ZYBASE_API int _zy_af3_22(const char* text);
// After _zy_ld_5, _zy_ld_7, _zy_ld_8 or _zy_ld_10 failed with ZY_LD_TOO_SMALL: the buffer size,
// terminator included, that the whole text needs, so that the caller can read again with a
// buffer that holds it. 0 after one of those calls ended otherwise; other calls leave it.
ZYBASE_API int zy_store_needed_size();
// After _zy_ld_51 failed because a system call failed the document's write: that system call's
// error number (an errno value, for strerror), so that the caller can say why; 0 after a
// _zy_ld_51 that wrote its document or failed otherwise. Other calls leave it.
ZYBASE_API int zy_store_system_error();

// The version of the storage engine that the store runs on (SQLite's, e.g. "3.40.1"); never
// null.
ZYBASE_API const char* zy_store_engine_version();
// The version of the file layout of the database (open or closed, opened read-only for the
// call), as its creator wrote it; 0 on failure.
ZYBASE_API int zy_store_format_version(const char* db);

// A new list of the object's slot names in creation order (free with list2_delete), or null
// (ZY_LD_NO_OBJECT for a missing object). One indexed read, however many slots.
ZYBASE_API CStrList* lo_load_list2(const char* db, const char* obj);
// Two new parallel lists, slot names and value texts (empty slots give empty texts), in
// creation order (free both with list2_delete); 0 with both null on failure.
ZYBASE_API int lo_load_list2_all(const char* db, const char* obj, CStrList** names,
                                 CStrList** values);

// Transactions over one database open for update (ZY_LD_READ_ONLY otherwise): the writes
// between begin and commit land together or not at all, also when the process is killed.
// Begin fails with ZY_LD_IN_TRANSACTION when one is already running on the database (its
// writes would join that one), and with ZY_LD_ERROR when the engine could not begin; commit
// and rollback fail with ZY_LD_ERROR when none is running; rollback drops the writes since begin.
// Closing a database rolls back a transaction left running. A write that fails with an engine error
// (a full disk, an I/O error) may end the transaction at once: its earlier writes are dropped, and
// every operation on the database fails with ZY_LD_ERROR, commit included, until rollback.
ZYBASE_API int zy_store_begin(const char* db);
ZYBASE_API int zy_store_commit(const char* db);
ZYBASE_API int zy_store_rollback(const char* db);

// A read snapshot over a database open in either mode: the reads up to the matching end see
// the database as one commit left it, whatever other processes write meanwhile. Snapshots
// nest; inside a transaction they see that transaction. While a snapshot of its own is held
// the database refuses writes and zy_store_begin with ZY_LD_ERROR (they would wait for its
// end); end fails with ZY_LD_ERROR when none is held. A successful end leaves _zy_ld_55() and
// zy_store_needed_size() as the last read inside left them. Closing the database ends it.
ZYBASE_API int zy_store_begin_read(const char* db);
ZYBASE_API int zy_store_end_read(const char* db);

// Holds the store for the calling thread until the matching zy_store_release: meanwhile the
// other threads' store calls wait, so that work made of several calls (an open, the calls, the
// close that ends them) is not interleaved with theirs. Holds nest. 1; a release without a
// hold of this thread: 0.
ZYBASE_API int zy_store_hold();
ZYBASE_API int zy_store_release();

// Registers the handler that _zy_ld_30 hands messages to; null restores the default.
ZYBASE_API void zy_store_set_message_handler(ZyStoreMessageHandler handler, void* context);
}

#endif
