// Pick lists, second-level lists and notes: how raw input stores them, how the stored names
// carry positions and second-level numbers, and how the readers give them back.
#include <string>
#include <vector>

#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

using ScrollTest = TemplateTest;

// Pairs each name with its data word, which carries the number of its second-level list. The word
// is reset on every turn, so a number cannot carry over from the item before.
std::vector<std::pair<std::string, std::uint64_t>> Items(const CStrList& names) {
  std::vector<std::pair<std::string, std::uint64_t>> items;
  for (int i = 0; i < names.GetLength(); ++i) {
    std::uint64_t data = 0;
    const char* text = names.GetTextAt(i, &data);
    items.emplace_back(text, data);
  }
  return items;
}

std::vector<std::string> Texts(const CStrList& list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetLength(); ++i) texts.emplace_back(list.GetTextAt(i));
  return texts;
}

// Two fields sharing scroll number 5 (the second brings other picks), a list shown but not
// stored, and a field whose pick list address is zero.
void MaterialInput(RawInput& raw) {
  // Pointer 12 names the list object S-12. RawInput puts 1001 on the data word of "Carbon" only,
  // so the number of a second-level list travels with its first item.
  raw.Add("Material", Entry({{kScroll, "12"}}),
          {{"__$_SCROLL_NUM_$__", "5"},
           {"1_POS#Steel", "ST", {"Carbon", "Stainless"}, 1001},
           {"__$BLANK_1", "0"},
           {"Alloy", "AL", {"Bronze"}, 1005}});
  raw.Add("Casing", Entry({{kScroll, "13"}}), {{"__$_SCROLL_NUM_$__", "5"}, {"Other", "x"}});
  // Pointer -999 marks the list that is shown but not stored. The value of "__$NOEDIT$__" comes
  // back as the field's default text, and the field is then not editable.
  raw.Add("Grade", Entry({{kScroll, "-999"}}), {{"A", "1"}, {"__$NOEDIT$__", "Select"}});
  raw.Add("Finish", Entry({{kScroll, "14"}}));
}

TEST_F(ScrollTest, PickListsAreStoredOncePerScrollNumberAndReadBack) {
  // The template is built in EqTplIP itself because second-level lists are looked up there, in the
  // folder set up by the fixture, and not in the file of the template that asks.
  const std::string store = scratch_.file("EqTplIP");
  Probe pump(kUser, store.c_str(), "Pump", 8000, 1, 1, 0);
  RawInput raw;
  MaterialInput(raw);
  ASSERT_EQ(pump.CreateInfoFromRaw(raw.names, raw.entries), 1);

  CStrList names;
  CStrList values;
  EXPECT_EQ(pump.GetSlotScrollLists("Material", names, values), 1);
  using Item = std::pair<std::string, std::uint64_t>;
  // The position prefix is gone, "__$BLANK_1" reads as a single blank, and the scroll number entry
  // is not returned as a pick.
  EXPECT_EQ(Items(names), (std::vector<Item>{{"Steel", 1001}, {" ", 0}, {"Alloy", 1005}}));
  EXPECT_EQ(Texts(values), (std::vector<std::string>{"ST", "0", "AL"}));
  // The argument is an index into names, so this must run before names is reused below. Index 1
  // has data 0, and index 3 is past the last of the three picks.
  EXPECT_EQ(pump.HasSubScroll(0, names), 1);
  EXPECT_EQ(pump.HasSubScroll(1, names), 0);
  EXPECT_EQ(pump.HasSubScroll(3, names), 0);

  EXPECT_EQ(pump.GetSubScrollListsByNumber(1001, names), 1);
  EXPECT_EQ(Texts(names), (std::vector<std::string>{"Carbon", "Stainless"}));
  EXPECT_EQ(pump.GetSubScrollListsByNumber(1002, names), 0);
  EXPECT_EQ(names.GetLength(), 0) << "a number that is not stored empties the list";

  EXPECT_EQ(StoreTest::Stored("Scroll Numbers", "5"), "<absent>") << "the lists are in the file";
  CzyGenericObject numbers(kUser, store.c_str(), "Scroll Numbers", 0, "", 0);
  char text[CzyValueObject::kValueBufferSize] = "";
  EXPECT_EQ(numbers.GetValue("5", text), 1);
  // The first field to use number 5 keeps it: Casing comes later with pointer 13, yet the entry
  // still names S-12.
  EXPECT_STREQ(text, "S-12");
  EXPECT_EQ(pump.GetScrollListsByPointer(13, names, values), 1);
  EXPECT_EQ(names.GetLength(), 0) << "the second field with scroll number 5 stores no picks";

  CzyString value;
  EXPECT_EQ(pump.GetSlotAttribute("Casing", "Scroll Pointer", value), 1);
  EXPECT_STREQ(value, "13");
  EXPECT_EQ(pump.GetSlotAttribute("Grade", "Scroll Pointer", value), 0);
  for (auto [attribute, expected] : std::vector<std::pair<const char*, const char*>>{
           {"Control", "Scroll List"}, {"Def Text", "Select"}, {"Editable", "0"}}) {
    EXPECT_EQ(pump.GetSlotAttribute("Grade", attribute, value), 1) << attribute;
    EXPECT_STREQ(value, expected) << attribute;
  }
  // The pointer -999 was not stored under its digits either: there is no list 999.
  EXPECT_EQ(pump.GetScrollListsByPointer(999, names, values), 0);
  EXPECT_EQ(pump.GetSlotScrollLists("Finish", names, values), 1) << "an empty list is stored";
  EXPECT_EQ(names.GetLength(), 0);
}

