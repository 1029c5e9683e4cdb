/*
 * Gives the store's server tests a PostgreSQL cluster to work on, named by an environment
 * variable, and a separate probe process to drive. Plain SQL goes through a libpq connection that
 * looks at the catalog from outside the store's own calls. The probe is spoken to a line at a time
 * over two pipes, and finds its databases through a mapping file handed to it in its environment.
 * One fixture makes a database of its own on the cluster for each test; the other works in-process
 * on the scratch folder's database. Both skip the test when no cluster is named.
 */
#include "tests/contracts/store/server/cluster_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "contracts/store/engine.h"
#include "tests/support/file_only.h"
#include "zybase.h"

namespace zytest {

namespace {

constexpr int kAnswerMilliseconds = 60000;

}  // namespace

std::string TestServer() {
  const char* server = getenv("ZYBASE_TEST_SERVER");
  return server != nullptr ? server : "";
}

ClusterAdmin::ClusterAdmin(const std::string& database) {
  // The name is appended as a further keyword, so the server string must be in libpq's
  // "keyword=value" form; of two dbname entries the later one counts.
  const std::string conninfo = TestServer() + (database.empty() ? "" : " dbname=" + database);
  connection_ = PQconnectdb(conninfo.c_str());
  // libpq's message may quote the connection string: only that it failed is said.
  if (PQstatus(connection_) != CONNECTION_OK) ADD_FAILURE() << "the test cluster does not answer";
}

ClusterAdmin::~ClusterAdmin() { PQfinish(connection_); }

// Returns the first column of the rows as text, a NULL as "". A statement without rows gives an
// empty list; so does a failed one, which also fails the test.
std::vector<std::string> ClusterAdmin::Column(const std::string& sql,
                                              const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const std::string& param : params) values.push_back(param.c_str());
  PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()),
                                  nullptr, values.data(), nullptr, nullptr, 0);
  std::vector<std::string> column;
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_TUPLES_OK) {
    for (int row = 0; row < PQntuples(result); ++row) column.push_back(PQgetvalue(result, row, 0));
  } else if (status != PGRES_COMMAND_OK) {
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
  }
  PQclear(result);
  return column;
}

std::string ClusterAdmin::Value(const std::string& sql, const std::vector<std::string>& params) {
  std::vector<std::string> column = Column(sql, params);
  return column.empty() ? "" : column[0];
}

OwnServerDatabase::OwnServerDatabase() {
  static int made = 0;
  // The process id and the counter keep names apart between test processes and within one, as in
  // zybase_test_4321_2. The name needs no quoting in the SQL, where it cannot be passed as a
  // parameter.
  name_ = "zybase_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
  ClusterAdmin().Column("CREATE DATABASE " + name_);
}

