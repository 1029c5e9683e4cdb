// A server database's life across processes: made again under its old name, its connections
// lost under it, and many of them kept within the bound of parked connections.
#include <chrono>
#include <string>
#include <thread>

#include "tests/contracts/store/server/cluster_fixture.h"
#include "zybase.h"

namespace zytest {
namespace {

class ClusterLifeTest : public ClusterProbeTest {
 protected:
  void LoseTheSessionOfATransaction(ProbeProcess& writer, const std::string& db,
                                    const std::string& open);
};

// Polls until ready() holds, for a few seconds at most (a server frees what a lost connection
// held a moment after it went); whether it held.
template <typename Ready>
bool Eventually(Ready ready) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(ClusterLifeTest, ADatabaseMadeAgainIsNeverTakenForTheOldOne) {
  const std::string db = Db("unit1/pumps");
  ProbeProcess old(mapping_), maker(mapping_);
  ASSERT_EQ(old.Call("start"), "1 0");
  ASSERT_EQ(maker.Call("start"), "1 0");
  ASSERT_EQ(maker.Call("create\t" + db), "1 0");
  ASSERT_EQ(maker.Call("set\t" + db + "\tPump\tPrice\told"), "1 0");
  ASSERT_EQ(maker.Call("close\t" + db), "1 0");
  ASSERT_EQ(old.Call("open-read-only\t" + db), "1 0");
  ASSERT_EQ(old.Call("get\t" + db + "\tPump\tPrice"), "1 0\told");
  const std::string oldId = IdOnServer("unit1/pumps");

  ASSERT_EQ(maker.Call("delete\t" + db), "1 0");
  ASSERT_EQ(maker.Call("create\t" + db), "1 0");
  ASSERT_EQ(maker.Call("set\t" + db + "\tPump\tHead\tnew"), "1 0");
  ASSERT_EQ(maker.Call("close\t" + db), "1 0");
  EXPECT_NE(IdOnServer("unit1/pumps"), oldId);

  // The old handle reads nothing of the new database, and writes nowhere.
  EXPECT_EQ(old.Call("get\t" + db + "\tPump\tHead").substr(0, 2), "0 ");
  EXPECT_EQ(old.Call("close\t" + db), "1 0");
  ASSERT_EQ(old.Call("open\t" + db), "1 0");
  EXPECT_EQ(old.Call("get\t" + db + "\tPump\tHead"), "1 0\tnew");
  EXPECT_EQ(old.Call("get\t" + db + "\tPump\tPrice"), "0 3\t");
  EXPECT_EQ(old.Call("set\t" + db + "\tPump\tPrice\t12"), "1 0");
  EXPECT_EQ(old.Call("close\t" + db), "1 0");
  EXPECT_EQ(maker.Call("open-read-only\t" + db), "1 0");
  EXPECT_EQ(maker.Call("get\t" + db + "\tPump\tPrice"), "1 0\t12");
  EXPECT_EQ(maker.Finish(), "") << "the server's notices are no application's messages";
}

TEST_F(ClusterLifeTest, AWriterWhoseConnectionIsLostWritesNothingUntilItOpensAgain) {
  const std::string db = Db("plant");
  ProbeProcess writer(mapping_), reader(mapping_);
  ASSERT_EQ(writer.Call("start"), "1 0");
  ASSERT_EQ(reader.Call("start"), "1 0");
  ASSERT_EQ(writer.Call("create\t" + db), "1 0");
  ASSERT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t1"), "1 0");
  ASSERT_EQ(reader.Call("open-read-only\t" + db), "1 0");
  ASSERT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1");
  const std::string slots = "zy_" + IdOnServer("plant") + ".slots";

  ASSERT_GT(TerminateConnections(), 0);
  // The lock went with the connection: another writer may have it by now, so the lost one
  // answers as a writer refused the lock, on every call, and writes nothing.
  for (const char* call : {"set\t", "get\t", "set\t"}) {
    const std::string args = std::string(call) == "get\t" ? "\tPump\tPrice" : "\tPump\tPrice\t2";
    EXPECT_EQ(writer.Call(call + db + args).substr(0, 3), "0 8") << call;
  }
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1") << "a reader connects again";
  EXPECT_EQ(admin_->Value("SELECT convert_from(value, 'UTF8') FROM " + slots), "1");

  writer.Call("close\t" + db);
  ASSERT_TRUE(Eventually([&] { return writer.Call("open\t" + db) == "1 0"; }));
  EXPECT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t3"), "1 0");
  EXPECT_EQ(writer.Call("close\t" + db), "1 0");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t3");

  // A call on a database that the process has not open connects again by itself.
  EXPECT_EQ(reader.Call("close\t" + db), "1 0");
  ASSERT_GT(TerminateConnections(), 0);
  EXPECT_EQ(reader.Call("copy\t" + db + "\t" + db + "-copy"), "1 0");
  EXPECT_NE(IdOnServer("plant-copy"), "");
  EXPECT_EQ(writer.Finish(), "");
}

TEST_F(ClusterLifeTest, AReaderCutOffFromTheServerReadsOnceTheServerTakesItAgain) {
  // Its read found the session lost and the server refusing a new one: the open kept no
  // session and answered ZY_LD_NOT_OPEN from then on.
  const std::string db = Db("plant");
  const std::string allow = "ALTER DATABASE " + server_->name() + " ALLOW_CONNECTIONS ";
  ProbeProcess writer(mapping_), reader(mapping_);
  ASSERT_EQ(writer.Call("start"), "1 0");
  ASSERT_EQ(writer.Call("create\t" + db), "1 0");
  ASSERT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t1"), "1 0");
  ASSERT_EQ(reader.Call("start"), "1 0");
  ASSERT_EQ(reader.Call("open-read-only\t" + db), "1 0");
  ClusterAdmin().Column(allow + "false");  // asked from another database
  ASSERT_GT(TerminateConnections(), 0);
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "0 1\t");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "0 1\t") << "still refused";
  ClusterAdmin().Column(allow + "true");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1");
  EXPECT_EQ(reader.Call("set\t" + db + "\tPump\tPrice\t2"), "0 6") << "and stays read-only";
  EXPECT_EQ(reader.Call("close\t" + db), "1 0");
  reader.Finish();
  writer.Finish();
}

