// The pairs of a value slot's dictionary as its slots: value kinds, appends, facet-valued
// pairs, enumeration, slot sets, bulk operations, and the refusal of pairs that the stored text
// form cannot carry.
#include <string>
#include <vector>

#include "tests/slots/slot_fixture.h"

namespace slottest {
namespace {

using ValueSlotPairsTest = SlotTest;

// Copies the list into a vector so that one comparison checks the length, the order and the text
// of the entries together.
std::vector<std::string> Items(const CStrList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetLength(); ++i) items.push_back(list.GetTextAt(i));
  return items;
}

TEST_F(ValueSlotPairsTest, AppendsJoinWithALineFeedExceptAfterBlankValues) {
  struct Case {
    const char* held;  // null: no pair
    const char* expected;
  };
  // The line feed is added only when the held value has a character other than white space. A
  // blank value is still kept in front: " " and "new" give " new", not "new".
  const Case cases[] = {
      {"old", "old\nnew"}, {" ", " new"}, {"  \t", "  \tnew"}, {"", "new"}, {nullptr, "new"},
  };
  Probe slot(db_);
  for (const Case& c : cases) {
    // Drops the pair that the case before left. Without this the last case, which wants no pair,
    // would find "new" from the case before it and end as "new\nnew".
    slot.emptySlot();
    if (c.held) {
      ASSERT_EQ(slot.SetValue("P", c.held, 0), 1);
    }
    EXPECT_EQ(slot.SetValue("P", "new", 1), 1);
    EXPECT_EQ(Pair(slot, "P"), c.expected) << "held: " << (c.held ? c.held : "(none)");
  }
}

TEST_F(ValueSlotPairsTest, BlankAndEmptyValuesSurviveTheStoredForm) {
  {
    Probe slot(db_);
    slot.SetValue("Blank", " ", 0);
    slot.SetValue("Empty", "", 0);
    slot.SetValue("Blank", "x", 1);
    slot.SetValue("Last", "", 0);
    ASSERT_EQ(slot.Commit(), 1);
  }
  // An empty value leaves nothing between its two delimiters, and an empty last value makes the
  // text end in #@!@#. The reader must still count both as pairs instead of dropping them.
  EXPECT_EQ(Stored(kSlot), "Blank#@!@# x#$!$#Empty#@!@##$!$#Last#@!@#");
  // A second slot, opened with create at 0, parses the stored text, so the checks below do not
  // rest on the memory of the first.
  Probe again(db_, kSlot, 0);
  EXPECT_EQ(Pair(again, "Blank"), " x");
  EXPECT_EQ(Pair(again, "Empty"), "");
  EXPECT_EQ(Pair(again, "Last"), "");
  CStrList names;
  again.GetSlots(names, 0, 0);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"Blank", "Empty", "Last"}));
}

TEST_F(ValueSlotPairsTest, ValueKindsRoundTripThroughTheirTextForms) {
  Probe slot(db_);
  EXPECT_EQ(slot.SetValue("Flow", 12.5, "m3/h", 0), 1);
  CzyString form;
  // The expected text is taken from CzySlot itself, so this test does not fix how a number and its
  // units are written.
  CzySlot(12.5, "m3/h").GetValue(form);
  EXPECT_EQ(Pair(slot, "Flow"), form.Str()) << "the slot value's text form";
  double number = 0;
  char units[32] = "unchanged";
  EXPECT_EQ(slot.GetValue("Flow", number, units), 1);
  EXPECT_DOUBLE_EQ(number, 12.5);
  EXPECT_STREQ(units, "m3/h");

  CStrList items;
  items.Append("a");
  items.Append("b");
  EXPECT_EQ(slot.SetValue("Items", items, 0), 1);
  CzySlot list;
  EXPECT_EQ(slot.GetValue("Items", list), 1);
  EXPECT_TRUE(list.IsList());
  EXPECT_EQ(Items(list.List()), (std::vector<std::string>{"a", "b"}));

  CzySlot text("plain", ZY_SLOT_TEXT);
  EXPECT_EQ(slot.SetValue("Text", text, 0), 1);
  EXPECT_EQ(Pair(slot, "Text"), "plain");
  // A failed read must leave its outputs alone: number still holds 12.5 from the read of "Flow"
  // after both this refusal and the one for the absent pair.
  EXPECT_EQ(slot.GetValue("Text", number, units), 0) << "not a number";
  EXPECT_EQ(slot.GetValue("Absent", number, units), 0);
  EXPECT_DOUBLE_EQ(number, 12.5);

  CzySlot empty;
  EXPECT_EQ(slot.SetValue("None", empty, 0), 1) << "a slot value without a value";
  EXPECT_EQ(Pair(slot, "None"), "");
  unsigned char bytes[3] = {1, 2, 3};
  CzySlot blob(bytes, sizeof bytes);
  // The refusal has to come before the pair is touched, which is why "Text" must still read
  // "plain".
  EXPECT_EQ(slot.SetValue("Text", blob, 0), 0) << "a blob has no text form";
  EXPECT_EQ(Pair(slot, "Text"), "plain");
}

