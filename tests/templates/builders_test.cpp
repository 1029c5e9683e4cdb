// Building templates from raw entries: the parser's fields, the cross reference, the three
// builder families with their header names and fixed attributes, and what a failed build
// leaves behind.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/lock_holder.h"
#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

using BuildersTest = TemplateTest;

// A cost-API input: the header entries, a field with every kind of line, a refused entry of
// fifteen lines and the two remarks and the structure tag.
void CostApiInput(RawInput& raw) {
  raw.Add("Title", "Centrifugal pump");
  raw.Add("Item2", Entry());
  raw.Add("Remarks", Entry());
  raw.Add("Item reference number 1", Entry());
  // An empty Min line and a note block of three lines, the middle one empty; the number 3 on the
  // notes line becomes the pointer the notes are stored under.
  raw.Add("Flow",
          Entry({{kUnits, "USD/CY"}, {kMin, ""}, {kNotes, "3"}}, {"__#NOTE#__First", "", "Third"}));
  raw.Add("Head", Entry({{kUnits, "KG"}, {kNotes, "0"}}));
  std::string fifteen = Entry();
  // Cutting at the last newline drops the sixteenth line, which leaves the entry one line short of
  // what the parser takes.
  fifteen.resize(fifteen.rfind('\n'));
  raw.Add("Broken", fifteen);
  raw.Add("CpRemarks1", Entry());
  raw.Add("STRUCTURE TAG", Entry());
}

TEST_F(BuildersTest, CostApiTemplateFromRawEntries) {
  auto pump = Open(8000);
  RawInput raw;
  CostApiInput(raw);
  // The build still succeeds with the refused entry Broken in its input: such an entry is skipped
  // and fails nothing.
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  EXPECT_FALSE(raw.names.IsMember("Title")) << "the title entry leaves the caller's lists";
  EXPECT_EQ(raw.names.GetLength(), raw.entries.GetLength());

  EXPECT_EQ(Stored("Title", "Title"), "_$T$_CCentrifugal pump");
  EXPECT_EQ(Stored("Title", "Hidden"), "_$T$_B1");
  struct Expected {
    const char* slot;
    const char* attribute;
    const char* value;
  };
  // Input and storage meet here row by row: the empty Min line and the notes number 0 store
  // nothing, USD/CY sets Currency Unit while KG does not, and header names such as Item2 get no
  // field. The __zy__ rows were not in the input, so the builder adds them itself.
  for (const Expected& e : std::vector<Expected>{
           {"Flow", "Length", "_$T$_N10"},
           {"Flow", "Units", "_$T$_CUSD/CY"},
           {"Flow", "Currency Unit", "_$T$_B1"},
           {"Flow", "Card Number", "_$T$_C3"},
           {"Flow", "Min", "<absent>"},
           {"Flow", "Max", "_$T$_D100"},
           {"Flow", "New Number", "_$T$_N1300"},
           {"Flow", "Scroll Pointer", "<absent>"},
           {"Flow", "Notes Pointer", "_$T$_N3"},
           {"Head", "Units", "_$T$_CKG"},
           {"Head", "Currency Unit", "<absent>"},
           {"Head", "Notes Pointer", "<absent>"},
           {"Broken", "Length", "<absent>"},
           {"Item2", "Length", "<absent>"},
           {"Remarks", "Length", "<absent>"},
           {"Item reference number 1", "Length", "<absent>"},
           {"CpRemarks1", "Display Name", "_$T$_CRemarks 1"},
           {"STRUCTURE TAG", "Hide Flag", "_$T$_N34"},
           {"__zy__REFERENCE_NUMBER", "Card Pos", "_$T$_N2"},
           {"__zy__REFERENCE_NUMBER", "Row Num", "_$T$_N1"},
           {"__zy__REFERENCE_NUMBER", "Display Name", "_$T$_CItem Reference Number"},
           {"__zy__REFERENCE_NUMBER", "Hidden", "<absent>"},
           {"__zy__INTERNAL_NUMBER", "Card Pos", "_$T$_N45"},
           {"__zy__INTERNAL_NUMBER", "Hidden", "_$T$_B1"},
           {"__zy__ORDER_NUMBER", "Card Pos", "_$T$_N71"},
           {"__zy__ORDER_NUMBER", "Read Only", "_$T$_B1"},
       }) {
    EXPECT_EQ(Stored(e.slot, e.attribute), e.value) << e.slot << " / " << e.attribute;
  }
  CzyString notes;
  EXPECT_EQ(pump->GetNotesByPointer(3, notes), 1);
  EXPECT_STREQ(notes, "First\n\nThird");
  // The slot's notes are found through its Notes Pointer: Flow has 3 and gives the text just read,
  // Head has none and gives 0.
  EXPECT_EQ(pump->GetSlotNotes("Flow", notes), 1);
  EXPECT_STREQ(notes, "First\n\nThird");
  EXPECT_EQ(pump->GetSlotNotes("Head", notes), 0);
}

