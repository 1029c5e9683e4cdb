#include "contracts/store/server/catalog.h"

#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

const char kMakeCatalog[] =
    "CREATE SCHEMA IF NOT EXISTS zybase;"
    "CREATE TABLE IF NOT EXISTS zybase.catalog(id bigserial PRIMARY KEY,"
    " name bytea NOT NULL UNIQUE, generation bigint NOT NULL, format integer NOT NULL);"
    "CREATE SEQUENCE IF NOT EXISTS zybase.generations;"
    "CREATE TABLE IF NOT EXISTS zybase.meta(name text PRIMARY KEY, value integer NOT NULL);"
    "INSERT INTO zybase.meta VALUES ('catalog', 3) ON CONFLICT (name) DO UPDATE"
    " SET value = greatest(zybase.meta.value, EXCLUDED.value);"
    // A database's update lock for one transaction, taken without waiting; not granted, the
    // transaction fails as a lock that is not available does, so that nothing after it runs.
    // A database gone meanwhile fails the statements after it, whose tables went with it.
    "CREATE OR REPLACE FUNCTION zybase.take_update_lock(lock_class integer, database integer)"
    " RETURNS void LANGUAGE plpgsql AS $$BEGIN"
    " IF NOT pg_try_advisory_xact_lock(lock_class, database) THEN RAISE EXCEPTION"
    " 'the database is open for update elsewhere' USING ERRCODE = '55P03'; END IF; END$$";

// The catalog's versions: 2 brought the lock for one transaction; 3 left the change counters
// to the library's writes (no trigger moves them: a library that would not move them must not
// write) and the lock's look into the catalog to the statements after it.
static_assert(kCatalogVersion == 3, "the catalog's text spells its version");

// Runs work inside one transaction that holds the catalog's lock; a failed step rolls it back.
// The server's notices of routine ("drop cascades to ...", "already exists, skipping") would
// reach the application's standard error: its warnings and errors alone do.
template <typename Work>
int InCatalogTransaction(Session& session, Work work) {
  int status = session.Command("BEGIN;SET LOCAL client_min_messages = warning").status();
  if (status != ZY_LD_OK) return status;
  status = session
               .Run("zy_catalog_lock", "SELECT pg_advisory_xact_lock($1::integer, 0)",
                    {Param::Number(kLockClass)})
               .status();
  if (status == ZY_LD_OK) status = work();
  const int ended = session.Command(status == ZY_LD_OK ? "COMMIT" : "ROLLBACK").status();
  return status != ZY_LD_OK ? status : ended;
}

// The tables of a database in its schema, and their statistics, which the planner needs to
// take the keys for point reads from the first statement on. The index of the slots' order is
// partial, so that only a statement that asks for the order ("seq > 0", which every slot meets)
// can take it: a young table's statistics rate it as good as the primary key for a point read,
// which then scans an object's slots. The database's change counter is a sequence of its own,
// which the engine's write statements move themselves (connection.cpp).
#define STATISTICS "ANALYZE @.objects;ANALYZE @.slots"
const char kMakeTables[] =
    "CREATE SCHEMA @;"
    "CREATE TABLE @.objects(id bigserial PRIMARY KEY, name bytea NOT NULL UNIQUE);"
    "CREATE TABLE @.slots(object bytea NOT NULL, name bytea NOT NULL, value bytea NOT NULL,"
    " seq bigint NOT NULL CHECK (seq > 0), PRIMARY KEY(object, name));"
    "CREATE INDEX ON @.slots(object, seq, name) WHERE seq > 0;"
    "CREATE SEQUENCE @.changes;" STATISTICS;

// The rows of the database ^ copied into the new database @, its object numbers kept.
const char kCopyRows[] =
    "INSERT INTO @.objects(id, name) SELECT id, name FROM ^.objects;"
    "INSERT INTO @.slots SELECT * FROM ^.slots;"
    "SELECT setval(pg_get_serial_sequence('@.objects', 'id'),"
    " coalesce((SELECT max(id) FROM @.objects), 0) + 1, false);" STATISTICS;
const char kStatistics[] = STATISTICS;
#undef STATISTICS

// The engine's SQL text with every "@" put as the schema of the database id, and every "^" as
// that of from: identifiers come from numbers alone.
std::string WithSchemas(const char* sql, std::int64_t id, std::int64_t from = 0) {
  std::string out;
  for (const char* c = sql; *c != '\0'; ++c) {
    if (*c == '@') {
      out += SchemaOf(id);
    } else if (*c == '^') {
      out += SchemaOf(from);
    } else {
      out += *c;
    }
  }
  return out;
}