// The probe started, with the database db made, its Pump's Price 1, and closed again.
void MakeWithAPrice(ProbeProcess& probe, const std::string& db) {
  ASSERT_EQ(probe.Call("start"), "1 0");
  ASSERT_EQ(probe.Call("create\t" + db), "1 0");
  ASSERT_EQ(probe.Call("set\t" + db + "\tPump\tPrice\t1"), "1 0");
  ASSERT_EQ(probe.Call("close\t" + db), "1 0");
}

// MakeWithAPrice, then the writer opens db with the open call given, begins a transaction that
// sets the Price to 2 and sends it to the server (with a read), and every session is ended.
void ClusterLifeTest::LoseTheSessionOfATransaction(ProbeProcess& writer, const std::string& db,
                                                   const std::string& open) {
  ASSERT_NO_FATAL_FAILURE(MakeWithAPrice(writer, db));
  ASSERT_EQ(writer.Call(open + "\t" + db), "1 0");
  ASSERT_EQ(writer.Call("begin\t" + db), "1 0");
  ASSERT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t2"), "1 0");
  ASSERT_EQ(writer.Call("get\t" + db + "\tPump\tPrice"), "1 0\t2");  // sent with the read
  ASSERT_GT(TerminateConnections(), 0);
}

TEST_F(ClusterLifeTest, ATransactionWhoseConnectionIsLostCommitsNothingAndSaysSo) {
  // An open for one call holds no lock of its session's: after the session was lost, the next
  // writes and the commit went to a new one, outside any transaction, and the commit answered 1.
  const std::string db = Db("plant");
  ProbeProcess writer(mapping_);
  ASSERT_NO_FATAL_FAILURE(LoseTheSessionOfATransaction(writer, db, "open-for-call"));
  EXPECT_EQ(writer.Call("get\t" + db + "\tPump\tPrice").substr(0, 1), "0");
  EXPECT_EQ(writer.Call("set\t" + db + "\tPump\tWeight\t3").substr(0, 1), "0");
  EXPECT_EQ(writer.Call("commit\t" + db), "0 1");
  EXPECT_EQ(writer.Call("close\t" + db), "1 0");
  ProbeProcess reader(mapping_);
  ASSERT_EQ(reader.Call("start"), "1 0");
  ASSERT_EQ(reader.Call("open-read-only\t" + db), "1 0");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tWeight").substr(0, 1), "0");
  writer.Finish();
  reader.Finish();
}