TEST_F(ScrollTest, SecondLevelListsComeFromTheTemplateStoreWhateverTheFile) {
  auto pump = Open(8000);
  RawInput raw;
  MaterialInput(raw);
  ASSERT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  CStrList names;
  EXPECT_EQ(pump->GetSubScrollListsByNumber(1001, names), 0) << "EqTplIP does not exist";

  Probe store(kUser, scratch_.file("EqTplIP").c_str(), "Other", 8000, 1, 1, 0);
  RawInput other;
  // Number 1001 is used again with a different text, so the result shows which file was read.
  other.Add("Kind", Entry({{kScroll, "2"}}), {{"K", "k", {"From the store"}, 1001}});
  ASSERT_EQ(store.CreateInfoFromRaw(other.names, other.entries), 1);
  EXPECT_EQ(pump->GetSubScrollListsByNumber(1001, names), 1);
  EXPECT_EQ(Texts(names), std::vector<std::string>{"From the store"});
  // The fifth argument chooses the store: with 0 the lookup goes to EqTplMet and does not fall
  // back to the EqTplIP list that was just found.
  Probe metric(kUser, db_.c_str(), "Pump", 8000, 0, 0, 0);
  EXPECT_EQ(metric.GetSubScrollListsByNumber(1001, names), 0) << "EqTplMet does not exist";
}

TEST_F(ScrollTest, StoredNamesReadBack) {
  // In the first case the position 2 is dropped, 1005 between the two markers becomes the data
  // word, and the trailing blanks do not come back. A form that lacks its digits or its end marker
  // is kept whole as the name, with data 0.
  const std::vector<std::pair<std::string, std::pair<std::string, std::uint64_t>>> cases = {
      {"2_POS#__#SUB#__1005__#NUM#__Alloy  ", {"Alloy", 1005}},
      {"__#SUB#__1000__#NUM#__Low", {"Low", 1000}},
      {"3_POS#Steel", {"Steel", 0}},
      {"_POS#Kept", {"_POS#Kept", 0}},
      {"__$BLANK_7", {" ", 0}},
      {"__$BLANK_", {"__$BLANK_", 0}},
      {"__#SUB#__12 no end", {"__#SUB#__12 no end", 0}},
  };
  {
    // Written straight into S-20, without a build, so that incomplete names can be stored too.
    CzyGenericObject list(kUser, db_.c_str(), "S-20", 1, "", 0);
    for (const auto& c : cases) list.SetValue(c.first.c_str(), "v", 0);
  }
  auto pump = Open(8000);
  CStrList names;
  CStrList values;
  ASSERT_EQ(pump->GetScrollListsByPointer(20, names, values), 1);
  // Must stop the test on a mismatch, since the loop below indexes the result by case. It also
  // expects the picks in the order they were written.
  ASSERT_EQ(names.GetLength(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Items(names)[i], cases[i].second) << cases[i].first;
  }
  EXPECT_EQ(pump->HasSubScroll(0, names), 1);
  EXPECT_EQ(pump->HasSubScroll(1, names), 0) << "1000 is not a second-level number";

  // A pointer of zero or less is refused before the lists are touched, so the added item must
  // survive both calls.
  names.Append("untouched");
  EXPECT_EQ(pump->GetScrollListsByPointer(0, names, values), 0);
  EXPECT_EQ(pump->GetScrollListsByPointer(-3, names, values), 0);
  EXPECT_STREQ(names.GetTextAt(names.GetLength() - 1), "untouched");
}

