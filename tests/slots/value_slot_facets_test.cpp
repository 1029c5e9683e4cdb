// Facets of the pairs of a value slot, against real database files: each pair's holder is a
// stored slot named after the value slot's slot and the pair, made with its first facet and
// gone with its last, in the store and in memory mode alike.
#include <string>

#include "tests/slots/slot_fixture.h"

namespace slottest {
namespace {

// A generic slot with the appended boolean setter in reach, in store or memory mode.
class FacetProbe : public CzyGenericSlot {
 public:
  // Create is fixed at 1, so a probe can be made for a slot that is not stored yet; inMemory = 1
  // selects the memory mode.
  FacetProbe(const std::string& db, const char* slot, int inMemory = 0)
      : CzyGenericSlot(kUser, db.c_str(), kObject, slot, 1, inMemory) {}
  using CzyValueObject::InMemory;
  using CzyValueSlot::sSF;
};

class ValueSlotFacetsTest : public SlotTest {
 protected:
  // Returns "<absent>" when the read answers 0, which keeps a missing facet apart from one whose
  // text is empty.
  static std::string FacetText(CzyValueObject& slot, const char* pair, const char* facet) {
    char text[CzyValueObject::kValueBufferSize] = "";
    return slot.GetFacet(pair, facet, text) ? std::string(text) : std::string("<absent>");
  }
};

TEST_F(ValueSlotFacetsTest, TheFirstFacetMakesTheHolderAndTheLastTakesItAway) {
  FacetProbe slot(db_, kSlot);
  ASSERT_EQ(slot.SetFacet("P", "Source", "catalog", 0), 1);
  // The holder is in the store right after SetFacet, with no Commit. Its text uses the dictionary
  // form, and each value starts with a type tag: "_$_F_TYPE__T" for a text, with L in place of T
  // for a list.
  EXPECT_EQ(Stored(Holder(kSlot, "P")), "Source#@!@#_$_F_TYPE__Tcatalog");
  EXPECT_EQ(Pair(slot, "P"), " ") << "an absent pair is made beside its facets";
  EXPECT_EQ(slot.HasFacets("P"), 1);
  EXPECT_EQ(FacetText(slot, "P", "Source"), "catalog");
  EXPECT_STREQ(slot.GetSlotNameFromFacetName(Holder(kSlot, "P").c_str()).Text(), "Attrs_P");

  ASSERT_EQ(slot.SetValue("Q", "kept", 0), 1);
  ASSERT_EQ(slot.SetFacet("Q", "Source", "a", 0), 1);
  // Appending turns the text facet "a" into a list of two items, which reads back as lines. The
  // value of pair Q is not part of this.
  ASSERT_EQ(slot.SetFacet("Q", "Source", "b", 1), 1);
  EXPECT_EQ(Pair(slot, "Q"), "kept");
  EXPECT_EQ(FacetText(slot, "Q", "Source"), "a\nb") << "an append makes a list";

  // Removing the last facet deletes the holder but not the pair that the first facet made, so P
  // remains with its single blank.
  ASSERT_EQ(slot.DeleteFacet("P", "Source"), 1);
  EXPECT_EQ(Stored(Holder(kSlot, "P")), "<absent>");
  EXPECT_EQ(slot.HasFacets("P"), 0);
  EXPECT_EQ(Pair(slot, "P"), " ");
}

TEST_F(ValueSlotFacetsTest, AFirstFacetOfAPairJoinsTheFacetsOfAHolderLeftInTheStore) {
  // A holder whose pair the dictionary no longer holds: the pair has no facets, yet its next
  // first facet is added to what the stored holder keeps.
  {
    FacetProbe slot(db_, kSlot);
    // Only the holder has to outlive this scope, and it does without a Commit because SetFacet
    // writes it directly.
    ASSERT_EQ(slot.SetFacet("P", "Source", "catalog", 0), 1);
  }
  Put(kSlot, "");  // the dictionary without P
  FacetProbe slot(db_, kSlot);
  ASSERT_EQ(slot.HasFacets("P"), 0);
  // HasFacets answered 0 because the dictionary has no P, although the holder is stored. Setting
  // Units must extend that holder and not overwrite it, so Source is readable again beside it.
  ASSERT_EQ(slot.SetFacet("P", "Units", "m", 0), 1);
  EXPECT_EQ(FacetText(slot, "P", "Source"), "catalog");
  EXPECT_EQ(FacetText(slot, "P", "Units"), "m");
}

TEST_F(ValueSlotFacetsTest, BooleanAndIntegerFacetsReadBackThroughTheirOwnForms) {
  FacetProbe slot(db_, kSlot);
  ASSERT_EQ(slot.sSF("P", "Checked", 1, 0), 1);
  ASSERT_EQ(slot.SetFacet("P", "Count", 5, ZY_FACET_INTEGER, 0), 1);
  int flag = 0;
  ASSERT_EQ(slot.GetFacet("P", "Checked", flag), 1);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(slot.GetFacet("P", "Count", flag), 0) << "the int form reads booleans only";
  // An integer facet has to be read through CzyFacet, because the int overload answers 0 for it.
  CzyFacet count;
  ASSERT_EQ(slot.GetFacet("P", "Count", count), 1);
  EXPECT_EQ(count.Integer(), 5);
}

TEST_F(ValueSlotFacetsTest, SlotsOfOneObjectKeepTheFacetsOfSameNamedPairsApart) {
  // The slot name is part of the holder name, "__$$_SLOT_First_P_FACET__" against
  // "__$$_SLOT_Second_P_FACET__", so the two P pairs of one object do not share a holder.
  FacetProbe first(db_, "First");
  FacetProbe second(db_, "Second");
  ASSERT_EQ(first.SetFacet("P", "Source", "one", 0), 1);
  ASSERT_EQ(second.SetFacet("P", "Source", "two", 0), 1);
  EXPECT_EQ(FacetText(first, "P", "Source"), "one");
  EXPECT_EQ(FacetText(second, "P", "Source"), "two");

  FacetProbe unnamed(db_, "");
  EXPECT_EQ(unnamed.SetFacet("P", "Source", "x", 0), 0) << "no slot name, no holder name";
}

TEST_F(ValueSlotFacetsTest, AllFacetsLoadAndReplaceLeavingTheDictionaryAlone) {
  FacetProbe slot(db_, kSlot);
  ASSERT_EQ(slot.SetValue("A", "1", 0), 1);
  ASSERT_EQ(slot.SetFacet("B", "Source", "catalog", 0), 1);
  ASSERT_EQ(slot.Commit(), 1);
  CStrList names, facets;
  // The two lists run parallel: a pair without facets gets an empty text, so A at index 0 does not
  // shift B's facets from index 1.
  ASSERT_EQ(slot.LoadAllFacets(names, facets, 0), 1);
  ASSERT_EQ(names.GetLength(), 2);
  EXPECT_STREQ(names.GetTextAt(1), "B");
  EXPECT_STREQ(facets.GetTextAt(0), "");
  EXPECT_STREQ(facets.GetTextAt(1), "Source#@!@#_$_F_TYPE__Tcatalog");

  CStrList given, texts;
  given.Append("A");
  texts.Append("Unit#@!@#_$_F_TYPE__Tm");
  // With 1 as the last argument, a pair that is not among the given names loses its holder. Only
  // holders change: B stays in the stored dictionary with its blank value.
  ASSERT_EQ(slot.UnLoadAllFacets(given, texts, 1), 1);
  EXPECT_EQ(Stored(Holder(kSlot, "A")), "Unit#@!@#_$_F_TYPE__Tm");
  EXPECT_EQ(Stored(Holder(kSlot, "B")), "<absent>") << "B was given no facets";
  EXPECT_EQ(Stored(kSlot), "A#@!@#1#$!$#B#@!@# ");
}

TEST_F(ValueSlotFacetsTest, InMemoryModeHoldersLiveInTheObjectUntilTheWriteBack) {
  {
    // Something must be committed beforehand, so that the memory-mode probe below has a pair to
    // load.
    FacetProbe seed(db_, kSlot);
    ASSERT_EQ(seed.SetValue("P", "pair", 0), 1);
    ASSERT_EQ(seed.Commit(), 1);
  }
  {
    FacetProbe slot(db_, kSlot, 1);
    ASSERT_EQ(slot.InMemory(), 1);
    EXPECT_EQ(Pair(slot, "P"), "pair");
    ASSERT_EQ(slot.SetFacet("P", "Source", "a", 0), 1);
    ASSERT_EQ(slot.SetFacet("P", "Source", "b", 1), 1);
    ASSERT_EQ(slot.SetFacet("New", "Source", "c", 0), 1);
    EXPECT_EQ(Pair(slot, "P"), "pair") << "a facet leaves the pair's value alone";
    EXPECT_EQ(Pair(slot, "New"), " ");
    EXPECT_EQ(FacetText(slot, "P", "Source"), "a\nb");
    EXPECT_EQ(slot.HasFacets("New"), 1);
    // Reads through the slot already see the facet, while the store has no holder yet.
    EXPECT_EQ(Stored(Holder(kSlot, "P")), "<absent>");

    ASSERT_EQ(slot.DeleteFacet("New", "Source"), 1);
    EXPECT_EQ(slot.HasFacets("New"), 0);
    // The store is checked after both calls, Commit and then UnLoadObject. By then P's holder is
    // stored as a list, and New is a blank pair without a holder, because its only facet was
    // deleted before the write-back.
    ASSERT_EQ(slot.Commit(), 1);
    ASSERT_EQ(slot.UnLoadObject(), 1);
    EXPECT_EQ(Stored(Holder(kSlot, "P")), "Source#@!@#_$_F_TYPE__La\nb");
    EXPECT_EQ(Stored(Holder(kSlot, "New")), "<absent>");
    EXPECT_EQ(Stored(kSlot), "P#@!@#pair#$!$#New#@!@# ");
  }
}

}  // namespace
}  // namespace slottest
