// The file engine's statements: each write of a slot is one statement, which also makes the
// object; each level of the default walk through parents is two point reads; a listing is one
// statement stepped once a row, at any length, and keeps the order where another program gave
// slots one place.
#include <sqlite3.h>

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

TEST_F(StoreSlotsTest, TheListingWithTextsKeepsTheNameListingsOrderWherePlacesTie) {
  for (const char* name : {"d", "b", "c", "a", "e"})
    ASSERT_EQ(_zy_ld_13(db(), "Pump", name, name), 1);
  // Another program gives three slots one place; the store never writes such places itself.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "UPDATE slots SET seq = 2 WHERE name IN ('d', 'c', 'a')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  CStrList* names = nullptr;
  CStrList* values = nullptr;
  ASSERT_EQ(lo_load_list2_all(db(), "Pump", &names, &values), 1);
  std::vector<std::string> listed;
  for (int i = 0; i < list2_length(names); ++i) listed.push_back(list2_get_item(names, i, nullptr));
  list2_delete(names);
  list2_delete(values);
  EXPECT_EQ(listed, SlotNames("Pump"));
  EXPECT_EQ(listed, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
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