int MakeTables(Session& session, std::int64_t id) {
  return session.Command(WithSchemas(kMakeTables, id)).status();
}

int Insert(Session& session, const std::string& name, Entry& made) {
  Result row = session.Run(
      "zy_catalog_insert",
      "INSERT INTO zybase.catalog(name, generation, format)"
      " VALUES ($1::bytea, nextval('zybase.generations'), $2::integer) ON CONFLICT DO NOTHING"
      " RETURNING id, generation, format",
      {Param::Bytes(name), Param::Number(kFormatVersion)});
  if (row.status() != ZY_LD_OK) return row.status();
  if (row.Rows() != 1) return ZY_LD_EXISTS;
  made.id = row.Number(0, 0);
  made.generation = row.Number(0, 1);
  made.format = static_cast<int>(row.Number(0, 2));
  return ZY_LD_OK;
}

}  // namespace

std::string SchemaOf(std::int64_t id) { return "zy_" + std::to_string(id); }

int PrepareCatalog(Session& session, std::string& error) {
  Result version = session.Run("zy_catalog_version",
                               "SELECT value FROM zybase.meta WHERE name = 'catalog'"
                               " AND to_regclass('zybase.catalog') IS NOT NULL",
                               {});
  const bool there = version.status() == ZY_LD_OK && version.Rows() == 1;
  const std::int64_t found = there ? version.Number(0, 0) : 0;
  const std::string known = std::to_string(kCatalogVersion);
  if (found > kCatalogVersion) {
    error = "the server's zybase catalog is of version " + std::to_string(found) +
            ", and this library knows version " + known + " only";
    return ZY_LD_ERROR;
  }
  if (found == kCatalogVersion) return ZY_LD_OK;
  // A missing catalog is made, an older one brought forward, under the catalog's lock: the
  // text adds only what is missing, and never lowers the version.
  if (InCatalogTransaction(session, [&] { return session.Command(kMakeCatalog).status(); }) !=
      ZY_LD_OK) {
    error = !there ? "the server holds no zybase catalog, and this role may not make one"
                   : "the server's zybase catalog is of version " + std::to_string(found) +
                         ", this library needs version " + known +
                         ", and this role may not bring it forward";
    return ZY_LD_ERROR;
  }
  return ZY_LD_OK;
}

int Find(Session& session, const std::string& name, Entry& entry) {
  Result row = session.Run("zy_catalog_find",
                           "SELECT id, generation, format FROM zybase.catalog WHERE name = $1",
                           {Param::Bytes(name)});
  if (row.status() != ZY_LD_OK) return row.status();
  if (row.Rows() != 1) return ZY_LD_NOT_OPEN;
  entry.id = row.Number(0, 0);
  entry.generation = row.Number(0, 1);
  entry.format = static_cast<int>(row.Number(0, 2));
  return ZY_LD_OK;
}

int Make(Session& session, const std::string& name, Entry& made) {
  return InCatalogTransaction(session, [&] {
    int status = Insert(session, name, made);
    return status == ZY_LD_OK ? MakeTables(session, made.id) : status;
  });
}

int MakeFilled(Session& session, const std::string& name, const std::vector<Batched>& fill) {
  return InCatalogTransaction(session, [&] {
    Entry made;
    int status = Insert(session, name, made);
    if (status == ZY_LD_OK) status = MakeTables(session, made.id);
    if (status == ZY_LD_OK) {
      status = session.Command("SET LOCAL search_path TO " + SchemaOf(made.id)).status();
    }
    if (status == ZY_LD_OK) status = session.RunBatch(fill);
    if (status != ZY_LD_OK) return status;
    return session.Command(WithSchemas(kStatistics, made.id)).status();
  });
}

int Copy(Session& session, const Entry& from, const std::string& to) {
  return InCatalogTransaction(session, [&] {
    Entry made;
    int status = Insert(session, to, made);
    if (status == ZY_LD_OK) status = MakeTables(session, made.id);
    if (status != ZY_LD_OK) return status;
    return session.Command(WithSchemas(kCopyRows, made.id, from.id)).status();
  });
}

int Remove(Session& session, const std::string& name) {
  return InCatalogTransaction(session, [&] {
    Result gone =
        session.Run("zy_catalog_remove", "DELETE FROM zybase.catalog WHERE name = $1 RETURNING id",
                    {Param::Bytes(name)});
    if (gone.status() != ZY_LD_OK) return gone.status();
    if (gone.Rows() != 1) return static_cast<int>(ZY_LD_NOT_OPEN);
    return session.Command("DROP SCHEMA " + SchemaOf(gone.Number(0, 0)) + " CASCADE").status();
  });
}

}  // namespace server
}  // namespace zystore