TEST_F(ValueSlotPairsTest, FacetValuedPairsKeepTypeAndValue) {
  CStrList items;
  items.Append("x");
  items.Append("y");
  const CzyFacet facets[] = {CzyFacet("text", ZY_FACET_TEXT), CzyFacet(3.5, "m"),
                             CzyFacet(42, ZY_FACET_INTEGER), CzyFacet(1, ZY_FACET_BOOL)};
  Probe slot(db_);
  // Each round writes the same pair with append at 0, so a facet also has to replace one of
  // another type completely.
  for (const CzyFacet& facet : facets) {
    CzyFacet given(facet);
    ASSERT_EQ(slot.SetValue("F", given, 0), 1);
    CzyFacet read;
    ASSERT_EQ(slot.GetValue("F", read), 1);
    EXPECT_EQ(read.GetType(), facet.GetType());
    EXPECT_TRUE(read == facet) << Pair(slot, "F");
  }
  CzyFacet list;
  list.SetValue(items);
  ASSERT_EQ(slot.SetValue("L", list, 0), 1);
  // A facet is held as the mark _$_F_TYPE__, one letter for its type and then its value. L is a
  // list, whose items are joined with line feeds; T and N mark text and number in the tests below.
  EXPECT_EQ(Pair(slot, "L"), "_$_F_TYPE__Lx\ny");
}

TEST_F(ValueSlotPairsTest, AppendingATextFacetMakesAListAndANumberReplaces) {
  Probe slot(db_);
  CzyFacet first("one", ZY_FACET_TEXT);
  CzyFacet second("two", ZY_FACET_TEXT);
  slot.SetValue("F", first, 0);
  // The append rewrites the type letter too: the T entry "one" becomes an L entry with the items
  // "one" and "two". Joining the texts alone would have kept it a single text.
  EXPECT_EQ(slot.SetValue("F", second, 1), 1);
  EXPECT_EQ(Pair(slot, "F"), "_$_F_TYPE__Lone\ntwo");
  CzyFacet read;
  slot.GetValue("F", read);
  EXPECT_TRUE(read.IsList());

  CzyFacet number(7.0, nullptr);
  EXPECT_EQ(slot.SetValue("F", number, 1), 1);
  slot.GetValue("F", read);
  EXPECT_TRUE(read.IsNumber()) << "a number replaces the entry";
  EXPECT_DOUBLE_EQ(read.Number(), 7.0);

  CzyFacet alone("solo", ZY_FACET_TEXT);
  // With nothing held there is nothing to extend, so the appended facet is stored as a plain text
  // (T) and not as a list of one.
  EXPECT_EQ(slot.SetValue("New", alone, 1), 1);
  EXPECT_EQ(Pair(slot, "New"), "_$_F_TYPE__Tsolo");

  CzyFacet none;
  // A facet without a value is refused and the old entry stays, unlike an empty CzySlot, which is
  // stored as an empty pair.
  EXPECT_EQ(slot.SetValue("New", none, 0), 0);
  EXPECT_EQ(Pair(slot, "New"), "_$_F_TYPE__Tsolo");
}

