// Facets of value objects against real database files: the holder slot that keeps a slot's
// facets comes with the first facet and goes with the last, each GetFacet form reads only its
// own kinds, a facet the dictionary text cannot carry is refused without a trace, and a writer
// killed half-way leaves no holder that blocks the slot's later facets.
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/file_only.h"
#include "tests/support/lock_holder.h"

namespace objtest {
namespace {

// The holder's name is the slot's name between a fixed prefix and suffix, a scheme the kill test
// below rebuilds for slots A, B and C. Tests pass it to Stored to see the row in the store itself,
// beside what the facet calls answer.
const char kPriceHolder[] = "__$$_SLOT_Price_FACET__";

class ValueObjectFacetsTest : public StoreTest {
 protected:
  // Joins the listing with commas, so that one comparison pins both the names and their order.
  // withHolders 1 lists holder slots too, 0 leaves them out.
  static std::string Names(Probe& object, int withHolders) {
    CStrList names;
    object.GetSlots(names, 0, withHolders);
    CzyString joined;
    names.GetTextList(joined, ",");
    return joined.Text();
  }
};

TEST_F(ValueObjectFacetsTest, FirstFacetOnASlotWithoutValueMakesTheHolderAndABlankValue) {
  Probe pump(db_, "Pump");
  EXPECT_EQ(pump.HasFacets("Price"), 0);
  ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);

  // A stored facet is its name, the separator #@!@#, a type mark ending in a letter for the kind,
  // then the value. T is text here; later tests show N for a number and B for a bool.
  EXPECT_EQ(Stored("Pump", kPriceHolder), "Source#@!@#_$_F_TYPE__Tcatalog");
  // Price had no value of its own, so the set also wrote one: a single space, not an empty text.
  EXPECT_EQ(Stored("Pump", "Price"), " ");
  EXPECT_EQ(pump.HasFacets("Price"), 1);
  EXPECT_EQ(Names(pump, 0), "Price") << "the holder does not list as a slot";
  // The holder lists before Price here, but after it in the chunk test below, where Price is given
  // its value first.
  EXPECT_EQ(Names(pump, 1), std::string(kPriceHolder) + ",Price");
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "the holder's call closes what it opened";

  char text[CzyValueObject::kValueBufferSize] = "";
  ASSERT_EQ(pump.GetFacet("Price", "Source", text), 1);
  EXPECT_STREQ(text, "catalog");
}

TEST_F(ValueObjectFacetsTest, FacetsOnASlotWithValueLeaveTheValueAndShareOneHolder) {
  Probe pump(db_, "Pump");
  ASSERT_EQ(pump.SetValue("Price", "10", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "Weight", 3.5, "kg", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "Source", "quote", 0), 1) << "a second set replaces";
  EXPECT_EQ(Stored("Pump", "Price"), "10");
  // The separator #$!$# stands between two facets. The number is written with six decimals and its
  // units after a line break, so 3.5 kg becomes N3.500000, a line break and kg. Source keeps its
  // first place although it was set again after Weight.
  EXPECT_EQ(Stored("Pump", kPriceHolder),
            "Source#@!@#_$_F_TYPE__Tquote#$!$#Weight#@!@#_$_F_TYPE__N3.500000\nkg");

  // The last argument 1 appends instead of replacing: "list" joins the "quote" already there, on a
  // line of its own.
  ASSERT_EQ(pump.SetFacet("Price", "Source", "list", 1), 1);
  char text[CzyValueObject::kValueBufferSize] = "";
  ASSERT_EQ(pump.GetFacet("Price", "Source", text), 1);
  EXPECT_STREQ(text, "quote\nlist") << "appending to a text facet makes a list";
}

TEST_F(ValueObjectFacetsTest, DeletingTheLastFacetDeletesTheHolderAndKeepsTheValue) {
  Probe pump(db_, "Pump");
  ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "Checked", 1, ZY_FACET_BOOL, 0), 1);

  // A name the holder does not carry gives 0 and must leave the other facets alone; the two
  // deletes that follow rely on both still being there.
  EXPECT_EQ(pump.DeleteFacet("Price", "Missing"), 0);
  EXPECT_EQ(pump.DeleteFacet("Price", "Source"), 1);
  EXPECT_EQ(pump.HasFacets("Price"), 1);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "Checked#@!@#_$_F_TYPE__B1");

  EXPECT_NE(pump.DeleteFacet("Price", "Checked"), 0);
  EXPECT_EQ(pump.HasFacets("Price"), 0);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "<absent>");
  EXPECT_EQ(Names(pump, 1), "Price");
  // The blank value that came with the first facet outlives the last one: only the holder is
  // removed.
  EXPECT_EQ(Stored("Pump", "Price"), " ");

  EXPECT_EQ(pump.DeleteFacet("Price", "Checked"), 0) << "no facets left to delete";
  // -7 is a value no bool facet delivers, so finding it unchanged shows that a failed read leaves
  // the caller's variable alone.
  int flag = -7;
  EXPECT_EQ(pump.GetFacet("Price", "Checked", flag), 0);
  EXPECT_EQ(flag, -7);
}

