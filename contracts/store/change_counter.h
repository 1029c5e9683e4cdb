/*
** The change counter of a database, for the layers above the store that keep a copy of stored
** data and must learn whether the database changed since they took it.
**
** The counter moves at every write and every rollback that this process makes on the database
** (through any object, handle or thread: the process has one connection per database file) and
** whenever another process committed. It may move when nothing changed, never the other way
** round. A new connection to the file (the file was replaced, the process forked) never gives
** a value that an earlier one gave.
**
** It follows the rules of the store's entry points (zy_store.h): the database must be open in
** this process, the status of _zy_ld_55 tells why it failed, and nothing is thrown.
*/
#ifndef ZYBASE_CONTRACTS_STORE_CHANGE_COUNTER_H
#define ZYBASE_CONTRACTS_STORE_CHANGE_COUNTER_H

#include <cstdint>

namespace zystore {

// The database's change counter into *counter; nonzero on success (*counter 0 on failure).
// Read inside a transaction, it stays until that transaction's own writes or its rollback:
// no other writer can commit meanwhile.
int ReadChangeCounter(const char* db, std::uint64_t* counter);

}  // namespace zystore

#endif
