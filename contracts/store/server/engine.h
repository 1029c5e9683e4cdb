/*
** The server engine: databases that a team shares, kept by a PostgreSQL server that the mapping
** file names (mapping.h). One engine serves one server (one connection string); a database is
** keyed by its name on the server, the rest of the name after the mapping's prefix.
**
** Each database has a connection of its own to the server, kept while it is open and, once
** closed, among the parked ones for a later open (at most 64 are parked; the longest unused go
** first), so that opening it again costs no new connection. Its update lock is an advisory lock
** of that connection, keyed by the database's catalog id: the server frees it when the
** connection ends, also when the process dies. A read-only open takes no lock and runs
** read-only (default_transaction_read_only). A connection lost while it held the lock is not
** made again behind the application's back: every later call of that open answers
** ZY_LD_LOCKED until the application opens the database again, so that nothing is ever written
** under a lock this process no longer holds; one without the lock is made again at its next
** call.
**
** The server decides who may read and write (its roles): a role that may not write the
** database's tables opens it for reading only (an update open answers ZY_LD_NOT_WRITABLE, a
** write ZY_LD_READ_ONLY). Passwords come from libpq alone; no connection string or password
** ever appears in a message.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_ENGINE_H
#define ZYBASE_CONTRACTS_STORE_SERVER_ENGINE_H

#include <functional>
#include <string>

#include "contracts/store/engine.h"

namespace zystore {
namespace server {

// The key of a database name that the engine serves: the name on the server.
using KeyOf = std::function<std::string(const char* db)>;

// The engine of the server that the connection string reaches, whose keys keyOf gives; one per
// string for the process, never destroyed.
Engine& ServerEngine(const std::string& conninfo, KeyOf keyOf);

}  // namespace server
}  // namespace zystore

#endif