// Which kinds each GetFacet form reads, and what it delivers.
TEST_F(ValueObjectFacetsTest, EachGetFacetFormReadsItsOwnKinds) {
  Probe pump(db_, "Pump");
  CStrList items;
  items.Append("a");
  items.Append("b");
  ASSERT_EQ(pump.SetFacet("Price", "text", "red", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "number", 3.5, "m", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "list", items, 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "bool", 0, ZY_FACET_BOOL, 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "integer", 42, ZY_FACET_INTEGER, 0), 1);

  // The five numbers are the expected results of the GetFacet forms for number, text, CzyFacet,
  // list and int flag, in that order. The list row, for example, expects 0, 1, 1, 1, 0: a list
  // also reads as text, its items joined by a line break. The integer row has a 1 only for the
  // CzyFacet form, since the int form takes bools alone.
  struct Case {
    const char* facet;
    int number, text, facetForm, list, flag;
    const char* asText;
  };
  const Case cases[] = {
      {"text", 0, 1, 1, 0, 0, "red"},  {"number", 1, 0, 1, 0, 0, ""},
      {"list", 0, 1, 1, 1, 0, "a\nb"}, {"bool", 0, 0, 1, 0, 1, ""},
      {"integer", 0, 0, 1, 0, 0, ""},  {"missing", 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facet);
    // The outputs start with marker values, so that a form which refuses a facet can be told from
    // one that overwrites its output and then returns 0.
    double number = -1;
    char units[64] = "untouched";
    EXPECT_EQ(pump.GetFacet("Price", c.facet, number, units), c.number);
    char text[CzyValueObject::kValueBufferSize] = "untouched";
    EXPECT_EQ(pump.GetFacet("Price", c.facet, text), c.text);
    EXPECT_STREQ(text, c.text ? c.asText : "untouched");
    CzyFacet value;
    EXPECT_EQ(pump.GetFacet("Price", c.facet, value), c.facetForm);
    CStrList list;
    list.Append("untouched");
    EXPECT_EQ(pump.GetFacet("Price", c.facet, list), c.list);
    int flag = -7;
    EXPECT_EQ(pump.GetFacet("Price", c.facet, flag), c.flag);
    if (!c.number) {
      EXPECT_EQ(number, -1);
    }
    if (!c.list) {
      EXPECT_EQ(list.GetLength(), 1);
    }
    if (!c.flag) {
      EXPECT_EQ(flag, -7);
    }
  }

  double number = 0;
  char units[64] = "";
  ASSERT_EQ(pump.GetFacet("Price", "number", number, units), 1);
  EXPECT_EQ(number, 3.5);
  EXPECT_STREQ(units, "m");
  EXPECT_EQ(pump.GetFacet("Price", "number", number, nullptr), 1) << "units are optional";
  int flag = -7;
  ASSERT_EQ(pump.GetFacet("Price", "bool", flag), 1);
  EXPECT_EQ(flag, 0);
  CStrList list;
  ASSERT_EQ(pump.GetFacet("Price", "list", list), 1);
  EXPECT_EQ(list == items, 1);
  CzyFacet value;
  ASSERT_EQ(pump.GetFacet("Price", "integer", value), 1);
  EXPECT_EQ(value.IsInteger(), 1);
  EXPECT_EQ(value.Integer(), 42);
  // A ready-made CzyFacet, with number and units together, must come back equal after its trip
  // through the dictionary text.
  CzyFacet given(7.25, "EUR");
  ASSERT_EQ(pump.SetFacet("Price", "given", given, 0), 1);
  ASSERT_EQ(pump.GetFacet("Price", "given", value), 1);
  EXPECT_EQ(value == given, 1);
}