TEST_F(BuildersTest, HeaderOnlyInputStillGetsTitleAndFixedFields) {
  RawInput raw;
  raw.Add("Title", "Pump");
  raw.Add("Item2", Entry());
  raw.Add("Remarks", Entry());
  auto pump = Open(8000);
  // The result 0 goes with stored data here: no field among the entries makes it 0, yet the title
  // and the fixed fields are written. FieldTooLongToStoreFailsTheWholeBuild shows the other 0,
  // which leaves nothing.
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 0);
  EXPECT_EQ(Stored("Title", "Title"), "_$T$_CPump");
  EXPECT_EQ(Stored("__zy__ORDER_NUMBER", "Slot Type"), "_$T$_N5");

  RawInput library;
  library.Add("Flow", Entry());
  auto wrb = Open(8052, "wrb LIBRARY");
  EXPECT_EQ(wrb->CreateInfoFromRaw(library.names, library.entries), 1);
  EXPECT_EQ(Stored("Flow", "Length", "wrb LIBRARY"), "_$T$_N10");
  EXPECT_EQ(Stored("__zy__ORDER_NUMBER", "Slot Type", "wrb LIBRARY"), "<absent>");
}

TEST_F(BuildersTest, TypesWithoutFieldsOrWithoutBuilder) {
  struct Case {
    unsigned long type;
    int result;
  };
  // Each type gets an object of its own, T8001 and so on, so that the title stored for one cannot
  // satisfy the check for the next. All four store the title and no Flow field; only the result
  // differs.
  for (const Case& c : std::vector<Case>{{8001, 1}, {8002, 1}, {8005, 0}, {8099, 0}}) {
    const std::string name = "T" + std::to_string(c.type);
    RawInput raw;
    raw.Add("Title", "Form");
    raw.Add("Flow", Entry());
    auto form = Open(c.type, name.c_str());
    EXPECT_EQ(form->CreateInfoFromRaw(raw.names, raw.entries), c.result) << c.type;
    EXPECT_EQ(Stored("Title", "Title", name.c_str()), "_$T$_CForm") << c.type;
    EXPECT_EQ(Stored("Flow", "Length", name.c_str()), "<absent>") << c.type;
  }
}

TEST_F(BuildersTest, BulkNamesGiveDisplayNamesAndHiddenFields) {
  RawInput raw;
  raw.Add("Item6", Entry());
  raw.Add("[2] Diameter", Entry());
  raw.Add("[3] Refused", "too\nshort");
  raw.Add("Dynamic ScrollLoc - Pump", Entry());
  raw.Add("Dynamic Scroll Loc -Pump", Entry());
  auto bulk = Open(8020);
  EXPECT_EQ(bulk->CreateInfoFromRaw(raw.names, raw.entries), 1);
  EXPECT_EQ(Stored("Item6", "Length"), "<absent>");
  EXPECT_EQ(Stored("[2] Diameter", "Display Name"), "_$T$_CDiameter");
  EXPECT_EQ(Plain("Pump", "[3] Refused"), "<absent>") << "a refused entry stores nothing";
  // The two names differ just in their spaces, and that decides: the first gets Hidden 1 and Save
  // 0, the second gets no Hidden attribute.
  EXPECT_EQ(Stored("Dynamic ScrollLoc - Pump", "Hidden"), "_$T$_B1");
  EXPECT_EQ(Stored("Dynamic ScrollLoc - Pump", "Save"), "_$T$_B0");
  EXPECT_EQ(Stored("Dynamic Scroll Loc -Pump", "Hidden"), "<absent>");
  EXPECT_EQ(Stored("__zy__ORDER_NUMBER", "Slot Type"), "<absent>") << "bulk has no fixed fields";
}