TEST_F(ScrollTest, PointerTextsNameTheirLists) {
  auto pump = Open(8000);
  RawInput raw;
  raw.Add("Kind", Entry(), {{"A", "1"}});
  // The "_$T$_N" prefix is cut off before the object name is formed, which gives S-12.
  EXPECT_EQ(pump->CreateScrollInfo("_$T$_N12", 0, raw.names, raw.entries), 1);
  EXPECT_EQ(StoreTest::Stored("S-12", "A"), "1");
  // The longest pointer text accepted: 125 digits and "S-" make a name of 127 characters. One more
  // digit is refused.
  const std::string longest(125, '7');
  EXPECT_EQ(pump->CreateScrollInfo(longest.c_str(), 0, raw.names, raw.entries), 1);
  EXPECT_EQ(StoreTest::Stored(("S-" + longest).c_str(), "A"), "1");
  EXPECT_EQ(pump->CreateScrollInfo((longest + "7").c_str(), 0, raw.names, raw.entries), 0);
  EXPECT_EQ(pump->CreateScrollInfo("", 0, raw.names, raw.entries), 0);
  EXPECT_EQ(pump->CreateScrollInfo(nullptr, 0, raw.names, raw.entries), 0);
  EXPECT_EQ(pump->CreateScrollInfo("30", 7, raw.names, raw.entries), 1)
      << "an index past the input has no picks";
}

TEST_F(ScrollTest, SecondLevelListWithoutNumberEndsTheList) {
  auto pump = Open(8000);
  RawInput raw;
  // B has a second-level list whose number is 0. Storing stops there, so the valid pick C is lost
  // as well, while the build still returns 1.
  raw.Add("Kind", Entry({{kScroll, "4"}}), {{"A", "1"}, {"B", "2", {"b1"}, 0}, {"C", "3"}});
  ASSERT_EQ(pump->CreateInfoFromRaw(raw.names, raw.entries), 1);
  CStrList names;
  CStrList values;
  EXPECT_EQ(pump->GetScrollListsByPointer(4, names, values), 1);
  EXPECT_EQ(Texts(names), std::vector<std::string>{"A"});
}

TEST_F(ScrollTest, NotesNeedTheirMarker) {
  auto pump = Open(8000);
  CStrList lines;
  // The second argument of CreateNoteInfo is the index of the first note line, here 2, so "0" and
  // "1" are skipped. The marker is removed and the empty line in the middle is kept.
  lines.AddTextList("0\n1\n__#NOTE#__First\n\nThird", '\n');
  EXPECT_EQ(pump->CreateNoteInfo("_$T$_N7", 2, lines), 1);
  CStrList unmarked;
  unmarked.AddTextList("0\n1\nFirst", '\n');
  EXPECT_EQ(pump->CreateNoteInfo("8", 2, unmarked), 1);
  EXPECT_EQ(pump->CreateNoteInfo("", 2, lines), 0);

  CzyString notes = "untouched";
  EXPECT_EQ(pump->GetNotesByPointer(0, notes), 0);
  EXPECT_STREQ(notes, "untouched");
  EXPECT_EQ(pump->GetNotesByPointer(7, notes), 1);
  EXPECT_STREQ(notes, "First\n\nThird");
  EXPECT_EQ(pump->GetNotesByPointer(8, notes), 0) << "nothing was stored without the marker";
  // Unlike pointer 0, which leaves the text alone, a valid pointer without stored notes empties
  // it.
  EXPECT_STREQ(notes, "");
  EXPECT_EQ(pump->GetSlotNotes("\nFlow", notes), 0);
  EXPECT_EQ(pump->GetSlotNotes(nullptr, notes), 0);
}

// Note lines that a typed read would take for a number with units, a list or a long value.
TEST_F(ScrollTest, NoteLinesReadBackAsWritten) {
  auto pump = Open(8000);
  const std::vector<std::vector<std::string>> cases = {
      {"12", "m"},
      {"12.5", "FT"},
      {"1e3"},
      {"7", "8"},
      {" 12 ", "m "},
      {"First", ""},
      {"", "Second"},
      {"12", std::string(7000, 'x')},
      {"_$T$_N5", "units"},
      {"-3", "\tKG"},
      {"0x10", "m", "s"},
  };
  long pointer = 40;
  for (const auto& written : cases) {
    std::string expected;
    CStrList lines;
    lines.Append("0");
    for (std::size_t i = 0; i < written.size(); ++i) {
      expected += (i ? "\n" : "") + written[i];
      // Only the first line gets the marker. For the case with an empty first line, that line is
      // the marker alone.
      lines.Append(((i ? "" : "__#NOTE#__") + written[i]).c_str());
    }
    // Each case gets a pointer of its own, starting at 41, so no case can read the notes of
    // another.
    const std::string text = std::to_string(++pointer);
    ASSERT_EQ(pump->CreateNoteInfo(text.c_str(), 1, lines), 1) << expected;
    CzyString notes;
    EXPECT_EQ(pump->GetNotesByPointer(pointer, notes), 1) << expected;
    // Compares the whole text, so outer blanks, the tab and a trailing empty line count: "First"
    // and "" must give "First\n".
    EXPECT_EQ(notes.Str(), expected);
  }
}

}  // namespace
}  // namespace templatetest