OwnServerDatabase::~OwnServerDatabase() {
  // FORCE ends sessions still connected, which would otherwise make the drop fail.
  ClusterAdmin().Column("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
}

std::string MappingFile(const ScratchDir& folder, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  const std::string file = folder.file("servers.map");
  WriteFile(file, text);
  return file;
}

ProbeProcess::ProbeProcess(const std::string& mapping, const std::string& folder) {
  int toProbe[2];
  int fromProbe[2];
  // Close-on-exec, so that a probe started later holds no end of this one's pipes (its input
  // would never end).
  if (pipe2(toProbe, O_CLOEXEC) != 0 || pipe2(fromProbe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes for the probe";
    return;
  }
  const std::string errors = folder_.file("stderr");
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The copies made by dup2 do not inherit close-on-exec, so just these three descriptors reach
    // the probe.
    if (err < 0 || dup2(toProbe[0], 0) < 0 || dup2(fromProbe[1], 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    close(toProbe[1]);
    close(fromProbe[0]);
    setenv("ZYBASE_SERVERS", mapping.c_str(), 1);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(125);
    // Returns only on failure; _exit then ends the child without running the test process's exit
    // handlers.
    execl(ZYBASE_STORE_PROBE, ZYBASE_STORE_PROBE, static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must let go of the probe's ends: while it held the write end itself, reading
  // output_ would never report that the probe is gone.
  close(toProbe[0]);
  close(fromProbe[1]);
  input_ = toProbe[1];
  output_ = fromProbe[0];
  if (pid_ < 0) ADD_FAILURE() << "cannot start the probe";
}

ProbeProcess::~ProbeProcess() {
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Sends one line and waits for one line back. Bytes past the newline stay in pending_: after
// reading "ok\nne" the answer is "ok" and "ne" begins the next one. A failed write, the end of the
// output or the deadline gives "<gone>".
std::string ProbeProcess::Call(const std::string& call) {
  const std::string line = call + "\n";
  if (input_ < 0 || write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return "<gone>";
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  for (;;) {
    const std::string::size_type end = pending_.find('\n');
    if (end != std::string::npos) {
      const std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return answer;
    }
    // Recomputed on every pass, so an answer arriving in pieces shares one time limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready = {output_, POLLIN, 0};
    char buffer[4096];
    ssize_t got = 0;
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
        (got = read(output_, buffer, sizeof buffer)) <= 0) {
      return "<gone>";
    }
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// Closing the input tells the probe to end, which is then polled for every 10 ms.
std::string ProbeProcess::Finish() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  for (int waited = 0; pid_ > 0 && waited < kAnswerMilliseconds; waited += 10) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // Once reaped, the id may be reused, so the destructor must not signal it.
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid_ > 0) ADD_FAILURE() << "the probe did not end";
  return Errors();
}

void ClusterProbeTest::SetUp() {
  if (TestServer().empty()) GTEST_SKIP() << "needs the test cluster (ZYBASE_TEST_SERVER)";
  server_ = std::make_unique<OwnServerDatabase>();
  admin_ = std::make_unique<ClusterAdmin>(server_->name());
  prefix_ = scratch_.file("srv");
  mapping_ = MappingFile(mappingFolder_, {prefix_ + "/ " + server_->conninfo()});
}

std::string ClusterProbeTest::IdOnServer(const std::string& name) {
  return admin_->Value("SELECT id FROM zybase.catalog WHERE name = convert_to($1, 'UTF8')", {name});
}

int ClusterProbeTest::TerminateConnections() {
  // Spares the admin's own session. The count is of sessions asked to end, which may take a moment
  // to go.
  return std::stoi(
      admin_->Value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                    " WHERE datname = current_database() AND pid <> pg_backend_pid()"));
}

int ClusterProbeTest::Connections() {
  return std::stoi(
      admin_->Value("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                    " AND application_name = 'zybase'"));
}

void ClusterTest::SetUp() {
  db_ = scratch_.file("plant");
  if (TestServer().empty()) GTEST_SKIP() << "needs the test cluster (ZYBASE_TEST_SERVER)";
  if (!OnServer(db_)) {
    GTEST_SKIP() << "needs the scratch folder mapped to the test cluster (ZYBASE_SERVERS)";
  }
  admin_ = std::make_unique<ClusterAdmin>();
  _zy_ld_3();
  ASSERT_EQ(_zy_ld_22(db()), 1);
}

void ClusterTest::TearDown() { _zy_ld_4(); }

// The catalog holds databases under the engine's key, not the path the test uses, so Id looks up
// this.
std::string ClusterTest::Key(const std::string& db) {
  return zystore::EngineFor(db.c_str()).Key(db.c_str());
}

std::string ClusterTest::Id(const std::string& db) {
  return admin_->Value("SELECT id FROM zybase.catalog WHERE name = convert_to($1, 'UTF8')",
                       {Key(db)});
}

std::string ClusterTest::Read(const std::string& db, const char* obj, const char* slot) {
  char buffer[6144];
  return _zy_ld_10(db.c_str(), obj, slot, buffer, "") ? std::string(buffer) : "<none>";
}

}  // namespace zytest
