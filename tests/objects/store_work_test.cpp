// How much store work the value objects' operations make, counted in calls of the store's
// contract (each a round trip to a server): facet calls cost the same whatever the object's slot
// count, a short write is one call, listings are one call at any length, and facet presence
// answers as the listing does without listing, a read through parents is one call at any depth.
#include <functional>
#include <string>
#include <vector>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/file_only.h"
#include "tests/support/work_count.h"
#include "zybase.h"

namespace objtest {
namespace {

using zytest::CountOf;
using zytest::Listed;
using zytest::RoundTripsOf;
using zytest::StoreCallsOf;
using zytest::WithoutPlaceChecks;

// The store's calls that list a whole object or database.
bool IsListing(const std::string& call) {
  return call == "lo_load_list2" || call == "lo_load_list2_all" || call == "ListSlotTexts" ||
         call == "ListObjectNames" || call == "_zy_ld_5";
}

const char kPriceHolder[] = "__$$_SLOT_Price_FACET__";

// 1 when the object's listing with holders shows the facet holder of "Price".
int ListsPriceHolder(CzyValueObject& object) {
  CStrList names;
  return object.GetSlots(names, 0, 1) && names.IsMember(kPriceHolder) ? 1 : 0;
}

class StoreWorkTest : public StoreTest {
 protected:
  // The database open for update with "Pump" holding count plain slots and a facet on "Price".
  void MakePump(int count) {
    ASSERT_TRUE(_zy_ld_22(db_.c_str()));
    ASSERT_TRUE(zy_store_begin(db_.c_str()));
    for (int i = 0; i < count; ++i) {
      const std::string slot = "Slot" + std::to_string(i);
      ASSERT_TRUE(_zy_ld_13(db_.c_str(), "Pump", slot.c_str(), "value"));
    }
    ASSERT_TRUE(zy_store_commit(db_.c_str()));
    Probe pump(db_, "Pump");
    ASSERT_EQ(pump.SetFacet("Price", "Source", "catalog", 0), 1);
  }

