// The template object: how its constructors find, validate and create it, the field and
// attribute operations, and the bulk transfer of stored slots.
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/lock_holder.h"
#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

using TemplateObjectTest = TemplateTest;

// The stored "Pump" of db with one field "Flow" whose dictionary is text.
void PutField(const std::string& db, const char* slot, const std::string& text) {
  // The fourth argument 1 lets the object be made where it does not exist yet; the tests that only
  // look pass 0. That is how a scratch file without a "Pump" gets one on the first call, while
  // later calls add their slot to the same object.
  CzyGenericObject object(kUser, db.c_str(), "Pump", 1, "", 0);
  // The text goes in as given, so callers write the stored form themselves: name and value joined
  // by "#@!@#", entries joined by "#$!$#".
  object.SetValue(slot, text.c_str(), 0);
}

TEST_F(TemplateObjectTest, NamedFileIsCreatedOnRequestAndFoundAgain) {
  {
    // The inner block ends this object's life before the store is read back and before a second
    // object looks for "Pump".
    Probe created(kUser, db_.c_str(), "Pump  ", 8000, 0, 1, 0);
    EXPECT_TRUE(created.IsValid());
    EXPECT_STREQ(created.ObjectName(), "Pump") << "trailing blanks are trimmed";
    EXPECT_STREQ(created.SlotName(), "");
    EXPECT_EQ(created.IsIP(), 0);
    EXPECT_EQ(created.CreateObjectSlot("Motor"), 1);
  }
  // A new field is stored with a single entry, its name: "Name", the separator "#@!@#", the type
  // prefix "_$T$_", the type letter C and then the text "Motor".
  EXPECT_EQ(Plain("Pump", "Motor"), "Name#@!@#_$T$_CMotor");

  Probe found(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  EXPECT_TRUE(found.IsValid()) << "the object exists and its first slot reads";
  EXPECT_STREQ(found.SlotName(), "") << "the current slot is empty after construction";
  // The creation argument is 0 here, so an object that is not in the store leaves the template
  // invalid instead of being made.
  Probe missing(kUser, db_.c_str(), "Fan", 8000, 1, 0, 0);
  EXPECT_FALSE(missing.IsValid());
}

// Stored layouts of a template's object, rows in creation order ("" an empty slot), with the
// first name that the object's listing gives and whether the template is valid (its first
// listed slot reads). The listing shows a first chunk under its slot's name and leaves out
// facet holders, later chunks and every name that a later chunk bears.
struct Layout {
  // Names the test case, through ZYTEST_CASE_NAMES at the instantiation.
  const char* name;
  std::vector<std::pair<std::string, std::string>> rows;
  const char* listedFirst;  // null: the listing is empty
  bool valid;
};

class FirstFieldTest : public TemplateTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(FirstFieldTest, IsTheFirstNameOfTheListing) {
  const Layout& layout = GetParam();
  // The rows are stored directly under their raw names, so a layout can hold chunk and facet
  // holder rows in any order. The calls go from the database to the object to its rows, and the
  // last one closes the load before anything reads it.
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  ASSERT_TRUE(_zy_ld_20(db_.c_str(), "Pump", ""));
  for (const auto& [slot, text] : layout.rows) {
    ASSERT_TRUE(_zy_ld_13(db_.c_str(), "Pump", slot.c_str(), text.c_str())) << slot;
  }
  ASSERT_TRUE(_zy_ld_34(db_.c_str()));

  // The table is checked first against the generic object's own listing. A wrong row in the table
  // then stops the test with its own message, instead of looking like a failure of the template.
  CzyGenericObject object(kUser, db_.c_str(), "Pump", 0, "", 0);
  CStrList listed;
  ASSERT_EQ(object.GetSlots(listed, 0, 0), 1);
  if (layout.listedFirst == nullptr) {
    ASSERT_EQ(listed.GetLength(), 0);
  } else {
    ASSERT_GT(listed.GetLength(), 0);
    EXPECT_STREQ(listed.GetTextAt(0), layout.listedFirst) << "the layout is not what it says";
  }
  // The template must come to the same first name by itself. Its validity shows which slot it
  // tried to read, and the slot name must be empty again afterwards even where that read
  // succeeded.
  Probe pump(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  EXPECT_EQ(pump.IsValid() != 0, layout.valid);
  EXPECT_STREQ(pump.SlotName(), "");
}

// Validity hangs on the first listed slot alone: in EmptyFirst the text of Head does not help,
// because Flow comes first and is empty. In LaterChunkFirst the row of chunk 2 is left out, so
// Head is the first name, and it is empty. In MarkerWithoutIndex "a" is no chunk number, so the
// row counts as an ordinary slot under its full name, and its text "x" makes the template valid.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FirstFieldTest,
    ::testing::Values(
        Layout{"PlainFirst", {{"Flow", "Name#@!@#x"}, {"Head", ""}}, "Flow", true},
        Layout{"EmptyFirst", {{"Flow", ""}, {"Head", "Name#@!@#x"}}, "Flow", false},
        Layout{"HolderFirst",
               {{"__$$_SLOT_Flow_FACET__", "Source#@!@#x"}, {"Flow", ""}},
               "Flow",
               false},
        // The base row reads, the first chunk itself does not.
        Layout{
            "FirstChunkFirst", {{"_#SPLIT__Long__#1_", ""}, {"Long", "Name#@!@#x"}}, "Long", true},
        Layout{"LaterChunkFirst", {{"_#SPLIT__Long__#2_", "x"}, {"Head", ""}}, "Head", false},
        Layout{"HoldersChunkFirst",
               {{"_#SPLIT____$$_SLOT_Flow_FACET____#1_", "Source#@!@#x"}, {"Head", ""}},
               "Head",
               false},
        // A first chunk of a slot whose name a later chunk bears: both leave the listing.
        Layout{
            "ChunkOfALaterChunksName",
            {{"_#SPLIT___#SPLIT__Long__#2___#1_", ""}, {"_#SPLIT__Long__#2_", "x"}, {"Head", ""}},
            "Head",
            false},
        Layout{"MarkerWithoutIndex", {{"_#SPLIT__X__#a_", "x"}}, "_#SPLIT__X__#a_", true},
        Layout{"NoSlots", {}, nullptr, false}),
    ZYTEST_CASE_NAMES(name));

TEST_F(TemplateObjectTest, StoreConstructorLooksInTheSystemCacheAndNeverCreates) {
  // This constructor takes no path. Its third argument picks the file, EqTplIP for 1 and EqTplMet
  // for 0, so the test has to put its data under exactly that name in the scratch folder.
  const std::string ip = scratch_.file("EqTplIP");
  PutField(ip, "Flow", "Name#@!@#_$T$_CFlow");
  Probe inchPound(8000, "Pump ", 1, 0);
  EXPECT_TRUE(inchPound.IsValid());
  EXPECT_STREQ(inchPound.FnWithPath(), (scratch_.path() + "\\EqTplIP").c_str());

  Probe metric(8000, "Pump", 0, 0);
  EXPECT_FALSE(metric.IsValid()) << "EqTplMet does not exist";
  // An invalid object alone would not prove that the lookup left the disk as it was, so the file
  // is looked for as well.
  EXPECT_FALSE(zy_store_exists(scratch_.file("EqTplMet").c_str()));
  Probe absent(8000, "Fan", 1, 0);
  EXPECT_FALSE(absent.IsValid());
  // The check passes 0 for creation too; otherwise it would make the very object whose absence it
  // is to show.
  CzyGenericObject check(kUser, ip.c_str(), "Fan", 0, "", 0);
  EXPECT_FALSE(check.IsValid()) << "nothing was created";
}

TEST_F(TemplateObjectTest, TemplateTypes) {
  struct Case {
    unsigned long type;
    int valid;
    int scroll;
  };
  // 7999 and 8009 lie just outside the ends of the valid types tested, 8000 and 8008. Of the valid
  // ones here, only 8003 and 8004 are scroll types.
  for (const Case& c : std::vector<Case>{{7999, 0, 0},
                                         {8000, 1, 0},
                                         {8003, 1, 1},
                                         {8004, 1, 1},
                                         {8008, 1, 0},
                                         {8009, 0, 0},
                                         {8052, 0, 0}}) {
    Probe object(kUser, db_.c_str(), "Pump", c.type, 1, 1, 0);
    EXPECT_EQ(object.IsValidTemplateType(), c.valid) << c.type;
    EXPECT_EQ(object.IsScrollType(), c.scroll) << c.type;
  }
}

TEST_F(TemplateObjectTest, ScrollTypesListTheCurrentFieldsAttributes) {
  // One field with two attributes, Steel and Alloy, each with a single blank as its value.
  PutField(db_, "1001", "Steel#@!@# #$!$#Alloy#@!@# ");
  Probe scroll(kUser, db_.c_str(), "Pump", 8004, 1, 0, 0);
  ASSERT_TRUE(scroll.IsValid());
  // Setting the name only selects the field; its dictionary is read by loadSlot, which must come
  // before the attributes are listed.
  scroll.SetSlotName("1001");
  ASSERT_EQ(scroll.loadSlot(), 1);
  CStrList names;
  // For a scroll type GetSlots gives the attributes of the loaded field, here two, while
  // GetObjectSlots gives the stored fields, here the one named "1001". The second call replaces
  // what the list held, or its length would be 3.
  EXPECT_EQ(scroll.GetSlots(names, 0, 0), 1);
  EXPECT_STREQ(names.GetTextAt(0), "Steel");
  EXPECT_EQ(names.GetLength(), 2);
  EXPECT_EQ(scroll.GetObjectSlots(names, 0, 0), 1);
  EXPECT_EQ(names.GetLength(), 1);
  EXPECT_STREQ(names.GetTextAt(0), "1001");
}

TEST_F(TemplateObjectTest, GetSlotAttributeDropsTheTypePrefixOnly) {
  // Hidden is stored as "_$T$_B1": the five characters of the prefix and the type letter B are
  // dropped, which leaves "1". Plain has no prefix and comes back as it is.
  PutField(db_, "Title", "Hidden#@!@#_$T$_B1#$!$#Plain#@!@#abc#$!$#Empty#@!@#_$T$_");
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  CzyString value;
  EXPECT_EQ(object.GetSlotAttribute("Title", "Hidden", value), 1);
  EXPECT_STREQ(value, "1");
  EXPECT_EQ(object.GetSlotAttribute("Title", "Plain", value), 1);
  EXPECT_STREQ(value, "abc");
  // An attribute that is not found still clears the output, unlike the refused arguments below,
  // which leave it as it was. A caller can't take an unchanged value as the sign of a missing
  // attribute.
  EXPECT_EQ(object.GetSlotAttribute("Title", "Missing", value), 0);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(object.GetSlotAttribute("Nowhere", "Hidden", value), 0);

  char buffer[CzyTemplateObject::kAttributeBufferSize] = "untouched";
  // A null name or one that begins with a line break is refused before the output is touched. Both
  // overloads, string and buffer, have to keep to this, so each pair runs through both.
  for (auto [slot, attribute] : std::vector<std::pair<const char*, const char*>>{
           {nullptr, "Hidden"}, {"Title", nullptr}, {"\nTitle", "Hidden"}, {"Title", "\nX"}}) {
    value = "untouched";
    EXPECT_EQ(object.GetSlotAttribute(slot, attribute, value), 0);
    EXPECT_STREQ(value, "untouched");
    EXPECT_EQ(object.GetSlotAttribute(slot, attribute, buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
  }
  EXPECT_EQ(object.GetSlotAttribute("Title", "Hidden", buffer), 1);
  EXPECT_STREQ(buffer, "1");
  EXPECT_EQ(object.GetSlotAttribute("Title", "Hidden", static_cast<char*>(nullptr)), 0);
}

TEST_F(TemplateObjectTest, AttributeReadsNeverPassTheirBuffer) {
  const std::string huge(20000, 'x');
  PutField(db_, "Flow", "Default#@!@#_$T$_C" + huge);
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  // The buffer is 16 bytes longer than the size the method may fill. The byte just past that size
  // must still be '#' afterwards, and since the value is made of 'x', a write beyond the end can't
  // go unnoticed.
  std::vector<char> buffer(CzyTemplateObject::kAttributeBufferSize + 16, '#');
  EXPECT_EQ(object.GetSlotAttribute("Flow", "Default", buffer.data()), 1);
  const std::string read(buffer.data());
  // The stored value has 20006 characters, "_$T$_C" and 20000 times 'x'. The read stops at 6143 of
  // them, and taking off the prefix and letter leaves 6137.
  EXPECT_EQ(read.size(), 6143u - 6u) << "6143 characters read, prefix and letter dropped";
  EXPECT_EQ(buffer[CzyTemplateObject::kAttributeBufferSize], '#');
}

TEST_F(TemplateObjectTest, SelectionReloadsOnlyForAnotherField) {
  PutField(db_, "Flow", "Units#@!@#_$T$_CGPM");
  PutField(db_, "Head", "Units#@!@#_$T$_CFT");
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  CzyString value;
  // This read makes Flow the current field and loads its dictionary, which the next line then
  // changes in memory only; there is no Commit.
  object.GetSlotAttribute("Flow", "Units", value);
  object.SetValue("Units", "_$T$_CM3/H", 0);
  EXPECT_EQ(object.GetSlotAttribute("FLOW", "Units", value), 1);
  EXPECT_STREQ(value, "M3/H") << "the same field, compared without case, is not reloaded";
  // Naming another field replaces the loaded dictionary. Going back to Flow therefore has to read
  // the store again, which still holds GPM.
  EXPECT_EQ(object.GetSlotAttribute("Head", "Units", value), 1);
  EXPECT_STREQ(value, "FT");
  EXPECT_EQ(object.GetSlotAttribute("Flow", "Units", value), 1);
  EXPECT_STREQ(value, "GPM") << "unsaved changes are dropped with the field";
}

TEST_F(TemplateObjectTest, WholeFieldOperations) {
  for (const char* slot : {"A", "B", "C"}) PutField(db_, slot, "Name#@!@#_$T$_Cx");
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  // One call can delete several fields, their names separated by line breaks; here A and B go and
  // C stays.
  EXPECT_EQ(object.DeleteObjectSlot("A\nB"), 1);
  CStrList names;
  object.GetObjectSlots(names, 0, 0);
  ASSERT_EQ(names.GetLength(), 1);
  EXPECT_STREQ(names.GetTextAt(0), "C");

  // "#@!@#" separates name and value in the stored text, so a field name that holds it could not
  // be told apart from an entry's own separator when read back.
  EXPECT_EQ(object.CreateObjectSlot("Bad#@!@#Name"), 0) << "the dictionary text cannot carry it";
  EXPECT_EQ(object.CreateObjectSlot(nullptr), 0);
  EXPECT_EQ(object.DeleteObjectSlot(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(object.DeleteObjectSlots(), 1);
  EXPECT_EQ(Plain("Pump", "C"), "<absent>");

  // Units exists in memory only. If Clean left it there, Commit would store a Flow field; as the
  // dictionary is empty, no slot appears.
  object.SetValue("Units", "FT", 0);
  object.SetSlotName("Flow");
  EXPECT_EQ(object.Clean(), 1);
  EXPECT_EQ(object.Commit(), 1);
  EXPECT_EQ(Plain("Pump", "Flow"), "<absent>") << "Commit wrote the emptied dictionary";
}

TEST_F(TemplateObjectTest, BulkTransferOfStoredSlots) {
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 1, 0);
  CStrList names;
  CStrList values;
  for (const char* name : {"Size", "Tag", "Note"}) names.Append(name);
  for (const char* value : {"12", "P-1", "a\nb"}) values.Append(value);
  // Names and values belong together by position, so both lists must have the same length.
  EXPECT_EQ(object.UnLoadAllSlotData(names, values, 1), 1);

  CStrList readNames;
  CStrList readValues;
  // The leftover name shows that a load replaces the list instead of adding to it: the names read
  // must equal the three written.
  readNames.Append("stale");
  EXPECT_EQ(object.LoadAllSlotData(readNames, readValues, 0, ZY_SLOT_NONE), 1);
  EXPECT_EQ(readNames, names);
  EXPECT_EQ(readValues, values);
  // With a type given, only slots of that type are returned. Of "12", "P-1" and "a\nb" only the
  // last, with its line break, counts as a list, and its name and value stay paired.
  EXPECT_EQ(object.LoadAllSlotData(readNames, readValues, 0, ZY_SLOT_LIST), 1);
  ASSERT_EQ(readNames.GetLength(), 1) << "other types leave both lists";
  EXPECT_STREQ(readValues.GetTextAt(0), "a\nb");

  // Two values are left for three names. The lengths have to be compared before anything is
  // removed, or the refused call would already have cost the stored slots.
  values.Remove(values.GetAt(2));
  EXPECT_EQ(object.UnLoadAllSlotData(names, values, 1), 0) << "fewer values than names";
  EXPECT_EQ(Plain("Pump", "Note"), "a\nb") << "a refused write deletes nothing";

  // No such object exists in the system cache, so the template is invalid, and the bulk operations
  // must report 0 instead of an empty success.
  Probe invalid(8000, "Nowhere", 1, 0);
  EXPECT_EQ(invalid.LoadAllSlotData(readNames, readValues, 0, ZY_SLOT_NONE), 0);
  EXPECT_EQ(invalid.GetObjectSlots(readNames, 0, 0), 0);
  EXPECT_EQ(invalid.DeleteObjectSlots(), 0);
}

TEST_F(TemplateObjectTest, FileOpenReadOnlyRefusesEveryWrite) {
  PutField(db_, "Flow", "Name#@!@#_$T$_CFlow");
  // The holder keeps the update lock until the test ends, so the object opened below can't get it
  // and has its file for reading only.
  zytest::UpdateLockHolder holder(db_);
  ASSERT_TRUE(holder.holds());
  Probe object(kUser, db_.c_str(), "Pump", 8000, 1, 0, 0);
  // Opening still succeeds and the object is valid. The zeros below therefore come from the
  // missing write access and not from an object that was never found.
  ASSERT_EQ(object.OpenFile(), 1);
  ASSERT_TRUE(object.IsValid());
  EXPECT_EQ(object.CreateObjectSlot("Motor"), 0);
  EXPECT_EQ(object.DeleteObjectSlot("Flow"), 0);
  EXPECT_EQ(object.CreateTemplateInfo(0, 1), 0);
  CStrList names;
  CStrList values;
  names.Append("Flow");
  values.Append("x");
  EXPECT_EQ(object.UnLoadAllSlotData(names, values, 0), 0);
  RawInput raw;
  raw.Add("Title", "Pump");
  raw.Add("Flow", Entry());
  EXPECT_EQ(object.CreateInfoFromRaw(raw.names, raw.entries), 0);
  // The file is closed before the stored text is compared, which shows that none of the refused
  // calls left a partial change behind.
  object.CloseFile(0, 0);
  EXPECT_EQ(Plain("Pump", "Flow"), "Name#@!@#_$T$_CFlow");
}

TEST_F(TemplateObjectTest, CopiesKeepTheFlagAndOwnTheirDictionary) {
  // The flag is 0 on purpose: a default object has 1, so a copy or an assignment that forgot the
  // flag would show.
  Probe object(kUser, db_.c_str(), "Pump", 8000, 0, 1, 0);
  object.SetSlotName("Flow");
  object.SetValue("Units", "M", 0);
  CzyTemplateObject copy(object);
  EXPECT_EQ(copy.IsIP(), 0);
  copy.SetValue("Units", "FT", 0);
  CzyString value;
  // Flow is still the current field, so this reads the unsaved value in memory. With a dictionary
  // shared between the two objects it would be the copy's FT.
  EXPECT_EQ(object.GetSlotAttribute("Flow", "Units", value), 1);
  EXPECT_STREQ(value, "M");
  CzyTemplateObject assigned;
  EXPECT_EQ(assigned.IsIP(), 1);
  assigned = copy;
  EXPECT_EQ(assigned.IsIP(), 0);
}

}  // namespace
}  // namespace templatetest
