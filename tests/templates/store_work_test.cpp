// How much store work the template operations make, counted in calls of the store's contract:
// opening a template costs the same however many fields it has, and a build is one commit whose
// entries each cost the rows they store and two questions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_only.h"
#include "tests/support/work_count.h"
#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

using zytest::Listed;
using zytest::RoundTripsOf;
using zytest::StoreCallsOf;

typedef std::vector<std::string> (*Counter)(const std::function<void()>&);

using zytest::CountOf;

// How many of the calls are any of names.
int CountOfAny(const std::vector<std::string>& calls, std::initializer_list<const char*> names) {
  int count = 0;
  for (const char* name : names) count += CountOf(calls, name);
  return count;
}

// The calls that write a slot row, and those that make an object row.
int SlotPuts(const std::vector<std::string>& calls) {
  return CountOfAny(calls, {"RewriteSlots", "_zy_ld_13", "_zy_ld_14", "_zy_ld_21"});
}
int ObjectPuts(const std::vector<std::string>& calls) { return CountOf(calls, "_zy_ld_20"); }

class TemplateStoreWorkTest : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    ASSERT_TRUE(_zy_ld_22(db_.c_str()));
    ASSERT_TRUE(_zy_ld_34(db_.c_str()));
  }

  // The store calls of opening "Pump" when it holds count fields.
  std::vector<std::string> OpeningWith(int count) {
    EXPECT_TRUE(_zy_ld_32(db_.c_str()));
    EXPECT_TRUE(_zy_ld_25(db_.c_str(), "Pump") || _zy_ld_55() == ZY_LD_NO_OBJECT);
    EXPECT_TRUE(zy_store_begin(db_.c_str()));
    for (int i = 0; i < count; ++i) {
      const std::string field = "F" + std::to_string(i);
      EXPECT_TRUE(_zy_ld_13(db_.c_str(), "Pump", field.c_str(), "Name#@!@#_$T$_Cx"));
    }
    EXPECT_TRUE(zy_store_commit(db_.c_str()));
    EXPECT_TRUE(_zy_ld_34(db_.c_str()));
    return StoreCallsOf([&] {
      Probe pump(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
      EXPECT_TRUE(pump.IsValid());
    });
  }

  // The store calls (or, with RoundTripsOf, the round trips to a server) of making the template
  // name and building it from n entries of the usual shape: a pick list of four picks (one with
  // a second-level list) and two note lines each.
  std::vector<std::string> Build(const char* name, int n, const Counter& count = StoreCallsOf) {
    RawInput raw;
    raw.Add("Title", "Pump");
    for (int i = 0; i < n; ++i) {
      const std::string pointer = std::to_string(i + 1);
      raw.Add("F" + std::to_string(i),
              Entry({{kScroll, pointer}, {kNotes, pointer}}, {"__#NOTE#__Check", "second line"}),
              {{"1_POS#Steel", "ST", {"Carbon", "Stainless"}, static_cast<std::uint64_t>(1001 + i)},
               {"2_POS#Bronze", "BR"},
               {"3_POS#Cast iron", "CI"},
               {"__$BLANK_1", "0"}});
    }
    return count([&] {
      Probe form(kUser, db_.c_str(), name, 8000, 1, 1, 0);
      EXPECT_EQ(form.CreateInfoFromRaw(raw.names, raw.entries), 1);
    });
  }
};

TEST_F(TemplateStoreWorkTest, OpeningATemplateCostsTheSameAtOneAndAThousandFields) {
  const auto few = OpeningWith(1);
  const auto many = OpeningWith(1000);
  EXPECT_EQ(Listed(few), Listed(many));
  EXPECT_EQ(CountOfAny(many, {"lo_load_list2", "lo_load_list2_all", "ListSlotTexts"}), 0)
      << "the object was listed: " << Listed(many);
}

TEST_F(TemplateStoreWorkTest, ABuildIsOneCommitAndEachEntryCostsItsRows) {
  // Made first, so that the later builds find the pick list objects of their pointers.
  const auto first = Build("Pump1", 20);
  const auto ten = Build("Pump2", 10);
  const auto twenty = Build("Pump3", 20);
  for (const auto* work : {&first, &ten, &twenty}) {
    // The constructor makes the object in a commit of its own; the build adds exactly one.
    EXPECT_EQ(CountOf(*work, "zy_store_begin"), 1) << Listed(*work);
    EXPECT_EQ(CountOf(*work, "zy_store_commit"), 1) << Listed(*work);
    EXPECT_EQ(CountOf(*work, "_zy_ld_34"), 0) << "no save step: " << Listed(*work);
  }
  // Per entry: the seven rows it stores (field, four picks, second-level list, notes), the
  // question whether its pick list object exists, and the look for the cross-reference store.
  EXPECT_EQ(twenty.size() - ten.size(), 10u * 9u) << Listed(twenty);
  EXPECT_EQ(SlotPuts(twenty) - SlotPuts(ten), 10 * 7);
  EXPECT_EQ(CountOf(twenty, "_zy_ld_27") - CountOf(ten, "_zy_ld_27"), 10);
  EXPECT_EQ(ObjectPuts(twenty) - ObjectPuts(ten), 0);
  // A new pick list object is one more: its object. The first build also makes the second-level
  // and note list objects.
  EXPECT_EQ(ObjectPuts(first) - ObjectPuts(twenty), 20 + 2);
  EXPECT_EQ(first.size() - twenty.size(), 20u + 1u) << Listed(first);
}

// On a server an entry costs at most one round trip: its writes wait for the next question (its
// pick list object's presence), or the commit, and go with it.
TEST_F(TemplateStoreWorkTest, ABuildOnAServerIsAtMostOneRoundTripAnEntry) {
  if (!zytest::OnServer(db_)) GTEST_SKIP() << "round trips are a server's";
  Build("Pump1", 20);  // the pick list objects, and the statements prepared
  const auto ten = Build("Pump2", 10, RoundTripsOf);
  const auto twenty = Build("Pump3", 20, RoundTripsOf);
  const auto tenTrips = zytest::WithoutPlaceChecks(ten);
  const auto twentyTrips = zytest::WithoutPlaceChecks(twenty);
  EXPECT_LE(twentyTrips.size() - tenTrips.size(), 10u) << Listed(twentyTrips);
}

TEST_F(TemplateStoreWorkTest, ABuildInsideTheCallersTransactionJoinsIt) {
  ASSERT_TRUE(_zy_ld_32(db_.c_str()));
  ASSERT_TRUE(zy_store_begin(db_.c_str()));
  const auto work = Build("Pump", 3);
  // The build's begin finds the caller's transaction running and joins it: nothing commits.
  EXPECT_EQ(CountOf(work, "zy_store_commit"), 0) << Listed(work);
  EXPECT_EQ(Stored("F0", "Length"), "_$T$_N10");
  ASSERT_TRUE(zy_store_rollback(db_.c_str()));
  EXPECT_EQ(Stored("F0", "Length"), "<absent>");
  EXPECT_EQ(Plain("S-1", "2_POS#Bronze"), "<absent>");
}

}  // namespace
}  // namespace templatetest
