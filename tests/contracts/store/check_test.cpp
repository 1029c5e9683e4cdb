// The store's check, item by item: what it ran and what it found. A file is checked by its
// storage engine; a server database by the library's own reading of what it keeps there, which
// must find damage made behind the library's back (with psql, as the cluster's superuser) and
// take a few queries whatever the database holds.
#include <string>
#include <vector>

#include "contracts/store/stored_forms.h"
#include "tests/contracts/store/fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/file_only.h"
#include "tests/support/server_admin.h"
#include "tests/support/work_count.h"

namespace zytest {
namespace {

struct Item {
  int item;
  std::string check;
  long count;
  std::string obj;
  std::string slot;
  std::string text;
};

void Collect(const ZyStoreCheckItem* item, void* items) {
  static_cast<std::vector<Item>*>(items)->push_back(
      {item->item, item->check, item->count, item->obj != nullptr ? item->obj : "",
       item->slot != nullptr ? item->slot : "", item->text});
}

// The items of one kind.
std::vector<Item> Of(const std::vector<Item>& items, int kind) {
  std::vector<Item> found;
  for (const Item& item : items) {
    if (item.item == kind) found.push_back(item);
  }
  return found;
}

const Item* Ran(const std::vector<Item>& items, const std::string& check) {
  for (const Item& item : items) {
    if (item.item == ZY_LD_CHECK_RAN && item.check == check) return &item;
  }
  return nullptr;
}

std::string Chunk(const char* slot, int index) {
  std::string name;
  zystore::ChunkName(slot, index, name);
  return name;
}

const char kHolder[] = "__$$_SLOT_Price_FACET__";

#define SKIP_UNLESS_ON_SERVER()                                               \
  do {                                                                        \
    if (!OnServer(db())) GTEST_SKIP() << "only a server database is read so"; \
  } while (0)

class StoreCheckTest : public StoreTest {
 protected:
  // A plant with a long value of three chunks and a facet holder, closed.
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(_zy_ld_20(db(), "Equipment", ""), 1);
    ASSERT_EQ(_zy_ld_20(db(), "Pump", "Equipment"), 1);
    ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "12"), 1);
    ASSERT_EQ(_zy_ld_13(db(), "Pump", kHolder, "Currency#@!@#_$_F_TYPE__TEUR"), 1);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(_zy_ld_13(db(), "Pump", Chunk("Notes", i).c_str(), std::string(10, 'n').c_str()),
                1);
    }
    ASSERT_EQ(_zy_ld_33(db()), 1);
  }

  std::vector<Item> Check(int* result) {
    std::vector<Item> items;
    *result = zy_store_check_listing(db(), Collect, &items);
    return items;
  }
};

TEST_F(StoreCheckTest, ASoundDatabaseChecksSoundAndSaysWhatWasChecked) {
  int result = 0;
  const std::vector<Item> items = Check(&result);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(Of(items, ZY_LD_CHECK_PROBLEM).empty());
  EXPECT_EQ(zy_store_check(db()), 1);
  EXPECT_EQ(_zy_ld_57(db()), 0) << "the check opened the database for its call only";
  if (!OnServer(db())) {
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].check, "integrity");
    return;
  }
  ASSERT_NE(Ran(items, "catalog"), nullptr);
  ASSERT_NE(Ran(items, "slot objects"), nullptr);
  EXPECT_EQ(Ran(items, "slot objects")->count, 6);  // Pump's "type" among them
  ASSERT_NE(Ran(items, "long values"), nullptr);
  EXPECT_EQ(Ran(items, "long values")->count, 1);
  ASSERT_NE(Ran(items, "facet holders"), nullptr);
  EXPECT_EQ(Ran(items, "facet holders")->count, 1);
  // The server's amcheck runs, or says why it could not.
  int amcheck = 0;
  for (const Item& item : items) amcheck += item.check == "amcheck" ? 1 : 0;
  EXPECT_EQ(amcheck, 1);
}

struct Damage {
  const char* name;
  const char* sql;  // as the superuser, on the database's schema
  const char* check;
  const char* obj;
  const char* slot;
  const char* text;  // a part of the problem's text
};

class StoreCheckDamageTest : public StoreCheckTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(StoreCheckDamageTest, DamageMadeBehindTheLibrarysBackIsFoundAndNamed) {
  SKIP_UNLESS_ON_SERVER();
  const Damage& damage = GetParam();
  ASSERT_EQ(RunAsSuperuser(damage.sql, db()), "");
  int result = 1;
  const std::vector<Item> problems = Of(Check(&result), ZY_LD_CHECK_PROBLEM);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_ERROR);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].check, damage.check);
  EXPECT_EQ(problems[0].obj, damage.obj);
  EXPECT_EQ(problems[0].slot, damage.slot);
  EXPECT_NE(problems[0].text.find(damage.text), std::string::npos) << problems[0].text;
  // Found alike while the database is open here, and the check leaves it open as it was.
  ASSERT_EQ(_zy_ld_32(db()), 1);
  EXPECT_EQ(zy_store_check(db()), 0);
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "After", "the check"), 1);
  EXPECT_EQ(Read("Pump", "After"), "the check");
}