TEST_F(ClusterLifeTest, AWriterWhoseTransactionEndsWithItsLostLockWritesOnceOpenedAgain) {
  // The end that found the session lost left the loss behind: every write of the next open
  // answered ZY_LD_ERROR.
  for (const char* end : {"commit", "rollback"}) {
    SCOPED_TRACE(end);
    const std::string db = Db(std::string("plant-") + end);
    ProbeProcess writer(mapping_);
    ASSERT_NO_FATAL_FAILURE(LoseTheSessionOfATransaction(writer, db, "open"));
    EXPECT_EQ(writer.Call(end + std::string("\t") + db), "0 8");
    EXPECT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t3"), "0 8");
    EXPECT_EQ(writer.Call("close\t" + db), "1 0");
    ASSERT_TRUE(Eventually([&] { return writer.Call("open\t" + db) == "1 0"; }));
    EXPECT_EQ(writer.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1");
    EXPECT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t4"), "1 0");
    EXPECT_EQ(writer.Call("close\t" + db), "1 0");
    writer.Finish();
  }
}

TEST_F(ClusterLifeTest, ASnapshotWhoseConnectionIsLostReadsNothingMoreAndEndsInFailure) {
  // Its later reads went to a new session, outside the snapshot: a mix of two versions.
  const std::string db = Db("plant");
  ProbeProcess reader(mapping_);
  ASSERT_NO_FATAL_FAILURE(MakeWithAPrice(reader, db));
  ASSERT_EQ(reader.Call("open-read-only\t" + db), "1 0");
  ASSERT_EQ(reader.Call("begin-read\t" + db), "1 0");
  ASSERT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1");
  ASSERT_GT(TerminateConnections(), 0);
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice").substr(0, 1), "0");
  EXPECT_EQ(reader.Call("end-read\t" + db), "0 1");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t1") << "a new read connects";
  reader.Finish();
}

TEST_F(ClusterLifeTest, ManyDatabasesKeepAtMostTheBoundOfConnections) {
  constexpr int kDatabases = 150;
  constexpr int kBound = 64 + 1;  // the parked ones and the catalog's
  ProbeProcess probe(mapping_);
  ASSERT_EQ(probe.Call("start"), "1 0");
  for (int i = 0; i < kDatabases; ++i) {
    const std::string db = Db("db" + std::to_string(i));
    ASSERT_EQ(probe.Call("create\t" + db), "1 0") << i;
    ASSERT_EQ(probe.Call("set\t" + db + "\tPump\tNumber\t" + std::to_string(i)), "1 0") << i;
    ASSERT_EQ(probe.Call("close\t" + db), "1 0") << i;
  }
  EXPECT_TRUE(Eventually([&] { return Connections() <= kBound; })) << Connections();
  for (int i = 0; i < kDatabases; ++i) {
    const std::string db = Db("db" + std::to_string(i));
    ASSERT_EQ(probe.Call("open-read-only\t" + db), "1 0") << i;
    ASSERT_EQ(probe.Call("get\t" + db + "\tPump\tNumber"), "1 0\t" + std::to_string(i));
    ASSERT_EQ(probe.Call("close\t" + db), "1 0") << i;
  }
  EXPECT_TRUE(Eventually([&] { return Connections() <= kBound; })) << Connections();
  EXPECT_GE(Connections(), 2) << "closed databases keep their connections for the next open";
  EXPECT_EQ(probe.Finish(), "");
}

}  // namespace
}  // namespace zytest
