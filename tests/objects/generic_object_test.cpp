// Generic objects: construction with create, parents and in-memory requests, Create, Exists,
// Delete, the parent list, copies, and CzySlotUtil.
#include <string>

#include "contracts/platform/zy_utility.h"
#include "contracts/text/zy_text_lib.h"
#include "tests/objects/value_object_fixture.h"

namespace objtest {
namespace {

// Exercises generic objects against a database file of the test's own, comparing what the objects
// report with what is stored. Each object is built from a user instance or owner, a database path,
// a name, a create flag, parents separated by newlines and a last argument that stays 0 here.
// Where a test needs earlier content, a seed object in its own braces writes it and is destroyed
// before the object under test is built. Changes are then checked through the object, through a
// second object on the same name, or by reading the slot directly.
class GenericObjectTest : public StoreTest {
 protected:
  // Joins the parents with commas, so a list stored as "A\nB" compares as "A,B". The result of
  // GetParents is dropped here, so a test that cares about it makes the call itself.
  std::string Parents(CzyGenericObject& object) {
    CStrList list;
    object.GetParents(list);
    CzyString joined;
    list.GetTextList(joined, ",");
    return joined.Text();
  }
};

TEST_F(GenericObjectTest, CreateRequestMakesTheDatabaseTheObjectAndItsParents) {
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 1, "A\nB", 0);
  EXPECT_TRUE(pump.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 1);
  EXPECT_EQ(pump.ClassId(), 91u);
  EXPECT_EQ(pump.UserInstance(), kUser);
  EXPECT_EQ(Parents(pump), "A,B");
  // The parent list is held in the object's "type" slot, in the newline form it was given.
  EXPECT_EQ(Stored("Pump", "type"), "A\nB");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "the database is closed again";

  CzyGenericObject again(kUser, db_.c_str(), "Pump", 1, "C", 0);
  EXPECT_EQ(Parents(again), "C") << "parents given with a create request replace the list";
}

TEST_F(GenericObjectTest, ExistingObjectWithoutCreateRequestKeepsItsParents) {
  { CzyGenericObject seed(kUser, db_.c_str(), "Pump", 1, "A", 0); }
  // With the create flag at 0 the parents argument "Z" has no effect; the stored "A" stays.
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 0, "Z", 0);
  EXPECT_TRUE(pump.IsValid());
  EXPECT_EQ(Parents(pump), "A");
}

// Covers two kinds of missing: first no database at all, which the constructor must not create as
// a side effect, then a database that lacks this object.
TEST_F(GenericObjectTest, MissingObjectWithoutCreateRequestStaysInvalid) {
  CzyGenericObject missing(kUser, db_.c_str(), "Pump", 0, nullptr, 0);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(zy_store_exists(db_.c_str()), 0);
  { CzyGenericObject seed(kUser, db_.c_str(), "Other", 1, nullptr, 0); }
  CzyGenericObject stillMissing(kUser, db_.c_str(), "Pump", 0, nullptr, 0);
  EXPECT_FALSE(stillMissing.IsValid());
  EXPECT_EQ(stillMissing.Exists(), 0);
}

TEST_F(GenericObjectTest, NullOwnerLeavesTheObjectInvalidAndInert) {
  { CzyGenericObject seed(kUser, db_.c_str(), "Pump", 1, nullptr, 0); }
  // The cast picks the constructor that takes an owner rather than a user instance.
  CzyGenericObject orphan(static_cast<CzyBase*>(nullptr), db_.c_str(), "Pump", 1, "A", 0);
  EXPECT_FALSE(orphan.IsValid());
  char text[64] = "keep";
  CStrList parents;
  EXPECT_EQ(orphan.SetValue("S", "x", 0), 0);
  EXPECT_EQ(orphan.GetValue("S", text), 0);
  EXPECT_EQ(orphan.SetParents("A", 0), 0);
  EXPECT_EQ(orphan.GetParents(parents), 0);
  EXPECT_EQ(orphan.CopyObject("Copy", nullptr), 0);
  EXPECT_EQ(orphan.Delete(), 0);
  // The seed had no parents, so an absent slot shows that neither the create request with "A" nor
  // SetParents wrote to the existing object.
  EXPECT_EQ(Stored("Pump", "type"), "<absent>");
}

TEST_F(GenericObjectTest, OwnerGivesItsUserInstance) {
  CzyGenericObject owner(kUser, db_.c_str(), "Owner", 1, nullptr, 0);
  CzyGenericObject pump(&owner, db_.c_str(), "Pump", 1, nullptr, 0);
  EXPECT_TRUE(pump.IsValid());
  EXPECT_EQ(pump.UserInstance(), kUser);
}

TEST_F(GenericObjectTest, ParentsAreReplacedOrAppended) {
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
  EXPECT_NE(pump.SetParents("A\nB", 0), 0);
  EXPECT_NE(pump.SetParents("C", 1), 0);
  EXPECT_EQ(Parents(pump), "A,B,C");
  // Null empties the list even with the append flag at 1; it does not mean "append nothing".
  EXPECT_NE(pump.SetParents(nullptr, 1), 0);
  CStrList none;
  EXPECT_EQ(pump.GetParents(none), 0) << "null parents empty the list";
}

