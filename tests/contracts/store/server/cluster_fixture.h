// The server engine's tests on the test cluster: the cluster reached as its superuser, server
// databases of a test's own, processes of their own under mapping files of their own, and a
// fixture whose scratch folder the server runs' mapping sends to the cluster.
#ifndef ZYBASE_TESTS_CONTRACTS_STORE_SERVER_CLUSTER_FIXTURE_H
#define ZYBASE_TESTS_CONTRACTS_STORE_SERVER_CLUSTER_FIXTURE_H

#include <libpq-fe.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace zytest {

// The connection string of the test cluster (ZYBASE_TEST_SERVER); "" when none is configured.
std::string TestServer();

// A connection to the test cluster as its superuser, to the server database that
// ZYBASE_TEST_SERVER names or to the one given.
class ClusterAdmin {
 public:
  explicit ClusterAdmin(const std::string& database = std::string());
  ~ClusterAdmin();
  ClusterAdmin(const ClusterAdmin&) = delete;
  ClusterAdmin& operator=(const ClusterAdmin&) = delete;

  // The first field of each row that sql gives with params (texts); the test fails, naming the
  // statement, when it fails.
  std::vector<std::string> Column(const std::string& sql,
                                  const std::vector<std::string>& params = {});
  // The first field of the first row; "" when there is none.
  std::string Value(const std::string& sql, const std::vector<std::string>& params = {});

 private:
  PGconn* connection_;
};

// A server database of the test cluster that lives as long as the object (dropped with
// whatever connections reach it), so that what a test does to the catalog or to the server's
// connections touches no other test.
class OwnServerDatabase {
 public:
  OwnServerDatabase();
  ~OwnServerDatabase();
  OwnServerDatabase(const OwnServerDatabase&) = delete;
  OwnServerDatabase& operator=(const OwnServerDatabase&) = delete;

  const std::string& name() const { return name_; }
  // The connection string that reaches it.
  std::string conninfo() const { return TestServer() + " dbname=" + name_; }

 private:
  std::string name_;
};

// Writes a mapping file of the lines into the folder; its name.
std::string MappingFile(const ScratchDir& folder, const std::vector<std::string>& lines);

// A process of its own (store_probe.cpp) that makes the store calls it is sent under the
// mapping file given, started in the folder given (else in the working folder). It dies with
// the test.
class ProbeProcess {
 public:
  explicit ProbeProcess(const std::string& mapping, const std::string& folder = std::string());
  ~ProbeProcess();
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  // Its answer to the call, fields parted by tabs ("1 0"); "<gone>" when it ended or gave no
  // answer within a minute.
  std::string Call(const std::string& call);
  // What it wrote on standard error so far.
  std::string Errors() const { return ReadFile(folder_.file("stderr")); }
  // Ends its input and waits for its end (killing it after a minute); what it wrote on
  // standard error.
  std::string Finish();

 private:
  pid_t pid_ = -1;
  int input_ = -1;   // its standard input
  int output_ = -1;  // its standard output
  std::string pending_;
  ScratchDir folder_;  // its standard error
};

// A test whose processes (ProbeProcess) map the folder "srv" of its scratch folder to a server
// database of its own (OwnServerDatabase), so that what it does to the server's connections and
// catalog touches no other test; skipped, saying why, without the test cluster.
class ClusterProbeTest : public ScratchTest {
 protected:
  void SetUp() override;

  // The name of the database on the server given as a name under the mapped folder.
  std::string Db(const std::string& name) const { return prefix_ + "/" + name; }
  // The catalog id of the database named name on the server; "" when there is none.
  std::string IdOnServer(const std::string& name);
  // Ends the connections that the processes of the test hold to the server; how many.
  int TerminateConnections();
  // The connections that the processes of the test hold to the server now.
  int Connections();

  std::unique_ptr<OwnServerDatabase> server_;
  std::unique_ptr<ClusterAdmin> admin_;  // the superuser, in the test's own server database
  std::string prefix_;
  std::string mapping_;
  ScratchDir mappingFolder_;
};

// A test on the database "plant", made and open for update, in a scratch folder that the
// server runs' mapping (ZYBASE_SERVERS) sends to the test cluster; skipped, saying why, where
// there is none.
class ClusterTest : public ScratchTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  const char* db() const { return db_.c_str(); }
  // The database's name on the server, and its catalog id ("" when the catalog holds none).
  static std::string Key(const std::string& db);
  std::string Id(const std::string& db);
  // Its schema, where its tables are.
  std::string Schema(const std::string& db) { return "zy_" + Id(db); }
  // The slot's text as a read of the store gives it; "<none>" when the read fails.
  static std::string Read(const std::string& db, const char* obj, const char* slot);

  std::string db_;
  std::unique_ptr<ClusterAdmin> admin_;
};

}  // namespace zytest

#endif
