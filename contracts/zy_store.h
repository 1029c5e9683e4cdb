/*
** The object store: databases of named objects whose named slots hold texts.
**
** A database is named by its file name with path and without extension ("db"); its file is
** db + ".obx", one SQLite file. Either '/' or '\' separates directories in the name. Names
** that reach the same file are one database: the process keeps one open state per file, and
** one close closes it whoever opened it.
**
** Every operation returns an int, nonzero for success and 0 for failure, unless said
** otherwise; _zy_ld_55() then tells why the last operation failed. Slot, object and database
** operations need the database open in this process (_zy_ld_22, _zy_ld_32 or _zy_ld_31) and
** fail with ZY_LD_NOT_OPEN otherwise. Null arguments fail with ZY_LD_BAD_ARGUMENT, never a
** crash. Buffers are filled only within the size given (the trailing size arguments, whose
** defaults are the sizes callers of the store use): a text that does not fit fails with
** ZY_LD_TOO_SMALL and the buffer holds an empty text; nothing is ever truncated silently.
**
** Each write is committed before its call returns, so a killed process loses no write whose
** call returned. zy_store_begin groups the writes up to zy_store_commit into one transaction.
**
** An object's parents are the lines of its slot "type". A read in mode "inherit" looks in the
** object, then in each parent in order, depth first, each object once, missing parents skipped.
** Slots are listed in the order in which they were first created.
**
** An update open holds an exclusive lock on the file across processes until the close: while
** one process holds it, another's update open fails and its read-only open succeeds. A
** read-only database refuses every write with ZY_LD_READ_ONLY.
*/
#ifndef ZYBASE_CONTRACTS_ZY_STORE_H
#define ZYBASE_CONTRACTS_ZY_STORE_H

#include "contracts/zy_str_list.h"
#include "frame/zy_export.h"

// Status codes of _zy_ld_55().
enum ZY_LD_STATUS {
  ZY_LD_OK = 0,
  ZY_LD_ERROR = 1,          // the engine failed (I/O, damaged file, out of memory)
  ZY_LD_NOT_OPEN = 2,       // the database is not open in this process, or does not exist
  ZY_LD_NO_SLOT = 3,        // the slot is absent or has no value
  ZY_LD_NO_OBJECT = 4,      // the object is absent
  ZY_LD_TOO_SMALL = 5,      // the result does not fit in the buffer given
  ZY_LD_READ_ONLY = 6,      // a write to a database open read-only
  ZY_LD_BAD_ARGUMENT = 7,   // a null or empty name, or a bad mode
  ZY_LD_LOCKED = 8,         // another process holds the update lock
  ZY_LD_EXISTS = 9          // the database to be created already exists
};

// Handler of _zy_ld_30: receives the database, object and message; its result is the call's.
typedef int (*ZyStoreMessageHandler)(const char* db, const char* obj, const char* message,
                                     void* context);