const Damage kDamages[] = {
    {"SlotOfAMissingObject",
     "INSERT INTO {schema}.slots VALUES (convert_to('Ghost', 'UTF8'), convert_to('x', 'UTF8'),"
     " convert_to('1', 'UTF8'), 1)",
     "slot objects", "Ghost", "", "1 slot belongs to the object 'Ghost', which does not exist"},
    {"ChunkMissingFromTheMiddle",
     "DELETE FROM {schema}.slots WHERE name = convert_to('_#SPLIT__Notes__#2_', 'UTF8')",
     "long values", "Pump", "Notes", "has no chunk 2, though its chunks run to 3"},
    {"FirstChunkMissing",
     "DELETE FROM {schema}.slots WHERE name = convert_to('_#SPLIT__Notes__#1_', 'UTF8')",
     "long values", "Pump", "Notes", "has no chunk 1"},
    {"FacetHolderThatDoesNotParse",
     "UPDATE {schema}.slots SET value = convert_to('Currency#@!@#EUR', 'UTF8') WHERE name ="
     " convert_to('__$$_SLOT_Price_FACET__', 'UTF8')",
     "facet holders", "Pump", kHolder, "the value of facet 'Currency' is no typed facet text"},
    {"EmptyFacetHolder",
     "UPDATE {schema}.slots SET value = '' WHERE name = convert_to('__$$_SLOT_Price_FACET__', "
     "'UTF8')",
     "facet holders", "Pump", kHolder, "it holds no facet"},
    {"CatalogFormatThatIsNotTheSchemas",
     "UPDATE zybase.catalog SET format = 0 WHERE 'zy_' || id = '{schema}'", "catalog", "", "",
     "gives format 0"},
    {"SchemaThatIsNotTheCatalogsFormat", "ALTER TABLE {schema}.slots ADD COLUMN extra integer",
     "catalog", "", "", "does not hold the tables of format 1"},
};

INSTANTIATE_TEST_SUITE_P(Damages, StoreCheckDamageTest, ::testing::ValuesIn(kDamages),
                         ZYTEST_CASE_NAMES(name));

TEST_F(StoreCheckTest, TheCheckTakesAFewRoundTripsWhateverTheDatabaseHolds) {
  SKIP_UNLESS_ON_SERVER();
  const std::string large = scratch_.file("large");
  ASSERT_EQ(_zy_ld_22(large.c_str()), 1);
  for (int object = 0; object < 50; ++object) {
    const std::string name = "Object " + std::to_string(object);
    for (int slot = 0; slot < 20; ++slot) {
      ASSERT_EQ(_zy_ld_13(large.c_str(), name.c_str(), Chunk("Long", slot + 1).c_str(), "x"), 1);
    }
    ASSERT_EQ(_zy_ld_13(large.c_str(), name.c_str(), kHolder, "A#@!@#_$_F_TYPE__T1"), 1);
  }
  // Open, so that only the check's own queries are counted; once before, so that its
  // statements are prepared.
  ASSERT_EQ(_zy_ld_31(db()), 1);
  ASSERT_EQ(_zy_ld_33(large.c_str()), 1);
  ASSERT_EQ(_zy_ld_31(large.c_str()), 1);
  ASSERT_EQ(zy_store_check(db()), 1);
  ASSERT_EQ(zy_store_check(large.c_str()), 1);
  const std::vector<std::string> small = RoundTripsOf([&] { zy_store_check(db()); });
  const std::vector<std::string> big = RoundTripsOf([&] { zy_store_check(large.c_str()); });
  EXPECT_EQ(big, small);
  EXPECT_LE(big.size(), 10u) << Listed(big);
}

TEST_F(StoreCheckTest, TheServersAmcheckRunsOverTheIndexesWhereInstalled) {
  SKIP_UNLESS_ON_SERVER();
  const std::string why = RunAsSuperuser("CREATE EXTENSION IF NOT EXISTS amcheck");
  if (!why.empty()) GTEST_SKIP() << "the test cluster has no amcheck: " << why;
  int result = 0;
  const std::vector<Item> items = Check(&result);
  EXPECT_EQ(result, 1);
  const Item* amcheck = Ran(items, "amcheck");
  ASSERT_NE(amcheck, nullptr);
  EXPECT_EQ(amcheck->count, 4);  // the keys of objects and slots, object names, slot order
}

}  // namespace
}  // namespace zytest
