// The server's plans for the engine's reads: by key from a database's first statement on, under
// the generic plan that prepared statements switch to, since statistics are taken when a
// database is made and when it is filled.
#include <sstream>
#include <string>
#include <vector>

#include "tests/contracts/store/server/cluster_fixture.h"
#include "zybase.h"

namespace zytest {
namespace {

using ClusterPlanTest = ClusterProbeTest;

// The lines of the plans that the server logged for the calls, that name a scan of the table.
std::vector<std::string> ScansOf(const std::string& plans, const std::string& table) {
  std::vector<std::string> scans;
  std::istringstream lines(plans);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Scan") != std::string::npos && line.find(" on " + table) != std::string::npos) {
      scans.push_back(line);
    }
  }
  return scans;
}

TEST_F(ClusterPlanTest, APointReadTakesThePrimaryKeyUnderTheGenericPlan) {
  // Each statement's plan reaches the client as a notice, which the probe's libpq prints.
  admin_->Column("ALTER DATABASE " + server_->name() +
                 " SET session_preload_libraries = 'auto_explain'");
  for (const char* setting :
       {"auto_explain.log_min_duration = 0", "plan_cache_mode = force_generic_plan",
        "client_min_messages = log"}) {
    admin_->Column("ALTER DATABASE " + server_->name() + " SET " + setting);
  }
  const std::string db = Db("plant");
  ProbeProcess probe(mapping_);
  ASSERT_EQ(probe.Call("start"), "1 0");
  ASSERT_EQ(probe.Call("create\t" + db), "1 0");
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(probe.Call("set\t" + db + "\tPump" + std::to_string(i % 5) + "\tS" +
                         std::to_string(i) + "\t" + std::to_string(i)),
              "1 0");
  }
  for (const char* call : {"get\tPump3\tS13", "get\tPump3\tS99", "get\tNone\tS1"}) {
    SCOPED_TRACE(call);
    const std::string before = probe.Errors();
    const std::string what = call;
    probe.Call("get\t" + db + what.substr(3));
    const std::string plans = probe.Errors().substr(before.size());
    const std::vector<std::string> slots = ScansOf(plans, "slots");
    const std::vector<std::string> objects = ScansOf(plans, "objects");
    ASSERT_FALSE(slots.empty()) << plans;
    for (const std::string& scan : slots) {
      EXPECT_NE(scan.find("using slots_pkey"), std::string::npos) << scan;
    }
    for (const std::string& scan : objects) {
      EXPECT_NE(scan.find("using objects_name_key"), std::string::npos) << scan;
    }
  }
}

using ClusterStatisticsTest = ClusterTest;

TEST_F(ClusterStatisticsTest, ADatabaseHasStatisticsWhenMadeAndWhenFilled) {
  // The rows the planner counts in each table of the database; -1 before any statistics.
  auto counted = [&](const std::string& db) {
    return admin_->Column(
        "SELECT reltuples::bigint FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = $1 AND c.relname IN ('objects', 'slots') ORDER BY c.relname",
        {Schema(db)});
  };
  EXPECT_EQ(counted(db_), (std::vector<std::string>{"0", "0"}));
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(_zy_ld_13(db(), ("Pump" + std::to_string(i)).c_str(), "Price", "1"), 1);
  }
  const std::string document = scratch_.file("plant.json");
  ASSERT_EQ(_zy_ld_51(db(), document.c_str(), ""), 1);
  const std::string imported = scratch_.file("imported");
  ASSERT_EQ(_zy_ld_22(imported.c_str()), 1);
  ASSERT_EQ(_zy_ld_50(imported.c_str(), document.c_str()), 1);
  EXPECT_EQ(counted(imported), (std::vector<std::string>{"40", "40"}));
  const std::string copied = scratch_.file("copied");
  ASSERT_EQ(_zy_ld_36(db(), copied.c_str()), 1);
  EXPECT_EQ(counted(copied), (std::vector<std::string>{"40", "40"}));
}

}  // namespace
}  // namespace zytest
