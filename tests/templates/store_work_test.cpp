// How much store work the template operations make, counted in statements: opening a template
// costs the same however many fields it has, and a build is one commit whose entries each cost
// the rows they store.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/statement_count.h"
#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

using zytest::Listed;
using zytest::StatementsOf;

// How many of the statements begin with head.
int CountOf(const std::vector<std::string>& statements, const std::string& head) {
  int count = 0;
  for (const std::string& sql : statements) count += sql.compare(0, head.size(), head) == 0;
  return count;
}

// How many of the statements put rows into the table.
int PutsInto(const std::vector<std::string>& statements, const std::string& table) {
  int count = 0;
  for (const std::string& sql : statements) {
    count +=
        sql.compare(0, 6, "INSERT") == 0 && sql.find(" INTO " + table + "(") != std::string::npos;
  }
  return count;
}

class TemplateStoreWorkTest : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    ASSERT_TRUE(_zy_ld_22(db_.c_str()));
    ASSERT_TRUE(_zy_ld_34(db_.c_str()));
  }

  // The statements of opening "Pump" when it holds count fields.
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
    return StatementsOf([&] {
      Probe pump(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
      EXPECT_TRUE(pump.IsValid());
    });
  }

  // The statements of making the template name and building it from n entries of the usual
  // shape: a pick list of four picks (one with a second-level list) and two note lines each.
  std::vector<std::string> Build(const char* name, int n) {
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
    return StatementsOf([&] {
      Probe form(kUser, db_.c_str(), name, 8000, 1, 1, 0);
      EXPECT_EQ(form.CreateInfoFromRaw(raw.names, raw.entries), 1);
    });
  }
};

TEST_F(TemplateStoreWorkTest, OpeningATemplateCostsTheSameAtOneAndAThousandFields) {
  const auto few = OpeningWith(1);
  const auto many = OpeningWith(1000);
  EXPECT_EQ(few.size(), many.size());
  EXPECT_EQ(Listed(few), Listed(many));
  int listings = 0;
  for (const std::string& sql : many) {
    listings +=
        sql.find("ORDER BY seq") != std::string::npos && sql.find("LIMIT 1") == std::string::npos;
  }
  EXPECT_EQ(listings, 0) << "the object was listed";
}

TEST_F(TemplateStoreWorkTest, ABuildIsOneCommitAndEachEntryCostsItsRows) {
  // Made first, so that the later builds find the pick list objects of their pointers.
  const auto first = Build("Pump1", 20);
  const auto ten = Build("Pump2", 10);
  const auto twenty = Build("Pump3", 20);
  for (const auto* work : {&first, &ten, &twenty}) {
    // The constructor makes the object in a commit of its own; the build adds exactly one.
    EXPECT_EQ(CountOf(*work, "BEGIN"), 1) << Listed(*work);
    EXPECT_EQ(CountOf(*work, "COMMIT"), 1) << Listed(*work);
    EXPECT_EQ(CountOf(*work, "SAVEPOINT"), 0) << Listed(*work);
    EXPECT_EQ(CountOf(*work, "PRAGMA"), 0) << "no save step: " << Listed(*work);
  }
  // Per entry: the question whether its pick list object exists, and the seven rows it stores
  // (field, four picks, second-level list, notes), one statement each.
  EXPECT_EQ(twenty.size() - ten.size(), 10u * 8u) << Listed(twenty);
  EXPECT_EQ(PutsInto(twenty, "slots") - PutsInto(ten, "slots"), 10 * 7);
  EXPECT_EQ(PutsInto(twenty, "objects") - PutsInto(ten, "objects"), 0);
  // A new pick list object is one more: its object row. The first build also makes the object
  // rows of the second-level and note list objects; making the second-level one costs what
  // opening it costs, the note list one a statement more.
  EXPECT_EQ(PutsInto(first, "objects") - PutsInto(twenty, "objects"), 20 + 2);
  EXPECT_EQ(first.size() - twenty.size(), 20u + 1u) << Listed(first);
}

TEST_F(TemplateStoreWorkTest, ABuildInsideTheCallersTransactionJoinsIt) {
  ASSERT_TRUE(_zy_ld_32(db_.c_str()));
  ASSERT_TRUE(zy_store_begin(db_.c_str()));
  const auto work = Build("Pump", 3);
  EXPECT_EQ(CountOf(work, "BEGIN"), 0) << Listed(work);
  EXPECT_EQ(CountOf(work, "COMMIT"), 0) << Listed(work);
  EXPECT_EQ(Stored("F0", "Length"), "_$T$_N10");
  ASSERT_TRUE(zy_store_rollback(db_.c_str()));
  EXPECT_EQ(Stored("F0", "Length"), "<absent>");
  EXPECT_EQ(Plain("S-1", "2_POS#Bronze"), "<absent>");
}

}  // namespace
}  // namespace templatetest
