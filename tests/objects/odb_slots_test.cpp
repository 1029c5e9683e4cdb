// Slots of one object read and written through a database handle by object and slot name,
// against real database files: the handle's refusals, and that reads never create anything.
#include <string>

#include "tests/objects/value_object_fixture.h"
#include "zybase.h"

namespace objtest {
namespace {

// Each test starts from two stored objects: Base with a slot Maker, and Pump with Base as its
// parent and no Maker of its own. That gap lets a test tell a slot of the object itself from an
// inherited one.
class OdbSlotsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Probe base(db_, "Base");
    ASSERT_EQ(base.SetValue("Maker", "Acme", 0), 1);
    Probe pump(db_, "Pump", 1, "Base");
    ASSERT_TRUE(pump.IsValid());
  }
};

TEST_F(OdbSlotsTest, ReadsAndWritesSlotsByObjectAndSlotNameBeforeAnyOpen) {
  CzyODB db(kUser, db_.c_str(), 0);
  // No Open comes first: a handle built on an existing file serves slot calls at once. The units
  // are kept with the number, which is why the stored text further down reads 3.5, a newline, then
  // gpm.
  ASSERT_EQ(db.SetValue("Pump", "Flow", 3.5, "gpm", 0, 0), 1);
  ASSERT_EQ(db.SetValue("Pump", "Notes", "a", 0, 0), 1);
  ASSERT_EQ(db.SetValue("Pump", "Notes", "b", 1, 0), 1) << "the first int appends";
  double number = 0;
  char units[32] = "";
  ASSERT_EQ(db.GetValue("Pump", "Flow", number, units, 0), 1);
  EXPECT_EQ(number, 3.5);
  EXPECT_STREQ(units, "gpm");
  char text[CzyValueObject::kValueBufferSize] = "";
  ASSERT_EQ(db.GetValue("Pump", "Notes", text, 0), 1);
  EXPECT_STREQ(text, "a\nb");
  // GetValue looks at the object's own slots only, so Maker gives 0 here, while the inheriting
  // read goes on to Base and finds Acme.
  EXPECT_EQ(db.GetValue("Pump", "Maker", text, 0), 0);
  ASSERT_EQ(db.GetValueWithInheritance("Pump", "Maker", text), 1);
  EXPECT_STREQ(text, "Acme");

  ASSERT_EQ(db.AddSlots("Pump", "a\nb"), 1);
  CStrList names;
  ASSERT_EQ(db.GetSlots("Pump", names, 0), 1);
  EXPECT_EQ(Joined(names), "type|Flow|Notes|a|b");
  // Takes a and b out again, so that the load below sees just type, Flow and Notes.
  ASSERT_EQ(db.DeleteSlots("Pump", "a\nb"), 1);

  CStrList values;
  // Value i belongs to name i: type holds the parent Base, Flow holds the number with its units,
  // and Notes holds the two appended lines.
  ASSERT_EQ(db.LoadAllSlots("Pump", names, values, 0, ZY_SLOT_NONE), 1);
  EXPECT_EQ(Joined(values), "Base|3.5\ngpm|a\nb");
  CStrList found;
  // The search goes by value and answers with slot names; the parent is held in the slot type, so
  // Base finds that one.
  ASSERT_EQ(db.FindSlots("Pump", "Base", found, 0), 1);
  EXPECT_EQ(Joined(found), "type");
  CStrList newNames, newValues;
  newNames.Append("Only");
  newValues.Append("one");
  // This call replaces the slots rather than merging them: Flow is not in the new lists and is
  // gone afterwards.
  ASSERT_EQ(db.UnLoadAllSlots("Pump", newNames, newValues, 1), 1);
  EXPECT_EQ(Stored("Pump", "Flow"), "<absent>");
  EXPECT_EQ(Stored("Pump", "Only"), "one");
}