TEST_F(ValueObjectFacetsTest, AFacetTheDictionaryCannotCarryIsRefusedWithoutATrace) {
  Probe pump(db_, "Pump");
  // Each pair is a facet name and its text. The third is refused for what it would become: "#@!@"
  // at the end of a text, followed by the "#$!$#" before a next facet, reads as the separator
  // "#@!@#".
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"So#@!@#urce", "x"}, {"Source", "a#$!$#b"}, {"Source", "ends#@!@"}, {"", "x"}};
  for (const auto& bad : refused) {
    SCOPED_TRACE(bad.first + " = " + bad.second);
    EXPECT_EQ(pump.SetFacet("Price", bad.first.c_str(), bad.second.c_str(), 0), 0);
    EXPECT_EQ(pump.HasFacets("Price"), 0) << "no holder left behind";
    // The blank value must be missing as well as the holder, because a successful first set writes
    // both.
    EXPECT_EQ(Stored("Pump", "Price"), "<absent>");
  }
  EXPECT_EQ(pump.SetFacet("Price", "Due", 0, ZY_FACET_DATE, 0), 0) << "a date has no text";
  EXPECT_EQ(pump.SetFacet("Price", nullptr, "x", 0), 0);
  // The cast picks the text form of SetFacet for the null pointer.
  EXPECT_EQ(pump.SetFacet("Price", "Source", static_cast<const char*>(nullptr), 0), 0);
  EXPECT_EQ(pump.HasFacets("Price"), 0);
  EXPECT_EQ(pump.SetFacet("", "Source", "x", 0), 0) << "a slot needs a name";
  EXPECT_EQ(pump.HasFacets(""), 0);

  ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);
  EXPECT_EQ(pump.SetFacet("Price", "Source", "a#$!$#b", 0), 0);
  // Appending is held to the same rule as replacing, also for a facet that does not exist yet.
  EXPECT_EQ(pump.SetFacet("Price", "Note", "#@!@#", 1), 0);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "Source#@!@#_$_F_TYPE__Tcatalog")
      << "an existing holder is not rewritten";
  char text[CzyValueObject::kValueBufferSize] = "";
  EXPECT_EQ(pump.GetFacet("Price", nullptr, text), 0);
  EXPECT_EQ(pump.DeleteFacet("Price", nullptr), 0);
  EXPECT_EQ(pump.HasFacets(nullptr), 0);
}

TEST_F(ValueObjectFacetsTest, AFacetLongerThanOneSlotIsKeptOverChunksOfItsHolder) {
  Probe pump(db_, "Pump");
  // The text alone is 500 characters over one chunk, so the holder needs a second chunk even
  // before the facet's name and type mark are added.
  const std::string longText(CzyValueObject::kChunkLength + 500, 'f');
  ASSERT_EQ(pump.SetValue("Price", "10", 0), 1);
  ASSERT_EQ(pump.SetFacet("Price", "Datasheet", longText.c_str(), 0), 1);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "<absent>") << "the holder's text is split";
  EXPECT_EQ(Names(pump, 0), "Price");
  // Listing with holders folds the chunks back into one holder name, although no slot of that
  // plain name is stored.
  EXPECT_EQ(Names(pump, 1), std::string("Price,") + kPriceHolder);
  EXPECT_EQ(pump.HasFacets("Price"), 1);

  std::vector<char> text(CzyValueObject::kLongValueBufferSize, '\0');
  ASSERT_EQ(pump.GetFacet("Price", "Datasheet", text.data()), 1);
  EXPECT_EQ(std::string(text.data()), longText);

  // Just over half the limit: one such facet fits beside Datasheet, but two come to at least the
  // limit plus one, so the second must be refused.
  const std::string half(CzyValueObject::kLongValueLimit / 2 + 1, 'h');
  EXPECT_EQ(pump.SetFacet("Price", "Half", half.c_str(), 0), 1);
  EXPECT_EQ(pump.SetFacet("Price", "Other", half.c_str(), 0), 0)
      << "a holder text longer than one stored value holds is refused, not lost";
  ASSERT_EQ(pump.GetFacet("Price", "Datasheet", text.data()), 1);
  EXPECT_EQ(std::string(text.data()), longText);
  EXPECT_EQ(pump.GetFacet("Price", "Other", text.data()), 0);

  EXPECT_NE(pump.DeleteFacet("Price", "Half"), 0);
  EXPECT_NE(pump.DeleteFacet("Price", "Datasheet"), 0);
  EXPECT_EQ(pump.HasFacets("Price"), 0);
  // Looks for the first chunk itself, because the plain holder name was already absent while the
  // facets existed.
  EXPECT_EQ(Stored("Pump", Chunk(kPriceHolder, 1)), "<absent>");
  EXPECT_EQ(Names(pump, 1), "Price");
}