TEST_F(GenericObjectTest, DeleteMakesTheObjectInvalidAndCountsOnlyOnce) {
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
  // A second object on the same stored entry. Its Delete returns 0 because the entry is gone, yet
  // it still turns invalid.
  CzyGenericObject twin(kUser, db_.c_str(), "Pump", 0, nullptr, 0);
  EXPECT_EQ(pump.Delete(), 1);
  EXPECT_FALSE(pump.IsValid());
  EXPECT_EQ(pump.Exists(), 0);
  EXPECT_EQ(twin.Delete(), 0) << "already gone";
  EXPECT_FALSE(twin.IsValid());
}

TEST_F(GenericObjectTest, DeleteRefusedByTheStoreReportsZeroAndKeepsTheObject) {
  { CzyGenericObject seed(kUser, db_.c_str(), "Pump", 1, nullptr, 0); }
  ASSERT_NE(_zy_ld_31(db_.c_str()), 0) << "open read-only: the store refuses the delete";
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 0, nullptr, 0);
  ASSERT_TRUE(pump.IsValid());
  // A refused delete returns 0 just as a repeated one does; IsValid and Exists tell the two apart.
  EXPECT_EQ(pump.Delete(), 0);
  EXPECT_TRUE(pump.IsValid());
  EXPECT_EQ(pump.Exists(), 1);
}

TEST_F(GenericObjectTest, CopyObjectCopiesWithinTheDatabaseOrIntoAnother) {
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 1, "A", 0);
  pump.SetValue("Price", "10", 0);
  // A null database path copies within the object's own database.
  EXPECT_NE(pump.CopyObject("Pump2", nullptr), 0);
  EXPECT_EQ(Stored("Pump2", "Price"), "10");

  // The target database must exist before the copy, hence the seed; the copy to "missing" below
  // returns 0.
  const std::string other = scratch_.file("other");
  { CzyGenericObject seed(kUser, other.c_str(), "Seed", 1, nullptr, 0); }
  EXPECT_NE(pump.CopyObject("Pump3", other.c_str()), 0);
  CzyGenericObject copied(kUser, other.c_str(), "Pump3", 0, nullptr, 0);
  EXPECT_TRUE(copied.IsValid());
  char text[64] = "";
  EXPECT_EQ(copied.GetValue("Price", text), 1);
  EXPECT_STREQ(text, "10");

  EXPECT_EQ(pump.CopyObject("Pump4", scratch_.file("missing").c_str()), 0);
  EXPECT_EQ(pump.CopyObject("", nullptr), 0);
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);
  EXPECT_EQ(_zy_ld_57(other.c_str()), 0);
}

TEST_F(GenericObjectTest, CreateWorksOnAnOpenDatabaseAndLeavesItOpen) {
  { CzyGenericObject seed(kUser, db_.c_str(), "Seed", 1, nullptr, 0); }
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  CzyGenericObject pump(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
  EXPECT_TRUE(pump.IsValid());
  // Construction leaves the database as it found it: open here, closed in the first test, where it
  // began closed.
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 1);
}

TEST_F(GenericObjectTest, SysGenericObjectIsAGenericObjectOutOfMemoryMode) {
  CzySysGenericObject pump(kUser, db_.c_str(), "Pump", 1, "A");
  EXPECT_TRUE(pump.IsValid());
  EXPECT_EQ(pump.ClassId(), 91u);
  EXPECT_EQ(Parents(pump), "A");
  EXPECT_EQ(pump.Edit(nullptr), 0);
}

TEST_F(GenericObjectTest, SlotUtilRefusesMissingNames) {
  EXPECT_EQ(CzySlotUtil::SetParents(nullptr, "Pump", "A", 0), 0);
  EXPECT_EQ(CzySlotUtil::SetParents(db_.c_str(), "", "A", 0), 0);
  EXPECT_EQ(CzySlotUtil::SetParents(db_.c_str(), "Pump", nullptr, 0), 0);
  EXPECT_EQ(CzySlotUtil::GetParents(nullptr, "Pump"), nullptr);
  EXPECT_EQ(CzySlotUtil::GetParents(db_.c_str(), ""), nullptr);

  { CzyGenericObject seed(kUser, db_.c_str(), "Pump", 1, nullptr, 0); }
  // Null also stands for an empty list, so it does not by itself mean a bad name.
  EXPECT_EQ(CzySlotUtil::GetParents(db_.c_str(), "Pump"), nullptr) << "no parents";
  EXPECT_NE(CzySlotUtil::SetParents(db_.c_str(), "Pump", "X\nY", 0), 0);
  char* text = CzySlotUtil::GetParents(db_.c_str(), "Pump");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "X\nY");
  // The returned text belongs to the caller and is released with the library's own Free, after its
  // last use.
  CzyStringLib::Free(text);
}

}  // namespace
}  // namespace objtest