TEST_F(BuildersTest, UnitGroupsNumberTheirFields) {
  RawInput raw;
  raw.Add("Before", Entry());
  for (int group = 0; group < 7; ++group) {
    const std::string marker = "New unit name for group " + std::to_string(group);
    // The third marker is refused and still opens its group.
    raw.Add(marker, group == 2 ? "refused" : Entry());
    raw.Add("Field " + std::to_string(group), Entry());
  }
  auto units = Open(8102);
  EXPECT_EQ(units->CreateInfoFromRaw(raw.names, raw.entries), 1);
  // A field ahead of the first marker gets type 6 and card 0, so the card number counts the
  // markers passed so far.
  EXPECT_EQ(Stored("Before", "Unit Type ID"), "_$T$_N6");
  EXPECT_EQ(Stored("Before", "Card Number"), "_$T$_N0");
  // The type ids are not consecutive: group 4 has 11 and group 5 goes on at 48, so Field 5 ends
  // with type 48 and card 6.
  const std::vector<int> groups = {7, 8, 9, 10, 11, 48, 49};
  for (int group = 0; group < 7; ++group) {
    const std::string field = "Field " + std::to_string(group);
    EXPECT_EQ(Stored(field, "Unit Type ID"), "_$T$_N" + std::to_string(groups[group])) << field;
    EXPECT_EQ(Stored(field, "Card Number"), "_$T$_N" + std::to_string(group + 1)) << field;
  }
  EXPECT_EQ(Plain("Pump", "New unit name for group 2"), "<absent>");

  // With type 8100 a marker in capitals is still recognised, and the marker's own field falls into
  // the group it opens, as card 1; no type id is stored.
  RawInput single;
  single.Add("NEW UNIT NAME FOR x", Entry());
  auto plain = Open(8100, "Plain");
  EXPECT_EQ(plain->CreateInfoFromRaw(single.names, single.entries), 1);
  EXPECT_EQ(Stored("NEW UNIT NAME FOR x", "Card Number", "Plain"), "_$T$_N1");
  EXPECT_EQ(Stored("NEW UNIT NAME FOR x", "Unit Type ID", "Plain"), "<absent>");
}

TEST_F(BuildersTest, CrossReferenceRenamesFields) {
  // The cross reference is keyed by the new number less 250000, so 250007 finds entry 7. A number
  // up to 250000, such as 1200, is not looked up.
  MakeCrossReference({{7, {"Capacity", "Pump capacity"}}, {8, {"UmNewUnitName", "ignored"}}});
  auto pump = Open(8000);
  // Slots made beforehand force the numbering: UmNewUnitName and its [2] form are taken, so
  // Gallons becomes [3] UmNewUnitName. Capacity exists too, but Flow is stored in that slot all
  // the same.
  for (const char* slot : {"UmNewUnitName", "[2] UmNewUnitName", "Capacity"}) {
    pump->CreateObjectSlot(slot);
  }
  RawInput raw;
  raw.Add("Flow", Entry({{kNewNumber, "250007"}}));
  raw.Add("Gallons", Entry({{kNewNumber, "250008"}}));
  raw.Add("[3] Rate", Entry({{kNewNumber, "250007"}}));
  raw.Add("Unknown", Entry({{kNewNumber, "250099"}}));
  raw.Add("Low", Entry({{kNewNumber, "1200"}}));
  // Another process holds it for update: it is read read-only.
  zytest::UpdateLockHolder holder(scratch_.file("NewCrossRef"));
  ASSERT_TRUE(holder.holds());
  testing::internal::CaptureStdout();
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Could not cross reference number # 99\n") << "nothing for numbers up to 250000";
  EXPECT_TRUE(messages_.messages().empty());

  EXPECT_EQ(Stored("Capacity", "Display Name"), "Pump capacity") << "plain text, no prefix";
  EXPECT_EQ(Stored("Capacity", "New Number"), "_$T$_N250007");
  EXPECT_EQ(Plain("Pump", "Flow"), "<absent>");
  // For UmNewUnitName the display name is the entry's own name, not the text in the cross
  // reference.
  EXPECT_EQ(Stored("[3] UmNewUnitName", "Display Name"), "Gallons");
  EXPECT_EQ(Stored("[3] Capacity", "Display Name"), "Pump capacity");
  EXPECT_EQ(Stored("Unknown", "Length"), "_$T$_N10");
  EXPECT_EQ(Stored("Low", "Length"), "_$T$_N10");
}

// An entry without a name is parsed like any other; only a field that still has no name
// afterwards is not committed, and that fails nothing.
TEST_F(BuildersTest, EntryWithoutNameIsParsedAndStoredOnceItHasOne) {
  MakeCrossReference({{7, {"Capacity", "Pump capacity"}}});
  RawInput raw;
  // 250007 finds Capacity in the cross reference and so gets a name; 1200 in the next entry is not
  // looked up and stays without one.
  raw.Add("", Entry({{kNewNumber, "250007"}}));
  raw.Add("", Entry({{kNotes, "9"}, {kNewNumber, "1200"}}, {"__#NOTE#__Kept"}));
  auto pump = Open(8000);
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  EXPECT_EQ(Stored("Capacity", "Display Name"), "Pump capacity");
  EXPECT_EQ(Stored("Capacity", "Length"), "_$T$_N10");
  CzyString notes;
  EXPECT_EQ(pump->GetNotesByPointer(9, notes), 1) << "the unnamed entry's notes are stored";
  EXPECT_STREQ(notes, "Kept");
  CStrList slots;
  ASSERT_EQ(pump->GetObjectSlots(slots, 0, 0), 1);
  EXPECT_EQ(slots.GetLength(), 4) << "Capacity and the three fixed fields";

  RawInput unnamed;
  unnamed.Add("", Entry());
  auto bulk = Open(8020, "Bulk");
  EXPECT_EQ(bulk->CreateInfoFromRaw(unnamed.names, unnamed.entries), 1);
}