TEST_F(OdbSlotsTest, RefusalsChangeNothing) {
  CzyODB db(kUser, db_.c_str(), 0);
  char text[CzyValueObject::kValueBufferSize] = "";
  EXPECT_EQ(db.GetValue("Missing", "Flow", text, 0), 0);
  EXPECT_EQ(db.SetValue("Missing", "Flow", "1", 0, 0), 0) << "a write never creates the object";
  EXPECT_EQ(db.SetValue("", "Flow", "1", 0, 0), 0);
  EXPECT_EQ(db.SetValue("Pump", "", "1", 0, 0), 0);
  EXPECT_EQ(db.SetValue("Pump", nullptr, "1", 0, 0), 0);
  // AddSlots also takes a CStrList, so the cast settles which overload a null goes to.
  EXPECT_EQ(db.AddSlots("Pump", static_cast<const char*>(nullptr)), 0);
  CStrList none;
  EXPECT_EQ(db.FindSlots("Pump", "", none, 0), 0);
  // The file is opened in the store for the lookup, so that the 0 for Missing speaks of the object
  // and not of a closed file.
  EXPECT_EQ(_zy_ld_32(db_.c_str()), 1);
  EXPECT_EQ(_zy_ld_27(db_.c_str(), "Missing"), 0);
  _zy_ld_33(db_.c_str());

  ASSERT_NE(db.Open(1), 0);
  EXPECT_EQ(db.SetValue("Pump", "Flow", "1", 0, 0), 0) << "a read-only handle refuses writes";
  CStrList names, values;
  EXPECT_EQ(db.UnLoadAllSlots("Pump", names, values, 1), 0);
  EXPECT_EQ(db.GetValueWithInheritance("Pump", "Maker", text), 1) << "and still reads";
  db.Close(0);
  EXPECT_EQ(Stored("Pump", "Flow"), "<absent>");

  CzyODB missing(kUser, (db_ + "_none").c_str(), 0);
  EXPECT_EQ(missing.GetValue("Pump", "Flow", text, 0), 0);
}

TEST_F(OdbSlotsTest, AnObjectInMemoryExchangesItsContentAsThreeLists) {
  CzyGenericObjectInMemory memory(kUser, db_.c_str());
  EXPECT_EQ(memory.IsValid(), 1);
  EXPECT_EQ(memory.Exists(), 1);
  EXPECT_EQ(memory.ClassId(), 93u);
  EXPECT_STREQ(memory.ObjectName(), "Generic Object in Memory");

  CStrList names, values, facets;
  names.Append("Flow");
  values.Append("120");
  // The three lists run in parallel, so this entry belongs to Flow. GetFacet below reads its Rated
  // facet back as the number 180.
  facets.Append("Rated#@!@#_$_F_TYPE__N180");
  EXPECT_EQ(memory.SaveData(2, names, values, facets, nullptr), 0) << "only kind 1";
  ASSERT_EQ(memory.SaveData(1, names, values, facets, nullptr), 1);
  double rated = 0;
  ASSERT_EQ(memory.GetFacet("Flow", "Rated", rated, nullptr), 1);
  EXPECT_EQ(rated, 180);

  unsigned long kind = 0;
  CStrList outNames, outValues, outFacets;
  ASSERT_EQ(memory.GetData(kind, outNames, outValues, outFacets, nullptr), 1);
  EXPECT_EQ(kind, 1u);
  EXPECT_EQ(Joined(outNames), "Flow");
  EXPECT_EQ(Joined(outValues), "120");
  EXPECT_EQ(Joined(outFacets), "Rated#@!@#_$_F_TYPE__N180");
  EXPECT_EQ(_zy_ld_27(db_.c_str(), "Generic Object in Memory"), 0) << "nothing reached the store";

  // A stored object takes the content over through the same exchange.
  Probe pump(db_, "Pump", 0);
  ASSERT_EQ(pump.SaveData(1, outNames, outValues, outFacets, nullptr), 1);
  EXPECT_EQ(Stored("Pump", "Flow"), "120");
  // Facets sit in a slot of their own, named after the slot they describe, with the text exactly
  // as it was exchanged.
  EXPECT_EQ(Stored("Pump", "__$$_SLOT_Flow_FACET__"), "Rated#@!@#_$_F_TYPE__N180");

  // Deleting drops the content and makes the object invalid, so a later GetData answers 0.
  ASSERT_EQ(memory.Delete(), 1);
  EXPECT_EQ(memory.IsValid(), 0);
  EXPECT_EQ(memory.GetData(kind, outNames, outValues, outFacets, nullptr), 0);
}

}  // namespace
}  // namespace objtest
