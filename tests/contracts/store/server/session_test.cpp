// How messages name a server: from the host and database fields of its connection string alone.
// On the test cluster: what the session sets on the server, and how a wait that is not answered
// in time or a warning of the server's ends it.
#include "contracts/store/server/session.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "contracts/store/zy_status.h"
#include "tests/contracts/store/server/cluster_fixture.h"

namespace zystore {
namespace server {
namespace {

TEST(ServerNameTest, OnlyTheHostAndThePlainDatabaseNameAreShown) {
  struct Case {
    const char* conninfo;
    const char* shown;
  } cases[] = {
      {"host=db.example port=6432 dbname=plants user=alice application_name=x",
       "db.example (its database plants)"},
      {"hostaddr=10.0.0.9 host=db.example", "db.example"},
      {"hostaddr=10.0.0.9", "10.0.0.9"},
      {"postgresql://alice:Secret42@db.example:6432/plants?sslmode=require",
       "db.example (its database plants)"},
      {"dbname='host=db.example password=Secret42'", "the local socket"},
      {"dbname=postgresql://alice:Secret42@db.example/plants", "the local socket"},
      {"host='unterminated", "the local socket"},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerOf(c.conninfo), c.shown) << c.conninfo;
}

// A port on loopback whose kernel takes connections that nobody ever answers, as a stopped
// server's does.
class SilentPort {
 public:
  SilentPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(socket_, 8) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(socket_); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

TEST(ServerConnectTest, HostsThatDoNotAnswerShareTheBound) {
  SilentPort silent;
  ASSERT_NE(silent.port(), 0);
  setenv("ZYBASE_SERVER_TIMEOUT", "4", 1);
  const auto started = std::chrono::steady_clock::now();
  ConnectFailure failure = ConnectFailure::kCertificateRefused;
  EXPECT_FALSE(Session::Connect("host=127.0.0.1,127.0.0.1 port=" + std::to_string(silent.port()) +
                                    " dbname=none user=none sslmode=disable gssencmode=disable",
                                &failure));
  EXPECT_EQ(failure, ConnectFailure::kUnreachable);
  unsetenv("ZYBASE_SERVER_TIMEOUT");
  // Two hosts of at least 2 s each.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5500));
}

// The tests' sessions, on the test cluster, under a bound of the test's own.
class ClusterSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (zytest::TestServer().empty()) GTEST_SKIP() << "needs the test cluster (ZYBASE_TEST_SERVER)";
  }
  void TearDown() override { unsetenv("ZYBASE_SERVER_TIMEOUT"); }

  static std::unique_ptr<Session> Connected(const char* seconds, const std::string& fields = "") {
    setenv("ZYBASE_SERVER_TIMEOUT", seconds, 1);
    ConnectFailure failure;
    return Session::Connect(zytest::TestServer() + " " + fields, &failure);
  }
};

TEST_F(ClusterSessionTest, TheServerCancelsTheStatementsBeforeTheBoundUnlessTheLineSaysOtherwise) {
  struct Case {
    const char* seconds;
    const char* fields;
    const char* timeout;
  } cases[] = {
      {"60", "", "54s"},
      {"3", "options='-c work_mem=8MB'", "2700ms"},
      {"3", "options='-c statement_timeout=7s'", "7s"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Session> session = Connected(c.seconds, c.fields);
    ASSERT_TRUE(session) << c.fields;
    Result shown = session->Command("SHOW statement_timeout");
    ASSERT_EQ(shown.status(), ZY_LD_OK) << c.fields;
    EXPECT_EQ(shown.Bytes(0, 0), c.timeout) << c.fields;
  }
}

TEST_F(ClusterSessionTest, AnAnswerThatDoesNotComeInTimeGivesTheSessionUp) {
  // The line lets the server run the statement as long as it likes: the session's own bound ends
  // the wait.
  std::unique_ptr<Session> session = Connected("1", "options='-c statement_timeout=0'");
  ASSERT_TRUE(session);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(session->Command("SELECT pg_sleep(10)").status(), ZY_LD_ERROR);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
  EXPECT_FALSE(session->Alive());
  EXPECT_EQ(session->Run("zy_one", "SELECT 1", {}).status(), ZY_LD_ERROR);
}

TEST_F(ClusterSessionTest, AWarningOfTheServerFailsTheStatementAndGivesTheSessionUp) {
  const char kWarns[] = "DO $$BEGIN RAISE WARNING 'checked'; END$$";
  for (bool pipelined : {false, true}) {
    std::unique_ptr<Session> session = Connected("60");
    ASSERT_TRUE(session);
    const Result answer =
        pipelined ? session->Pipeline({{nullptr, kWarns, {}}}, 0) : session->Command(kWarns);
    EXPECT_EQ(answer.status(), ZY_LD_ERROR) << pipelined;
    EXPECT_FALSE(session->Alive()) << pipelined;
  }
}

TEST_F(ClusterSessionTest, OnlyARollbackMayFindNoTransactionToEnd) {
  // A commit without a transaction committed nothing that the caller may have meant.
  for (const char* end : {"COMMIT", "ROLLBACK"}) {
    std::unique_ptr<Session> session = Connected("60");
    ASSERT_TRUE(session);
    const bool rollback = end[0] == 'R';
    EXPECT_EQ(session->Command(end).status(), rollback ? ZY_LD_OK : ZY_LD_ERROR) << end;
    EXPECT_EQ(session->Alive(), rollback) << end;
  }
}

}  // namespace
}  // namespace server
}  // namespace zystore