TEST_F(ValueSlotPairsTest, ReadsWithInheritanceFindOwnPairsOnly) {
  Probe slot(db_);
  slot.SetValue("A", "1", 0);
  CzySlot value;
  // 7 is a marker: finding the slot's own pair must succeed without writing to the inherited flag.
  int inherited = 7;
  EXPECT_EQ(slot.GetValueWithInheritance("A", value, &inherited), 1);
  EXPECT_STREQ(value.Text(), "1");
  EXPECT_EQ(inherited, 7);
  char text[16] = "";
  EXPECT_EQ(slot.GetValueWithInheritance("B", text, &inherited), 0);
}

// The stored form has no escape: a name or value that holds a delimiter, or would form one
// with the delimiter beside it, is refused rather than let into the dictionary.
TEST_F(ValueSlotPairsTest, PairsTheTextFormCannotCarryAreRefused) {
  struct Case {
    const char* name;
    const char* value;
  };
  // The first cases hold a whole delimiter; the others form one with a neighbour. The name
  // "tail#@!@" followed by #@!@# reads as "tail" and the value "@!@#v". The value "@!@" stands
  // between the # that ends its own delimiter and the # that starts the next pair's, which makes a
  // second #@!@#.
  const Case cases[] = {
      {"a#@!@#b", "v"},  {"a#$!$#b", "v"}, {"tail#@!@", "v"}, {"tail#$!$", "v"},
      {"n", "x#@!@#y"},  {"n", "x#$!$#y"}, {"n", "$!$#head"}, {"n", "tail#$!$"},
      {"@!@#head", "v"}, {"n", "@!@"},     {"$!$", "v"},
  };
  Put(kSlot, "Keep#@!@#1");
  Probe slot(db_);
  for (const Case& c : cases) {
    EXPECT_EQ(slot.SetValue(c.name, c.value, 0), 0) << c.name << " = " << c.value;
    EXPECT_EQ(Pair(slot, c.name), "<absent>");
  }
  EXPECT_EQ(slot.SetValue("Keep", "x#$!$#y", 1), 0) << "appends are refused alike";
  EXPECT_EQ(Pair(slot, "Keep"), "1");
  // Neither piece is closed by a #: the first runs into "b", the second into a space, so no
  // delimiter appears wherever the pair stands.
  EXPECT_EQ(slot.SetValue("Safe", "a#@!@b #$!$ c", 0), 1) << "pieces of delimiters are fine";

  CStrList names;
  names.Append("Fine");
  names.Append("bad#@!@#name");
  // "Fine" comes before the bad name, so the names must all be checked before the first is added;
  // adding while checking would leave it behind.
  EXPECT_EQ(slot.AddSlots(names), 0);
  EXPECT_EQ(Pair(slot, "Fine"), "<absent>") << "the whole set is refused";

  CStrList pairNames, pairValues;
  pairNames.Append("X");
  pairValues.Append("ok");
  pairNames.Append("Y");
  pairValues.Append("bad#$!$#value");
  // The same rule for a bulk load: the good pair X stands first and must not get in when Y is
  // refused.
  EXPECT_EQ(slot.UnLoadAllSlots(pairNames, pairValues, 0), 0);
  EXPECT_EQ(Pair(slot, "X"), "<absent>");

  ASSERT_EQ(slot.Commit(), 1);
  Probe again(db_, kSlot, 0);
  CStrList stored;
  again.GetSlots(stored, 0, 0);
  EXPECT_EQ(Items(stored), (std::vector<std::string>{"Keep", "Safe"}));
  EXPECT_EQ(Pair(again, "Safe"), "a#@!@b #$!$ c");
  EXPECT_EQ(Pair(again, "Keep"), "1");
}

TEST_F(ValueSlotPairsTest, PairValueBeyondTheLongValueLimitIsRefused) {
  Probe slot(db_);
  const std::string limit(CzyValueObject::kLongValueLimit, 'x');
  EXPECT_EQ(slot.SetValue("Max", limit.c_str(), 0), 1);
  // The limit counts the joined text: the line feed and "y" would take it two characters over, so
  // the append is refused and the held value stays.
  EXPECT_EQ(slot.SetValue("Max", "y", 1), 0);
  EXPECT_EQ(Pair(slot, "Max").size(), limit.size());
}

