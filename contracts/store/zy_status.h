/*
** The object store's status codes, which _zy_ld_55() reports after a failed call, and what a
** repair reports: the types that the store's contract and every engine under it share.
*/
#ifndef ZYBASE_CONTRACTS_STORE_ZY_STATUS_H
#define ZYBASE_CONTRACTS_STORE_ZY_STATUS_H

// Status codes of _zy_ld_55().
enum ZY_LD_STATUS {
  ZY_LD_OK = 0,
  ZY_LD_ERROR = 1,           // the engine failed (I/O, damaged file, out of memory)
  ZY_LD_NOT_OPEN = 2,        // the database is not open in this process, or does not exist
  ZY_LD_NO_SLOT = 3,         // the slot is absent or has no value
  ZY_LD_NO_OBJECT = 4,       // the object is absent
  ZY_LD_TOO_SMALL = 5,       // the result does not fit in the buffer given
  ZY_LD_READ_ONLY = 6,       // a write to a database open read-only
  ZY_LD_BAD_ARGUMENT = 7,    // a null or empty name, or a bad mode
  ZY_LD_LOCKED = 8,          // another process holds the update lock
  ZY_LD_EXISTS = 9,          // the database to be created already exists
  ZY_LD_NOT_WRITABLE = 10,   // this process may not write the file or its folder, as the work needs
  ZY_LD_IN_TRANSACTION = 11  // zy_store_begin: a transaction is running on the database already
};

// What a repair found (zy_store_repair). Counts are of what could be read: where damage hid
// part of the file, more may have been lost than counted (unreadParts).
struct ZyStoreRepairReport {
  int rebuilt;         // 1 when the file was damaged and has been rebuilt; 0 when it was sound
  int objectsKept;     // objects in the rebuilt file
  int slotsKept;       // their slots
  int objectsLost;     // objects named in the damaged file that could not be kept
  int objectsDamaged;  // objects kept without some of their slots
  int slotsLost;       // slots that were there but could not be read at all, left out
  int slotsDamaged;    // slots whose value could be read only cut short, left out
  int unreadParts;     // 1 when damage hid part of the file from every way of reading it
  char backup[4096];   // the original file, kept beside it before the rebuild; "" when sound
};

// What a check reports, item by item (zy_store_check_listing): each check that it ran or could
// not run, and each problem that it found.
enum ZY_LD_CHECK_ITEM {
  ZY_LD_CHECK_RAN = 1,      // a check that ran: text says what it looked at, count how many
  ZY_LD_CHECK_NOT_RUN = 2,  // a check that could not run on this database: text says why
  ZY_LD_CHECK_PROBLEM = 3   // damage that a check found: text says what, obj and slot where
};

struct ZyStoreCheckItem {
  int item;           // a ZY_LD_CHECK_ITEM
  const char* check;  // the name of the check ("integrity" for a file; on a server "slot
                      // objects", "long values", "facet holders", "catalog", "amcheck")
  long count;         // for a check that ran: the things it looked at; -1 when it counts none
  const char* obj;    // for a problem: the object it concerns, or null
  const char* slot;   // and the slot, or null
  const char* text;   // for people
};

// What a repair could not keep, as zy_store_repair_listing names it. The backup keeps the
// original bytes of all of it.
enum ZY_LD_REPAIR_LOSS {
  ZY_LD_LOST_OBJECT = 1,  // an object named in the damaged file that could not be kept
  ZY_LD_LOST_SLOT = 2,    // a slot of a kept object that could not be read
  ZY_LD_DAMAGED_SLOT = 3  // a slot of a kept object whose value could be read only cut short
};

#endif