  // The store calls of each facet operation on "Price" of a pump with count slots.
  std::vector<std::vector<std::string>> FacetWork(int count) {
    MakePump(count);
    Probe pump(db_, "Pump");
    std::vector<std::vector<std::string>> work;
    char text[256];
    work.push_back(StoreCallsOf([&] { EXPECT_EQ(pump.HasFacets("Price"), 1); }));
    work.push_back(StoreCallsOf([&] { EXPECT_EQ(pump.GetFacet("Price", "Source", text), 1); }));
    work.push_back(
        StoreCallsOf([&] { EXPECT_EQ(pump.SetFacet("Price", "Source", "list", 0), 1); }));
    work.push_back(StoreCallsOf([&] { EXPECT_EQ(pump.DeleteFacet("Price", "Source"), 1); }));
    _zy_ld_4();
    _zy_ld_26(db_.c_str());
    return work;
  }
};

TEST_F(StoreWorkTest, FacetOperationsMakeTheSameCallsAtTenAndTenThousandSlots) {
  const auto few = FacetWork(10);
  const auto many = FacetWork(10000);
  ASSERT_EQ(few.size(), many.size());
  for (size_t i = 0; i < few.size(); ++i) {
    EXPECT_EQ(Listed(few[i]), Listed(many[i])) << "operation " << i;
    for (const std::string& call : many[i]) {
      EXPECT_FALSE(IsListing(call)) << "a listing in operation " << i;
    }
  }
}

// A short write is one call, its own commit: where no long value's chunk stands in the way the
// put asks for the first chunk itself, and over a long value the same call removes the chunks
// with the put in one step, also beside an empty slot of the same name.
TEST_F(StoreWorkTest, AShortWriteWithoutChunksIsOneCall) {
  MakePump(10);
  Probe pump(db_, "Pump");
  for (const char* slot : {"Slot3", "Fresh"}) {  // an existing slot and a new one
    const auto work = StoreCallsOf([&] { EXPECT_EQ(pump.SetValue(slot, "short", 0), 1); });
    EXPECT_EQ(Listed(work), "RewriteSlots\n") << slot;
  }
  EXPECT_EQ(Stored("Pump", "Slot3"), "short");
  EXPECT_EQ(Stored("Pump", "Fresh"), "short");

  const std::string longText(2 * CzyValueObject::kChunkLength + 1, 'L');
  for (bool emptyBaseBeside : {false, true}) {
    SCOPED_TRACE(emptyBaseBeside ? "an empty slot beside the chunks" : "chunks alone");
    ASSERT_EQ(pump.SetValue("Notes", longText.c_str(), 0), 1);
    if (emptyBaseBeside) {
      ASSERT_TRUE(_zy_ld_21(db_.c_str(), "Pump", "Notes"));
    }
    const auto work = StoreCallsOf([&] { EXPECT_EQ(pump.SetValue("Notes", "short", 0), 1); });
    EXPECT_EQ(Listed(work), "RewriteSlots\n");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Stored("Pump", Chunk("Notes", i)), "<absent>");
    EXPECT_EQ(Stored("Pump", "Notes"), "short");
  }
}

// A long value goes each way in one call, which on a server is one round trip: the read asks
// for the base slot and every chunk at once, the write sends the base slot's delete, the old
// chunks' deletes and the new chunks as one pipelined transaction (with the caller's begin and
// commit, inside its transaction), whether the old value was longer or shorter.
TEST_F(StoreWorkTest, ALongValueIsOneRoundTripEachWay) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  Probe pump(db_, "Pump");
  const size_t chunk = CzyValueObject::kChunkLength;
  const std::string longest(25 * chunk, 'A');  // 150,000 characters
  const std::string shorter(3 * chunk + 1, 'B');
  std::vector<char> buffer(CzyValueObject::kLongValueBufferSize);
  // The statements are prepared once per connection, at their first use.
  ASSERT_EQ(pump.SetValue("Notes", shorter.c_str(), 0), 1);
  ASSERT_EQ(pump.GetValue("Notes", buffer.data()), 1);
  const bool onServer = zytest::OnServer(db_);
  struct Case {
    const std::string& text;
    int chunks;
    bool grouped;  // inside the caller's transaction
  } cases[] = {{longest, 25, false}, {shorter, 4, false}, {longest, 25, true}, {shorter, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chunks) + (c.grouped ? " chunks, grouped" : " chunks"));
    std::vector<std::string> writeTrips;
    auto work = StoreCallsOf([&] {
      writeTrips = RoundTripsOf([&] {
        if (c.grouped) {
          EXPECT_TRUE(zy_store_begin(db_.c_str()));
        }
        EXPECT_EQ(pump.SetValue("Notes", c.text.c_str(), 0), 1);
        if (c.grouped) {
          EXPECT_TRUE(zy_store_commit(db_.c_str()));
        }
      });
    });
    // Inside the caller's transaction the write goes to the server with the commit.
    EXPECT_EQ(Listed(work),
              c.grouped ? "zy_store_begin\nRewriteSlots\nzy_store_commit\n" : "RewriteSlots\n");
    if (onServer) {
      EXPECT_EQ(Listed(WithoutPlaceChecks(writeTrips)), "batch\n");
    }
    work = StoreCallsOf([&] {
      const auto trips = RoundTripsOf([&] { EXPECT_EQ(pump.GetValue("Notes", buffer.data()), 1); });
      if (onServer) {
        EXPECT_EQ(Listed(trips), "zy_read_series\n");
      }
    });
    EXPECT_EQ(Listed(work), "ReadSlotOrSeries\n");
    EXPECT_EQ(std::string(buffer.data()), c.text);
    EXPECT_EQ(Stored("Pump", "Notes"), "<absent>");
    EXPECT_EQ(Stored("Pump", Chunk("Notes", c.chunks)),
              std::string(c.text, (c.chunks - 1) * chunk));
    EXPECT_EQ(Stored("Pump", Chunk("Notes", c.chunks + 1)), "<absent>");
  }
}