extern "C" {
// Start and end the store's work. _zy_ld_4 closes every database still open.
ZYBASE_API int _zy_ld_3();
ZYBASE_API int _zy_ld_4();

// Creates the database file and leaves it open for update; fails when the file exists.
ZYBASE_API int _zy_ld_22(const char* db);
// Deletes the database file with its side files; the database must not be open elsewhere in
// this process (it is closed first when it is open here).
ZYBASE_API int _zy_ld_26(const char* db);
// Copies the database into a new database newDb, which must not exist.
ZYBASE_API int _zy_ld_36(const char* db, const char* newDb);
// Checks the file's integrity and, when it is damaged, rebuilds it keeping every readable
// object. Nonzero when the database is sound afterwards.
ZYBASE_API int _zy_ld_37(const char* db);

// Open for update / read-only. Opening a database that is open already succeeds and keeps
// its present mode. A file that is missing, not a database or damaged fails to open.
ZYBASE_API int _zy_ld_32(const char* db);
ZYBASE_API int _zy_ld_31(const char* db);
// Nonzero while the database is open in this process.
ZYBASE_API int _zy_ld_57(const char* db);
// Close with the save step (the file is made safe against power loss) / without it. Writes
// persist either way.
ZYBASE_API int _zy_ld_34(const char* db);
ZYBASE_API int _zy_ld_33(const char* db);

// Reads objects from a JSON document file into the database (objects of the same name are
// replaced) / writes every object of the database to a JSON document file. The document holds
// each object's name, parents and slots in order. options is reserved ("").
ZYBASE_API int _zy_ld_50(const char* db, const char* file);
ZYBASE_API int _zy_ld_51(const char* db, const char* file, const char* options);
// Always 1.
ZYBASE_API int _zy_ld_56(const char* db);

// Object names, one per line, in creation order, into buf.
ZYBASE_API int _zy_ld_5(const char* db, char* buf, int size = 65536);
// Creates the object with its parents (parent names as lines; "" for none). When the object
// exists it succeeds and changes nothing.
ZYBASE_API int _zy_ld_20(const char* db, const char* obj, const char* parents);
// Deletes the object with its slots / nonzero when the object exists.
ZYBASE_API int _zy_ld_25(const char* db, const char* obj);
ZYBASE_API int _zy_ld_27(const char* db, const char* obj);
// Copies the object with its slots to toDb as newObj, replacing an object of that name there.
// toDb must be open for update (it may be db itself).
ZYBASE_API int _zy_ld_38(const char* db, const char* obj, const char* toDb, const char* newObj);
// Parent names, one per line, into buf; an object without parents gives an empty text.
ZYBASE_API int _zy_ld_7(const char* db, const char* obj, char* buf, int size = 65536);
// Hands the message to the registered handler; without one, nonzero when the object exists.
ZYBASE_API int _zy_ld_30(const char* db, const char* obj, const char* message);

// Nonzero when the slot has a value; the value's text into buf. mode "" reads the object's
// own slot only, "inherit" searches the parents too.
ZYBASE_API int _zy_ld_10(const char* db, const char* obj, const char* slot, char* buf,
                         const char* mode, int size = 6144);
// As _zy_ld_10, plus the value's type letter in type[0] (the store keeps texts only: always
// 'x'), with number set to 0.
ZYBASE_API int _zy_ld_8(const char* db, const char* obj, const char* slot, char* buf, char* type,
                        double* number, const char* mode, int size = 6144, int typeSize = 32);
// Replaces the slot's value, creating the slot (and the object when it is missing).
ZYBASE_API int _zy_ld_13(const char* db, const char* obj, const char* slot, const char* text);
// Appends text as a further line: an absent or empty slot takes the text alone, else its
// value becomes old text, line feed, text.
ZYBASE_API int _zy_ld_14(const char* db, const char* obj, const char* slot, const char* text);
// Adds an empty slot (harmless when present) / deletes a slot (0 with ZY_LD_NO_SLOT when
// absent).
ZYBASE_API int _zy_ld_21(const char* db, const char* obj, const char* slot);
ZYBASE_API int _zy_ld_24(const char* db, const char* obj, const char* slot);

// Status of the last store operation: ZY_LD_OK after a success, else a ZY_LD_STATUS code;
// ZY_LD_NO_SLOT right after a read or delete that failed because the slot is absent.
ZYBASE_API int _zy_ld_55();
// Number of lines of text: pieces between line feeds; 0 for a null or empty text.
ZYBASE_API int _zy_af3_22(const char* text);

// A new list of the object's slot names in creation order (free with list2_delete), or null.
ZYBASE_API CStrList* lo_load_list2(const char* db, const char* obj);
// Two new parallel lists, slot names and value texts, in creation order (free both with
// list2_delete); 0 with both null on failure.
ZYBASE_API int lo_load_list2_all(const char* db, const char* obj, CStrList** names,
                                 CStrList** values);

// Transactions over one open database: the writes between begin and commit land together or
// not at all. Begin fails when one is already running on the database; rollback drops the
// writes since begin. Closing a database rolls back a transaction left running.
ZYBASE_API int zy_store_begin(const char* db);
ZYBASE_API int zy_store_commit(const char* db);
ZYBASE_API int zy_store_rollback(const char* db);

// Registers the handler that _zy_ld_30 hands messages to; null restores the default.
ZYBASE_API void zy_store_set_message_handler(ZyStoreMessageHandler handler, void* context);
}

#endif