TEST_F(ValueObjectFacetsTest, AReadOnlyFileRefusesFacetWritesAndServesReads) {
  {
    // The inner scope ends this object before the other process asks for the update lock.
    Probe seed(db_, "Pump");
    ASSERT_EQ(seed.SetFacet("Price", "Source", "catalog", 0), 1);
  }
  zytest::UpdateLockHolder lock(db_);
  // Without the lock held elsewhere the file could open for update, and the refusals below would
  // prove nothing.
  ASSERT_TRUE(lock.holds());
  Probe pump(db_, "Pump", 0);
  ASSERT_NE(pump.OpenFile(), 0);
  ASSERT_EQ(pump.ReadOnly(), 1);
  EXPECT_EQ(pump.SetFacet("Price", "Source", "quote", 0), 0);
  // Other has no holder yet, so this tries the path that would create one, while the line above
  // tries rewriting an existing one.
  EXPECT_EQ(pump.SetFacet("Other", "Source", "quote", 0), 0);
  char text[CzyValueObject::kValueBufferSize] = "";
  ASSERT_EQ(pump.GetFacet("Price", "Source", text), 1);
  EXPECT_STREQ(text, "catalog");
  EXPECT_EQ(pump.HasFacets("Other"), 0);
  EXPECT_EQ(pump.DeleteFacet("Price", "Source"), 0) << "the store would refuse the holder";
  pump.CloseFile(0, 0);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "Source#@!@#_$_F_TYPE__Tcatalog");
}

TEST_F(ValueObjectFacetsTest, AnEmptyHolderCountsAsAHolderWithoutFacets) {
  // What a set killed half-way left before its writes were one transaction: a holder slot
  // without text.
  Probe pump(db_, "Pump");
  // Raw store calls plant the holder, since SetFacet would never write one without a facet in it.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_21(db_.c_str(), "Pump", kPriceHolder), 0);
  ASSERT_NE(_zy_ld_33(db_.c_str()), 0);
  // Presence is decided by the holder, not by its contents, so HasFacets answers 1 while GetFacet
  // finds nothing.
  ASSERT_EQ(pump.HasFacets("Price"), 1);
  char text[CzyValueObject::kValueBufferSize] = "untouched";
  EXPECT_EQ(pump.GetFacet("Price", "Source", text), 0);
  EXPECT_STREQ(text, "untouched");

  ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);
  EXPECT_EQ(Stored("Pump", kPriceHolder), "Source#@!@#_$_F_TYPE__Tcatalog");
  EXPECT_EQ(Stored("Pump", "Price"), " ");

  // Deleting from an empty holder removes it, as deleting the last facet does.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_21(db_.c_str(), "Pump", "__$$_SLOT_Weight_FACET__"), 0);
  ASSERT_NE(_zy_ld_33(db_.c_str()), 0);
  // The result is 1 although no Source was there, unlike a missing name in a holder with other
  // facets, which gives 0.
  EXPECT_EQ(pump.DeleteFacet("Weight", "Source"), 1);
  EXPECT_EQ(pump.HasFacets("Weight"), 0);
}