// A bulk write of an object's slots and facets, a long value among them (last, where its new
// chunks go), is one transaction whose writes all wait for its commit: on a server one round
// trip.
TEST_F(StoreWorkTest, ABulkWriteIsOneRoundTrip) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  Probe pump(db_, "Pump");
  CStrList names;
  CStrList facets;
  CStrList values[2];
  for (int i = 0; i < 20; ++i) {
    names.Append(("Slot" + std::to_string(i)).c_str());
    facets.Append(i % 2 ? "Rated#@!@#_$_F_TYPE__N180" : "");
    const std::string value =
        i == 19 ? std::string(3 * CzyValueObject::kChunkLength, 'L') : "value";
    values[0].Append(value.c_str());
    values[1].Append(i == 5 ? "changed" : value.c_str());
  }
  // The statements are prepared once per connection, at their first use.
  ASSERT_EQ(pump.UnLoadAllSlots(names, values[0], facets, 0, 0), 1);
  const auto trips =
      RoundTripsOf([&] { EXPECT_EQ(pump.UnLoadAllSlots(names, values[1], facets, 0, 0), 1); });
  if (zytest::OnServer(db_)) {
    EXPECT_EQ(Listed(WithoutPlaceChecks(trips)), "batch\n");
  }
  CStrList loadedNames;
  CStrList loadedValues;
  CStrList loadedFacets;
  ASSERT_EQ(pump.LoadAllSlots(loadedNames, loadedValues, loadedFacets, 0, ZY_SLOT_NONE), 1);
  EXPECT_EQ(Joined(loadedNames), Joined(names));
  EXPECT_EQ(Joined(loadedValues), Joined(values[1]));
  EXPECT_EQ(Joined(loadedFacets), Joined(facets));
}

// Listings past the 65,536 characters of a caller's buffer are one call, never a first read that
// fails as too small and a second at the size it asked for.
TEST_F(StoreWorkTest, LongListingsAreOneCall) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  ASSERT_TRUE(zy_store_begin(db_.c_str()));
  std::string parents;
  for (int i = 0; i < 8000; ++i) {
    const std::string name = "Object number " + std::to_string(i);
    ASSERT_TRUE(_zy_ld_20(db_.c_str(), name.c_str(), ""));
    parents += (i > 0 ? "\n" : "") + name;
  }
  ASSERT_GT(parents.size(), 65536u);
  ASSERT_TRUE(_zy_ld_20(db_.c_str(), "Pump", parents.c_str()));
  ASSERT_TRUE(zy_store_commit(db_.c_str()));
  CzyODB handle(kUser, db_.c_str(), 0);
  CStrList names;
  auto work = StoreCallsOf([&] { EXPECT_EQ(handle.GetObjects(names), 1); });
  EXPECT_EQ(CountOf(work, "ListObjectNames"), 1) << Listed(work);
  EXPECT_EQ(names.GetLength(), 8001);
  for (auto* get : {+[](CzyODB&h, CStrList&l) { return h.GetParents("Pump", l); },
                    +[](CzyODB&h, CStrList&l) {
                      Probe pump(h.DB(), "Pump", 0);
                      return pump.GetParents(l);
                    }}) {
    CStrList found;
    work = StoreCallsOf([&] { EXPECT_EQ(get(handle, found), 1); });
    EXPECT_EQ(CountOf(work, "ReadParentNames") + CountOf(work, "ReadSlotText"), 1) << Listed(work);
    EXPECT_EQ(found.GetLength(), 8000);
  }
  CStrList own;
  work = StoreCallsOf([&] { EXPECT_EQ(CzySlotUtil::GetParents(db_.c_str(), "Pump", own), 1); });
  EXPECT_EQ(Listed(work), "ReadSlotText\n");
  EXPECT_EQ(own.GetLength(), 8000);
}

