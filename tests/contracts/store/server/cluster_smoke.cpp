// The wiring of the tests' runs on a server, run as one itself: the test cluster answers, and
// each scratch folder lies under a prefix that the mapping file maps to that cluster.
#include <libpq-fe.h>
#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/support/scratch.h"

namespace {

// The answer to SELECT 1 on the server the libpq connection string names; "" when the
// connection or the query fails.
std::string SelectOne(const std::string& conninfo) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) return "";
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), "SELECT 1"), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) return "";
  return PQgetvalue(result.get(), 0, 0);
}

// The connection string of the mapping line whose prefix the name starts with; "" when none.
std::string MappedServer(const std::string& mapping, const std::string& name) {
  std::istringstream lines(mapping);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t prefix_end = line.find_first_of(" \t");
    const size_t server_start = line.find_first_not_of(" \t", prefix_end);
    if (server_start == std::string::npos) continue;
    if (name.compare(0, prefix_end, line, 0, prefix_end) == 0) return line.substr(server_start);
  }
  return "";
}

std::string Environment(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? "" : value;
}

TEST(ServerWiring, TestClusterAnswers) {
  const std::string server = Environment("ZYBASE_TEST_SERVER");
  ASSERT_FALSE(server.empty()) << "ZYBASE_TEST_SERVER is not set";
  EXPECT_EQ(SelectOne(server), "1") << "the test cluster does not answer";
}

TEST(ServerWiring, ScratchFoldersAreMappedToTheTestCluster) {
  const std::string map = Environment("ZYBASE_SERVERS");
  ASSERT_FALSE(map.empty()) << "ZYBASE_SERVERS is not set";
  zytest::ScratchDir scratch;
  const std::string server = MappedServer(zytest::ReadFile(map), scratch.file("db.obx"));
  ASSERT_FALSE(server.empty()) << "no line of the mapping file covers " << scratch.path();
  EXPECT_EQ(server.find("password="), std::string::npos) << "the mapping line holds a password";
  EXPECT_EQ(SelectOne(server), "1") << "the mapped server does not answer";
}

}  // namespace
