// The file engine's statements: each write of a slot is one statement, which also makes the
// object; each level of the default walk through parents is two point reads; a listing is one
// statement stepped once a row, at any length.
#include <functional>
#include <string>
#include <vector>

#include "contracts/store/listing.h"
#include "tests/contracts/store/fixture.h"
#include "tests/support/work_count.h"

namespace zytest {
namespace {

using StoreSlotsTest = StoreTest;

TEST_F(StoreSlotsTest, AWriteOfASlotIsOneStatementThatMakesItsObject) {
  struct Case {
    const char* what;
    std::function<int()> write;
  } cases[] = {
      {"set, new object", [&] { return _zy_ld_13(db(), "Pump", "Price", "1"); }},
      {"set, new slot", [&] { return _zy_ld_13(db(), "Pump", "Size", "2"); }},
      {"set, existing slot", [&] { return _zy_ld_13(db(), "Pump", "Price", "3"); }},
      {"append, new object", [&] { return _zy_ld_14(db(), "Valve", "Notes", "a"); }},
      {"append, existing slot", [&] { return _zy_ld_14(db(), "Valve", "Notes", "b"); }},
      {"add, new object", [&] { return _zy_ld_21(db(), "Motor", "Power"); }},
      {"add, existing slot", [&] { return _zy_ld_21(db(), "Motor", "Power"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int result = 0;
    const std::vector<std::string> work = StatementsOf([&] { result = c.write(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(work.size(), 1u) << Listed(work);
  }
  EXPECT_EQ(Objects(), "Pump\nValve\nMotor");
  EXPECT_EQ(SlotNames("Pump"), (std::vector<std::string>{"Price", "Size"}));
  EXPECT_EQ(Read("Pump", "Price"), "3");
  EXPECT_EQ(Read("Valve", "Notes"), "a\nb");
  EXPECT_EQ(SlotNames("Motor"), (std::vector<std::string>{"Power"}));
}

TEST_F(StoreInheritTest, EachLevelOfTheWalkIsTwoPointReads) {
  // Pump, Motor, Electric, Equipment: the value and the parents of each level, in one snapshot,
  // and no question of whether the objects exist.
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "Voltage", "400"), 1);
  std::string value;
  const std::vector<std::string> work =
      StatementsOf([&] { value = Read("Pump", "Voltage", "inherit"); });
  EXPECT_EQ(value, "400");
  EXPECT_EQ(work.size(), 2u + 3 * 2 + 1) << Listed(work);
  for (const std::string& sql : work) EXPECT_EQ(sql.find("objects"), std::string::npos) << sql;
}

TEST_F(StoreSlotsTest, AListingIsOneStatementSteppedOnceARow) {
  ASSERT_EQ(zy_store_begin(db()), 1);
  for (int i = 0; i < 8000; ++i) {
    ASSERT_EQ(_zy_ld_20(db(), ("Object number " + std::to_string(i)).c_str(), ""), 1);
  }
  ASSERT_EQ(zy_store_commit(db()), 1);
  int listed = 0;
  const std::vector<std::string> work = StatementsOf(
      [&] { EXPECT_EQ(zystore::ListObjectNames(db(), [&](const char*) { ++listed; }), 1); });
  EXPECT_EQ(listed, 8000);
  EXPECT_EQ(work.size(), 8001u) << "a step a row and the last";
  EXPECT_EQ(CountOf(work, "SELECT name FROM objects ORDER BY id"), 8001);
}

}  // namespace
}  // namespace zytest