TEST_F(StoreWorkTest, AFirstFacetIsOneCommitThatReadsNothingOfTheNewHolder) {
  MakePump(10);
  Probe pump(db_, "Pump");
  struct Case {
    const char* slot;
    int puts;   // the holder, and the blank value of a slot without one
    int reads;  // presence (row, first chunk), the holder's absence, the value with its chunks
  } cases[] = {{"Slot3", 1, 5}, {"Fresh", 2, 5}};
  for (const Case& c : cases) {
    const auto work = StoreCallsOf([&] { EXPECT_EQ(pump.SetFacet(c.slot, "Source", "x", 0), 1); });
    EXPECT_EQ(CountOf(work, "zy_store_begin"), 1) << c.slot << "\n" << Listed(work);
    EXPECT_EQ(CountOf(work, "zy_store_commit"), 1) << c.slot << "\n" << Listed(work);
    EXPECT_EQ(CountOf(work, "RewriteSlots"), c.puts) << c.slot << "\n" << Listed(work);
    const int reads = CountOf(work, "SlotExists") + CountOf(work, "ListSlotNamesWithPrefix") +
                      CountOf(work, "_zy_ld_8") + CountOf(work, "_zy_ld_10") +
                      CountOf(work, "ReadSlotOrSeries");
    EXPECT_EQ(reads, c.reads) << c.slot << "\n" << Listed(work);
  }
  char text[64];
  EXPECT_EQ(pump.GetFacet("Fresh", "Source", text), 1);
  EXPECT_STREQ(text, "x");
  EXPECT_EQ(Stored("Pump", "Fresh"), " ");
}

// Raw store contents against which facet presence must answer as the listing with holders does,
// but for a name that carries the chunk marker after other text: the listing folds it into the
// holder's name, yet it is no holder of the slot (and no chunk this library writes).
struct PresenceCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> slots;  // written in order
  int expected;
  int listed = -1;  // the listing's answer where it differs
};

std::vector<PresenceCase> PresenceCases() {
  const std::string holder = kPriceHolder;
  const std::string chunk1 = "_#SPLIT__" + holder + "__#1_";
  return {
      {"NoHolder", {{"Price", "12"}}, 0},
      {"HolderWithText", {{holder, "Source#@!@#_$_F_TYPE__Tcatalog"}}, 1},
      {"EmptyHolderRow", {{holder, ""}}, 1},
      {"HolderAsFirstChunk", {{chunk1, "a"}, {"_#SPLIT__" + holder + "__#2_", "b"}}, 1},
      {"HolderAsLaterChunkOnly", {{"_#SPLIT__" + holder + "__#2_", "b"}}, 0},
      {"FirstChunkIndexWithLeadingZero", {{"_#SPLIT__" + holder + "__#01_", "a"}}, 1},
      {"FirstChunkOfALongerName", {{"_#SPLIT__" + holder + "x__#1_", "a"}}, 0},
      {"HolderOfAnotherSlot", {{"__$$_SLOT_Price2_FACET__", "x"}}, 0},
      {"HolderNameInAnotherCase", {{"__$$_SLOT_price_FACET__", "x"}}, 0},
      {"ChunkMarkerAloneBeforeTheHolder", {{"_#SPLIT__" + holder, "a"}}, 0},
      {"ChunkMarkerAfterOtherText", {{"X" + chunk1, "a"}}, 0, 1},
  };
}

