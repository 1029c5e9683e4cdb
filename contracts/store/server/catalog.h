/*
** The server's catalog of zybase databases: the table zybase.catalog (id, name, generation,
** format), with the catalog's own version in zybase.meta, made by the first connection whose
** role may make it. Each database is one schema, "zy_" + its id, which alone is ever put into
** an SQL text: names are parameters. A database is made, copied and removed in one transaction
** each, under a transaction lock of the catalog's, so that it appears only when complete and
** two makers never race; its generation comes from one sequence, so that a database made again
** under an old name is never taken for the old one.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_CATALOG_H
#define ZYBASE_CONTRACTS_STORE_SERVER_CATALOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/store/server/session.h"

namespace zystore {
namespace server {

// The versions this library knows: of the catalog and of a database's layout.
constexpr int kCatalogVersion = 3;
constexpr int kFormatVersion = 1;
// The columns of the tables of a database of that format, as the check reads them from the
// server (table.column type, in the tables' order by name and then the columns' own).
constexpr char kFormatColumns[] =
    "objects.id bigint, objects.name bytea, slots.object bytea, slots.name bytea,"
    " slots.value bytea, slots.seq bigint";

// The class of the advisory locks the engine takes; the second key is a database's id, or 0 for
// the catalog itself.
constexpr std::int64_t kLockClass = 0x5A594F42;  // "ZYOB"

struct Entry {
  std::int64_t id = 0;
  std::int64_t generation = 0;
  int format = 0;
};

// The schema of a database, from its id alone.
std::string SchemaOf(std::int64_t id);

// Makes the catalog when it is missing, and checks its version. ZY_LD_OK, or ZY_LD_ERROR with
// error saying why (a newer catalog, or none and no right to make one).
int PrepareCatalog(Session& session, std::string& error);

// The database's entry: ZY_LD_OK, ZY_LD_NOT_OPEN when there is none, or the server's error.
int Find(Session& session, const std::string& name, Entry& entry);

// Makes the database, empty; ZY_LD_EXISTS when one of the name is there.
int Make(Session& session, const std::string& name, Entry& made);
// Makes the database holding what the statements write (run with its schema first on the
// search path), all in one transaction; ZY_LD_EXISTS when one of the name is there.
int MakeFilled(Session& session, const std::string& name, const std::vector<Batched>& fill);
// Makes a copy of the database from under the name to; ZY_LD_EXISTS when one is there.
int Copy(Session& session, const Entry& from, const std::string& to);
// Removes the database and all it holds.
int Remove(Session& session, const std::string& name);

}  // namespace server
}  // namespace zystore

#endif