TEST_F(BuildersTest, MissingCrossReferenceIsReportedForEachEntry) {
  auto pump = Open(8000);
  RawInput raw;
  raw.Add("Flow", Entry({{kNewNumber, "250007"}}));
  raw.Add("Head", Entry());
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  // Both entries report, though the default number in Head needs no lookup: the message does not
  // depend on the number.
  EXPECT_EQ(messages_.messages(),
            std::vector<std::string>(2, "Could not instantiate New Name cross reference object!"));
  EXPECT_EQ(Stored("Flow", "Length"), "_$T$_N10") << "the entry keeps its name";
}

TEST_F(BuildersTest, InvalidTemplateBuildsNothing) {
  Probe absent(8000, "Nowhere", 1, 0);
  RawInput raw;
  raw.Add("Title", "Pump");
  raw.Add("Flow", Entry());
  EXPECT_EQ(absent.CreateInfoFromRaw(raw.names, raw.entries), 0);
  // An invalid template leaves the title in the caller's lists, whereas a valid one takes it out.
  EXPECT_TRUE(raw.names.IsMember("Title"));
  EXPECT_EQ(absent.CreateTemplateInfo(0, 1), 0);

  auto pump = Open(8000);
  EXPECT_EQ(pump->CreateTemplateInfo(8100, 0), 1);
  EXPECT_EQ(Plain("Pump", "Class"), "8000");
  EXPECT_EQ(Plain("Pump", "Unit Type"), "0");
}

TEST_F(BuildersTest, FieldTooLongToStoreFailsTheWholeBuild) {
  RawInput raw;
  raw.Add("Title", "Pump");
  raw.Add("Flow", Entry({{kScroll, "12"}}), {{"A", "1"}});
  // The pair fits a dictionary; the dictionary with it does not fit a slot.
  raw.Add("Huge", Entry({{9, std::string(155990, 'x')}}));
  auto pump = Open(8000);
  EXPECT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 0);
  // Title and Flow come before the entry that fails and are undone with it, so one failed store
  // takes back the earlier ones.
  for (const char* slot : {"Title", "Flow", "Huge", "__zy__ORDER_NUMBER"}) {
    EXPECT_EQ(Plain("Pump", slot), "<absent>") << slot;
  }
  // The pick list lives in an object of its own, named from the scroll number 12, and is undone as
  // well.
  EXPECT_EQ(StoreTest::Stored("S-12", "A"), "<absent>");
}

TEST_F(BuildersTest, KilledBuildLeavesTheFileAsItWas) {
  {
    auto pump = Open(8000);
    pump->CreateObjectSlot("Kept");
  }
  // The child dies on the third entry's cross-reference message, in the middle of the build.
  const int code = zytest::RunInChild([this] {
    int seen = 0;
    zy_set_message_sink(
        [](const char*, void* count) {
          // _exit ends the child at once, without destructors or exit handlers, so no clean-up
          // code of the process can undo the half-done build; what remains is up to the store.
          if (++*static_cast<int*>(count) == 3) _exit(7);
        },
        &seen);
    auto pump = Open(8000);
    RawInput raw;
    raw.Add("Title", "Pump");
    for (int i = 0; i < 5; ++i) raw.Add("F" + std::to_string(i), Entry({{kScroll, "12"}}));
    pump->CreateInfoFromRaw(raw.names, raw.entries);
    return 0;
  });
  // Code 7 comes from the sink; a build that ran to its end would give 0, and the checks below
  // would then say nothing about a kill.
  ASSERT_EQ(code, 7);
  EXPECT_EQ(Plain("Pump", "Kept"), "Name#@!@#_$T$_CKept");
  // F0 and F1 were passed before the third message, so these are slots a half-done build could
  // have left.
  for (const char* slot : {"Title", "F0", "F1"}) {
    EXPECT_EQ(Plain("Pump", slot), "<absent>") << slot;
  }
  CzyGenericObject list(kUser, db_.c_str(), "S-12", 0, "", 0);
  EXPECT_FALSE(list.IsValid()) << "the pick list went with the build";
}

}  // namespace
}  // namespace templatetest
