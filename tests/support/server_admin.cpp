/*
 * Talks to a PostgreSQL cluster through libpq, over a new connection for each query or statement.
 * RunAsSuperuser asks ServerSchemaOf for the schema of a database path, puts it into the SQL text
 * and then runs the text over a connection of its own. The two returned strings mean opposite
 * things when empty: no schema found for one, success for the other.
 */
#include "tests/support/server_admin.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace zytest {

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Answer = std::unique_ptr<PGresult, decltype(&PQclear)>;

void Quietly(void*, const char*) {}

// The server's notices (an extension that exists already) are no test's output.
Connection Superuser() {
  const char* server = std::getenv("ZYBASE_TEST_SERVER");
  // PQconnectdb gives back an object even when the connection fails, so each caller asks PQstatus
  // first; the unique_ptr finishes it either way.
  Connection connection(PQconnectdb(server != nullptr ? server : ""), &PQfinish);
  PQsetNoticeProcessor(connection.get(), Quietly, nullptr);
  return connection;
}

// The database's name on the cluster: the mapping maps the tests' scratch folder (TMPDIR), so
// the name is the rest after it.
std::string ServerName(const std::string& db) {
  const char* folder = std::getenv("TMPDIR");
  const std::string prefix = std::string(folder != nullptr ? folder : "") + "/";
  // With TMPDIR /tmp/t, /tmp/t/a/plant gives a/plant; the slash in the prefix keeps /tmp/tx/plant
  // from matching, and that path comes back whole.
  return db.compare(0, prefix.size(), prefix) == 0 ? db.substr(prefix.size()) : db;
}

}  // namespace

std::string ServerSchemaOf(const std::string& db) {
  Connection connection = Superuser();
  if (PQstatus(connection.get()) != CONNECTION_OK) return "";
  const std::string name = ServerName(db);
  const char* values[] = {name.c_str()};
  Answer answer(PQexecParams(connection.get(),
                             "SELECT 'zy_' || id FROM zybase.catalog WHERE name = "
                             "convert_to($1, 'UTF8')",
                             1, nullptr, values, nullptr, nullptr, 0),
                &PQclear);
  if (PQresultStatus(answer.get()) != PGRES_TUPLES_OK || PQntuples(answer.get()) != 1) return "";
  return PQgetvalue(answer.get(), 0, 0);
}

std::string RunAsSuperuser(const std::string& sql, const std::string& db) {
  std::string text = sql;
  if (!db.empty()) {
    const std::string schema = ServerSchemaOf(db);
    if (schema.empty()) return "no database " + ServerName(db) + " on the test cluster";
    const std::string mark = "{schema}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), schema);
    }
  }
  Connection connection = Superuser();
  if (PQstatus(connection.get()) != CONNECTION_OK) return "the test cluster cannot be reached";
  // PQexec accepts several statements in one text and returns the last result, so that one decides
  // the outcome.
  Answer answer(PQexec(connection.get(), text.c_str()), &PQclear);
  const ExecStatusType status = PQresultStatus(answer.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return "";
  const char* message = PQresultErrorField(answer.get(), PG_DIAG_MESSAGE_PRIMARY);
  return message != nullptr ? message : "the statement failed";
}

}  // namespace zytest
