/*
** A store connection to one database on a server: the contract's operations as statements over
** the database's tie (tie.h), each one round trip, prepared once per session. Objects are rows
** of "objects" numbered in creation order; slots rows of "slots" keyed by (object, slot) with
** "seq" numbering an object's slots in creation order; names and values are bytea. A write
** makes its object in the same statement. Outside the caller's transaction each statement is
** its own transaction; a write of several statements runs in a transaction of its own, or in a
** savepoint inside the caller's.
**
** The change counter follows a sequence of the database's own that every write statement moves
** (whoever makes it, see catalog.cpp), and moves at every rollback made here.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_CONNECTION_H
#define ZYBASE_CONTRACTS_STORE_SERVER_CONNECTION_H

#include <memory>
#include <string>
#include <vector>

#include "contracts/store/engine.h"
#include "contracts/store/server/tie.h"

namespace zystore {
namespace server {

std::unique_ptr<Connection> NewConnection(TieSource& source, const std::string& name);
// The statements that write the records into the database whose schema is first on the search
// path, each object's slots replaced by the record's, in the records' order.
std::vector<Batched> WritesOf(const std::vector<ObjectRecord>& records);

}  // namespace server
}  // namespace zystore

#endif
