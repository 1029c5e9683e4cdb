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

// Each statement's plan, as the server ran it, reaches the probe's client as a notice, which its
// libpq prints on standard error.
class ClusterPlanTest : public ClusterProbeTest {
 protected:
  void SetUp() override {
    ClusterProbeTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    admin_->Column("ALTER DATABASE " + server_->name() +
                   " SET session_preload_libraries = 'auto_explain'");
    for (const char* setting :
         {"auto_explain.log_min_duration = 0", "auto_explain.log_analyze = on",
          "plan_cache_mode = force_generic_plan", "client_min_messages = log"}) {
      admin_->Column("ALTER DATABASE " + server_->name() + " SET " + setting);
    }
  }
  // The plans of the call, made by the probe.
  static std::string PlansOf(ProbeProcess& probe, const std::string& call) {
    const std::string before = probe.Errors();
    probe.Call(call);
    return probe.Errors().substr(before.size());
  }
};

// The lines of the plans that name a scan of the table.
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
    const std::string what = call;
    const std::string plans = PlansOf(probe, "get\t" + db + what.substr(3));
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

// A value object's read asks for a long value's chunks too, by a range of names that must stay
// a range of the key: an object's slots named after the chunks' marker are never read.
TEST_F(ClusterPlanTest, AValueObjectsReadTouchesNoSlotItDoesNotAnswerWith) {
  const std::string db = Db("plant");
  ProbeProcess probe(mapping_);
  ASSERT_EQ(probe.Call("start"), "1 0");
  ASSERT_EQ(probe.Call("create\t" + db), "1 0");
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(probe.Call("set\t" + db + "\tPump\ts" + std::to_string(i) + "\tx"), "1 0");
  }
  for (const char* slot : {"s13", "a", "t"}) {
    SCOPED_TRACE(slot);
    const std::string plans = PlansOf(probe, "get-value\t" + db + "\tPump\t" + slot);
    ASSERT_FALSE(ScansOf(plans, "slots").empty()) << plans;
    EXPECT_EQ(plans.find("Rows Removed"), std::string::npos) << plans;
  }
}

// A listing of an object's slots comes in the order's index, also when the object grew after the
// database's last statistics: sorting what a scan found would cost more, and more as it grows.
TEST_F(ClusterPlanTest, AListingTakesTheOrdersIndexWhateverTheStatisticsSay) {
  const std::string db = Db("plant");
  ProbeProcess probe(mapping_);
  ASSERT_EQ(probe.Call("start"), "1 0");
  ASSERT_EQ(probe.Call("create\t" + db), "1 0");
  ASSERT_EQ(probe.Call("begin\t" + db), "1 0");
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(probe.Call("set\t" + db + "\tPump\tS" + std::to_string(i) + "\tx"), "1 0");
  }
  ASSERT_EQ(probe.Call("commit\t" + db), "1 0");
  const std::string plans = PlansOf(probe, "slots\t" + db + "\tPump");
  const std::vector<std::string> slots = ScansOf(plans, "slots");
  ASSERT_EQ(slots.size(), 1u) << plans;
  EXPECT_NE(slots[0].find("using slots_object_seq_name_idx"), std::string::npos) << plans;
  EXPECT_EQ(plans.find("Sort"), std::string::npos) << plans;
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