class FacetPresenceTest : public StoreTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(FacetPresenceTest, AnswersAsTheListingWithHolders) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  for (const auto& slot : GetParam().slots) {
    ASSERT_TRUE(_zy_ld_13(db_.c_str(), "Pump", slot.first.c_str(), slot.second.c_str()));
  }
  Probe pump(db_, "Pump", 0);
  const int listed = GetParam().listed >= 0 ? GetParam().listed : GetParam().expected;
  EXPECT_EQ(ListsPriceHolder(pump), listed) << "the listing's answer";
  EXPECT_EQ(pump.HasFacets("Price"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Stored, FacetPresenceTest, ::testing::ValuesIn(PresenceCases()),
                         ZYTEST_CASE_NAMES(name));

TEST_F(StoreWorkTest, FacetPresenceOfAMissingObjectOrAClosedFileIsNone) {
  Probe ghost(db_, "Ghost", 0);
  EXPECT_EQ(ghost.HasFacets("Price"), 0) << "no file";
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  ASSERT_TRUE(_zy_ld_13(db_.c_str(), "Pump", kPriceHolder, "x"));
  ASSERT_TRUE(_zy_ld_34(db_.c_str()));
  Probe pump(db_, "Pump", 0);
  EXPECT_EQ(pump.HasFacets("Price"), 1) << "a closed file is opened for the question";
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "and closed again";
  EXPECT_EQ(ghost.HasFacets("Price"), 0);
}

// On a server each store call is one round trip, and a closed database is opened for a call
// without one of its own: a value's read and write cost one whether the database is open or not.
TEST_F(StoreWorkTest, AReadAndAWriteAreOneRoundTripOnAnOpenDatabaseAndOnAClosedOne) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  ASSERT_TRUE(_zy_ld_20(db_.c_str(), "Pump", ""));
  Probe pump(db_, "Pump", 0);
  char text[CzyValueObject::kValueBufferSize];
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (!open) {
      ASSERT_TRUE(_zy_ld_34(db_.c_str()));
    }
    zytest::ExpectRoundTrips(db_, 1, [&] { EXPECT_EQ(pump.SetValue("Price", "12", 0), 1); });
    zytest::ExpectRoundTrips(db_, 1, [&] { EXPECT_EQ(pump.GetValue("Price", text), 1); });
    EXPECT_STREQ(text, "12");
  }
  EXPECT_EQ(_zy_ld_57(db_.c_str()), 0) << "the closed database was closed again";
}

// Every kind of read through a chain of ten parents asks the store once: on a server one round
// trip, open or closed.
TEST_F(StoreWorkTest, AReadThroughTenParentsIsOneRoundTrip) {
  ASSERT_TRUE(_zy_ld_22(db_.c_str()));
  Probe root(db_, "Level0");
  ASSERT_EQ(root.SetValue("Weight", 12.5, "kg", 0), 1);
  for (int level = 1; level <= 10; ++level) {
    Probe child(db_, ("Level" + std::to_string(level)).c_str(), 1,
                ("Level" + std::to_string(level - 1)).c_str());
  }
  Probe leaf(db_, "Level10", 0);
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "closed");
    if (!open) {
      ASSERT_TRUE(_zy_ld_34(db_.c_str()));
    }
    char text[CzyValueObject::kValueBufferSize] = "";
    double number = 0;
    char units[32] = "";
    CzySlot slot;
    int inherited = 0;
    const std::function<int()> reads[] = {
        [&] { return leaf.GetValueWithInheritance("Weight", text, &inherited); },
        [&] { return leaf.GetValueWithInheritance("Weight", number, units, &inherited); },
        [&] { return leaf.GetValueWithInheritance("Weight", slot, &inherited); },
    };
    for (const auto& read : reads) {
      inherited = 0;
      const auto work =
          StoreCallsOf([&] { zytest::ExpectRoundTrips(db_, 1, [&] { EXPECT_EQ(read(), 1); }); });
      EXPECT_EQ(CountOf(work, "ReadSlotSeriesOrInherited"), 1) << Listed(work);
      EXPECT_EQ(inherited, 1);
    }
    EXPECT_STREQ(text, "12.5\nkg");
    EXPECT_DOUBLE_EQ(number, 12.5);
  }
}

}  // namespace
}  // namespace objtest