TEST_F(ValueObjectFacetsTest, AHolderThatCannotBeReadIsNeverWrittenOver) {
  // A holder text longer than any reader takes (written by another program): its facets
  // cannot be read, so a set or delete must not replace them by a new dictionary.
  Probe pump(db_, "Pump");
  // The 23 characters of name, separator and type mark come on top of a value already at the
  // limit, so the whole text is 23 too long.
  const std::string unreadable =
      "Source#@!@#_$_F_TYPE__T" + std::string(CzyValueObject::kLongValueLimit, 'x');
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", kPriceHolder, unreadable.c_str()), 0);
  ASSERT_NE(_zy_ld_33(db_.c_str()), 0);
  // A set has to read the existing dictionary before adding to it. If a failed read passed for an
  // empty holder, the write would wipe out Source.
  EXPECT_EQ(pump.SetFacet("Price", "Checked", 1, ZY_FACET_BOOL, 0), 0);
  EXPECT_EQ(pump.DeleteFacet("Price", "Source"), 0);
  EXPECT_EQ(Stored("Pump", kPriceHolder), unreadable);
}

TEST_F(ValueObjectFacetsTest, AFacetWriterKilledHalfWayLeavesWholeHoldersOnly) {
  // The writer gives slots their first facet (holder and blank value), removes it again (the
  // holder goes) and deletes the slot, round and round, until it is killed.
  const char* slots[] = {"A", "B", "C"};
  const char kHolderText[] = "Source#@!@#_$_F_TYPE__Tcatalog";
  // Makes the object up front, because the writers open it with 0 as last argument, which does not
  // create it.
  ASSERT_TRUE(Probe(db_, "Pump").IsValid());
  const std::string db = db_;
  for (int round = 0; round < 10; ++round) {
    zytest::Child writer([&] {
      Probe pump(db, "Pump", 0);
      pump.OpenFile();
      for (;;) {
        for (const char* slot : slots) {
          pump.SetFacet(slot, "Source", "catalog", 0);
          pump.DeleteFacet(slot, "Source");
          pump.DeleteAttribute(slot);
        }
      }
      // Never reached; it gives the lambda its int result.
      return 0;
    });
    // The wait grows from 20 ms in round 0 to 83 ms in round 9, so that the kills land at
    // different points of the writer's cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
    writer.Kill(SIGKILL);
    // A result of -SIGKILL shows the writer was still running when killed, not ended early by
    // itself.
    ASSERT_EQ(writer.Wait(), -SIGKILL);
    zytest::AwaitWriterGone(db_);

    Probe pump(db_, "Pump", 0);
    ASSERT_TRUE(pump.IsValid());
    for (const char* slot : slots) {
      SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", slot " + slot);
      const std::string holder = std::string("__$$_SLOT_") + slot + "_FACET__";
      // No holder is a valid outcome too, with or without a value, as the kill may fall between
      // the facet's delete and the slot's. Only a holder that is present must be complete.
      if (pump.HasFacets(slot)) {
        EXPECT_EQ(Stored("Pump", holder), kHolderText) << "a holder without its facet";
        EXPECT_NE(Stored("Pump", slot), "<absent>") << "a holder without its slot's value";
      }
      // Whatever state the kill left, the slot must take a facet and give it up again; this also
      // leaves no holder for the next round to start from.
      EXPECT_EQ(pump.SetFacet(slot, "Source", "catalog", 0), 1) << "the slot takes facets";
      EXPECT_EQ(Stored("Pump", holder), kHolderText);
      EXPECT_EQ(pump.DeleteFacet(slot, "Source"), 1);
      EXPECT_EQ(pump.HasFacets(slot), 0);
    }
  }
}

TEST_F(ValueObjectFacetsTest, AnObjectThatIsNotValidHasNoFacetsAndMakesNone) {
  // With 0 as last argument the object is not created, so Ghost stays invalid and SetFacet must
  // not bring it into being.
  Probe ghost(db_, "Ghost", 0);
  ASSERT_FALSE(ghost.IsValid());
  EXPECT_EQ(ghost.SetFacet("Price", "Source", "catalog", 0), 0);
  EXPECT_EQ(ghost.HasFacets("Price"), 0);
  EXPECT_EQ(Stored("Ghost", kPriceHolder), "<absent>") << "the object is not made for it";
}

}  // namespace
}  // namespace objtest