TEST_F(ValueSlotPairsTest, MissingNamesAndInvalidSlotsAreRefused) {
  Probe slot(db_);
  EXPECT_EQ(slot.SetValue("", "v", 0), 0);
  EXPECT_EQ(slot.SetValue(nullptr, "v", 0), 0);
  EXPECT_EQ(slot.SetValue("P", static_cast<const char*>(nullptr), 0), 0);
  char text[8] = "";
  EXPECT_EQ(slot.GetValue(nullptr, text), 0);
  EXPECT_EQ(slot.GetValue("P", static_cast<char*>(nullptr)), 0);

  // Create at 0 on a slot that is not stored gives an invalid object, on which the set, add, list
  // and delete calls must fail.
  Probe invalid(db_, "Missing", 0);
  ASSERT_FALSE(invalid.IsValid());
  EXPECT_EQ(invalid.SetValue("P", "v", 0), 0);
  CStrList names;
  names.Append("P");
  EXPECT_EQ(invalid.AddSlots(names), 0);
  EXPECT_EQ(invalid.GetSlots(names, 0, 0), 0);
  EXPECT_EQ(invalid.DeleteSlots(names), 0);
}

TEST_F(ValueSlotPairsTest, GetSlotsListsPairsThenExistingHolders) {
  Put(kSlot, "A#@!@#1#$!$#B#@!@#2");
  Put(Holder(kSlot, "B"), "Min#@!@#_$_F_TYPE__N1");
  // This holder belongs to a pair A of another slot. It must not be listed, even though this slot
  // has a pair A as well.
  Put(Holder("OtherSlot", "A"), "Min#@!@#_$_F_TYPE__N1");
  Probe slot(db_, kSlot, 0);
  CStrList names;
  names.Append("Before");
  // The second argument is the append flag and the third asks for holders. At 0 the list is
  // cleared first, so "Before" goes; the next call appends and leaves the holders out.
  EXPECT_EQ(slot.GetSlots(names, 0, 1), 1);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"A", "B", Holder(kSlot, "B")}));
  EXPECT_EQ(slot.GetSlots(names, 1, 0), 1);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"A", "B", Holder(kSlot, "B"), "A", "B"}));
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0);

  char buffer[64];
  EXPECT_EQ(slot.GetSlots(buffer, sizeof buffer, 0, 0), 1);
  EXPECT_STREQ(buffer, "A\nB");
}

TEST_F(ValueSlotPairsTest, HolderNamesCarryTheSlotName) {
  Probe slot(db_);
  EXPECT_STREQ(slot.GetSlotFacetName("P").Text(), Holder(kSlot, "P").c_str());
  EXPECT_STREQ(slot.GetSlotFacetName(nullptr).Text(), "");
  // The way back gives slot and pair name still joined by the underscore, "Attrs_P", and not the
  // bare pair name.
  EXPECT_STREQ(slot.GetSlotNameFromFacetName(Holder(kSlot, "P").c_str()).Text(), "Attrs_P");
  slot.SetSlotName("");
  EXPECT_STREQ(slot.GetSlotFacetName("P").Text(), "");
}

TEST_F(ValueSlotPairsTest, SlotSetsChangePairsOnlyAndLeaveHolders) {
  Put(kSlot, "A#@!@#1#$!$#B#@!@#2#$!$#C#@!@#1");
  Put(Holder(kSlot, "A"), "Min#@!@#_$_F_TYPE__N1");
  Probe slot(db_, kSlot, 0);
  // The names are split at line feeds and the empty line between them adds no pair. D and E start
  // with empty values, which differs from being absent.
  EXPECT_EQ(slot.AddSlots("D\n\nE"), 1);
  EXPECT_EQ(Pair(slot, "D"), "");
  EXPECT_EQ(Pair(slot, "E"), "");

  CStrList found;
  // The result is the number of matches, not a success flag: A and C both hold "1".
  EXPECT_EQ(slot.FindSlots("1", found, 0), 2);
  EXPECT_EQ(Items(found), (std::vector<std::string>{"A", "C"}));

  EXPECT_EQ(slot.DeleteAttribute("A"), 1);
  EXPECT_EQ(slot.DeleteSlots("B\nC"), 1);
  CStrList names;
  slot.GetSlots(names, 0, 1);
  // Holders are asked for here, yet the one of A is not listed, because holders are looked up for
  // held pairs only. It is still in the store, as the next check shows.
  EXPECT_EQ(Items(names), (std::vector<std::string>{"D", "E"}));
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "Min#@!@#_$_F_TYPE__N1");
  EXPECT_EQ(Stored(kSlot), "A#@!@#1#$!$#B#@!@#2#$!$#C#@!@#1") << "nothing written yet";
}

TEST_F(ValueSlotPairsTest, LoadAllSlotsGivesPairsAndHolderTexts) {
  Put(kSlot, "A#@!@#1#$!$#B#@!@#2");
  Put(Holder(kSlot, "B"), "Min#@!@#_$_F_TYPE__N1");
  Probe slot(db_, kSlot, 0);
  CStrList names, values, facets;
  EXPECT_EQ(slot.LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE), 1);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Items(values), (std::vector<std::string>{"1", "2"}));
  // The three lists run in parallel, so a pair without a holder gets an empty text to keep the
  // indexes in step.
  EXPECT_EQ(Items(facets), (std::vector<std::string>{"", "Min#@!@#_$_F_TYPE__N1"}));
}

TEST_F(ValueSlotPairsTest, UnLoadAllSlotsWithoutFacetsChangesMemoryOnly) {
  Put(kSlot, "A#@!@#1");
  Probe slot(db_, kSlot, 0);
  CStrList names, values;
  names.Append("B");
  values.Append("2");
  // The last argument clears the held pairs before the new ones go in. The store keeps its old
  // text, since this form does not write.
  EXPECT_EQ(slot.UnLoadAllSlots(names, values, 1), 1);
  EXPECT_EQ(Pair(slot, "A"), "<absent>") << "clear drops the held pairs";
  EXPECT_EQ(Pair(slot, "B"), "2");
  EXPECT_EQ(Stored(kSlot), "A#@!@#1");
}

TEST_F(ValueSlotPairsTest, UnLoadAllSlotsWithFacetsWritesHoldersAndTheDictionary) {
  Put(kSlot, "A#@!@#1");
  Put(Holder(kSlot, "A"), "Min#@!@#_$_F_TYPE__N0#$!$#Max#@!@#_$_F_TYPE__N9");
  Probe slot(db_, kSlot, 0);
  CStrList names, values, facets;
  names.Append("A");
  values.Append("5");
  facets.Append("Min#@!@#_$_F_TYPE__N1");
  names.Append("B");
  values.Append("6");
  facets.Append("Unit#@!@#_$_F_TYPE__Tm");

  // The last argument chooses merging: the given Min replaces the stored 0 with 1, while Max,
  // which was not given, stays at 9. This form also writes the dictionary, without a Commit.
  EXPECT_EQ(slot.UnLoadAllSlots(names, values, facets, 0, 1), 1);
  EXPECT_EQ(Stored(kSlot), "A#@!@#5#$!$#B#@!@#6");
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "Min#@!@#_$_F_TYPE__N1#$!$#Max#@!@#_$_F_TYPE__N9")
      << "merged into the stored holder";
  EXPECT_EQ(Stored(Holder(kSlot, "B")), "Unit#@!@#_$_F_TYPE__Tm");

  facets.RemoveAll();
  // Only one facet text for two names: index 0 belongs to A, and B has none. With the last
  // argument at 0, A's holder is replaced whole, so Min and Max go, and B's holder is deleted.
  facets.Append("Only#@!@#_$_F_TYPE__T1");
  EXPECT_EQ(slot.UnLoadAllSlots(names, values, facets, 0, 0), 1);
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "Only#@!@#_$_F_TYPE__T1") << "replaced";
  EXPECT_EQ(Stored(Holder(kSlot, "B")), "<absent>") << "no facet text: the holder goes";
}

}  // namespace
}  // namespace slottest
