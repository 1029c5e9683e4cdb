// The store's objects and slots: reads, writes, order, parents and inheritance, statuses,
// buffer sizes and null arguments.

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "contracts/store/change_counter.h"
#include "contracts/store/slot_series.h"
#include "tests/contracts/store/fixture.h"

namespace zytest {
namespace {

using StoreSlotsTest = StoreTest;

// No create call comes first: the first write makes both the object and the slot. The second write
// replaces the text in the same slot, so the listing still shows a single Price afterwards.
TEST_F(StoreSlotsTest, WritesReadBackAndReplace) {
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "12.5"), 1);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_OK);
  EXPECT_EQ(_zy_ld_27(db(), "Pump"), 1);  // the write made the object
  EXPECT_EQ(Read("Pump", "Price"), "12.5");
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "Price", "13"), 1);
  EXPECT_EQ(Read("Pump", "Price"), "13");
  EXPECT_EQ((std::vector<std::string>{"Price"}), SlotNames("Pump"));
}

// Names and values are bound to be stored as data, whatever SQL they resemble. A quote that ended
// a literal early would change the statement or the text, and the exact read back would show
// either. The value may hold a line feed, which names may not.
TEST_F(StoreSlotsTest, NamesAndValuesFullOfQuotesAndSemicolons) {
  const char* obj = "O'Brien \"pump\"; DROP TABLE slots;--\tline";
  const char* slot = "a'b\";c\r--";
  const char* value = "it's \"quoted\"; ok\n'); DELETE FROM objects; --\n\\\t";
  ASSERT_EQ(_zy_ld_13(db(), obj, slot, value), 1);
  EXPECT_EQ(Read(obj, slot), value);
  EXPECT_EQ(Objects(), obj);
  EXPECT_EQ(_zy_ld_27(db(), "O'Brien \"pump\""), 0);  // no prefix or pattern matching
  EXPECT_EQ(_zy_ld_13(db(), obj, "%", "x"), 1);
  EXPECT_EQ(Read(obj, "_"), "<none>");
}

TEST_F(StoreSlotsTest, NamesWithALineFeedAreRefusedByEveryWriteThatMakesThem) {
  // Listings give one name a line: "Ghost\nPump" would list as two objects that do not exist.
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  // In these raw strings the backslash and the n stay two characters, so each file holds valid
  // JSON and the line feed appears when the import parses the name.
  const std::string head = R"({"format": "zybase objects", "version": 1, "objects": )";
  std::string json = scratch_.file("in.json");
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file before the import opens it by name.
  std::ofstream(json) << head + R"([{"name": "Ghost\nPump"}]})";
  std::string json2 = scratch_.file("in2.json");
  std::ofstream(json2) << head + R"([{"name": "P", "slots": [{"name": "a\nb", "value": ""}]}]})";
  // Each write is held as a callable and run inside the loop, so the status read straight after it
  // belongs to that write and not to a later one.
  struct Case {
    const char* what;
    std::function<int()> write;
  } cases[] = {
      {"set object", [&] { return _zy_ld_13(db(), "Ghost\nPump", "Price", "1"); }},
      {"set slot", [&] { return _zy_ld_13(db(), "Pump", "a\nb", "1"); }},
      {"append object", [&] { return _zy_ld_14(db(), "Ghost\nPump", "s", "1"); }},
      {"append slot", [&] { return _zy_ld_14(db(), "Pump", "a\nb", "1"); }},
      {"add object", [&] { return _zy_ld_21(db(), "Ghost\nPump", "s"); }},
      {"add slot", [&] { return _zy_ld_21(db(), "Pump", "a\nb"); }},
      {"create object", [&] { return _zy_ld_20(db(), "Ghost\nPump", ""); }},
      {"copy object", [&] { return _zy_ld_38(db(), "Pump", db(), "Ghost\nPump"); }},
      {"import object", [&] { return _zy_ld_50(db(), json.c_str()); }},
      {"import slot", [&] { return _zy_ld_50(db(), json2.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.write(), 0);
    EXPECT_NE(_zy_ld_55(), ZY_LD_OK);
  }
  // A refused write must leave nothing behind. In the second import the object name "P" is fine
  // and just its slot name is bad, yet no "P" is listed: one bad name refuses the whole file.
  EXPECT_EQ(Objects(), "Pump");
  EXPECT_EQ(SlotNames("Pump"), (std::vector<std::string>{"Price"}));
}

// The names are chosen so that creation order differs from sorted order, with or without regard to
// letter case. A listing that fell back on an index by name would fail here.
TEST_F(StoreSlotsTest, SlotsAndObjectsKeepCreationOrder) {
  const char* names[] = {"zeta", "alpha", "Mid", "beta", "1"};
  for (const char* name : names) ASSERT_EQ(_zy_ld_13(db(), "Pump", name, name), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "alpha", "rewritten"), 1);  // keeps its place
  ASSERT_EQ(_zy_ld_24(db(), "Pump", "Mid"), 1);
  ASSERT_EQ(_zy_ld_21(db(), "Pump", "Mid"), 1);  // comes back last
  EXPECT_EQ((std::vector<std::string>{"zeta", "alpha", "beta", "1", "Mid"}), SlotNames("Pump"));

  // The names and values come back as two lists matched by position, and the caller owns both:
  // they are released with list2_delete below.
  CStrList* names2 = nullptr;
  CStrList* values = nullptr;
  ASSERT_EQ(lo_load_list2_all(db(), "Pump", &names2, &values), 1);
  ASSERT_EQ(list2_length(names2), 5);
  ASSERT_EQ(list2_length(values), 5);
  EXPECT_STREQ(list2_get_item(names2, 1, nullptr), "alpha");
  EXPECT_STREQ(list2_get_item(values, 1, nullptr), "rewritten");
  // Position 4 is Mid, which was deleted and added again without a value. It still takes an empty
  // item in the value list, so that the two lists stay the same length.
  EXPECT_STREQ(list2_get_item(values, 4, nullptr), "");
  list2_delete(names2);
  list2_delete(values);

  for (const char* obj : {"Zed", "Abe", "Moe"}) ASSERT_EQ(_zy_ld_20(db(), obj, ""), 1);
  EXPECT_EQ(Objects(), "Pump\nZed\nAbe\nMoe");
}

// The line feed goes between lines and never in front of the first one. An absent slot and an
// empty slot therefore give the same result, and a list built by appends has no blank first line.
TEST_F(StoreSlotsTest, AppendAddsLines) {
  EXPECT_EQ(_zy_ld_14(db(), "Pump", "list", "a"), 1);  // absent: the text alone
  EXPECT_EQ(_zy_ld_14(db(), "Pump", "list", "b"), 1);
  EXPECT_EQ(Read("Pump", "list"), "a\nb");
  ASSERT_EQ(_zy_ld_21(db(), "Pump", "empty"), 1);
  EXPECT_EQ(_zy_ld_14(db(), "Pump", "empty", "c"), 1);  // empty: the text alone
  EXPECT_EQ(Read("Pump", "empty"), "c");
}

// Adding makes a slot without a value only where there is none. On an existing slot it reports
// success and leaves the "5" alone, so callers need not test for the slot first.
TEST_F(StoreSlotsTest, AddSlotIsHarmlessWhenPresent) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "5"), 1);
  EXPECT_EQ(_zy_ld_21(db(), "Pump", "Price"), 1);
  EXPECT_EQ(Read("Pump", "Price"), "5");
}

// A read treats a slot without a value like a slot that is not there: both return 0 with
// ZY_LD_NO_SLOT. A missing object has a status of its own, so a caller can tell the two failures
// apart.
TEST_F(StoreSlotsTest, StatusThreeOnlyForAnAbsentSlot) {
  ASSERT_EQ(_zy_ld_20(db(), "Pump", ""), 1);
  ASSERT_EQ(_zy_ld_21(db(), "Pump", "empty"), 1);
  struct Case {
    const char* obj;
    const char* slot;
    int status;
  } cases[] = {
      {"Pump", "absent", ZY_LD_NO_SLOT},
      {"Pump", "empty", ZY_LD_NO_SLOT},  // a slot without a value
      {"Nobody", "absent", ZY_LD_NO_OBJECT},
  };
  char buffer[64];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.obj) + "/" + c.slot);
    EXPECT_EQ(_zy_ld_10(db(), c.obj, c.slot, buffer, ""), 0);
    EXPECT_EQ(_zy_ld_55(), c.status);
    // Pump has no parents, so the inheriting read has nowhere else to look and must end with the
    // same status as the plain one.
    EXPECT_EQ(_zy_ld_10(db(), c.obj, c.slot, buffer, "inherit"), 0);
    EXPECT_EQ(_zy_ld_55(), c.status);
  }
  EXPECT_EQ(_zy_ld_24(db(), "Pump", "absent"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_SLOT);
  // A call that succeeds sets the status back to ZY_LD_OK, so the ZY_LD_NO_SLOT of the failed
  // delete above does not linger.
  EXPECT_EQ(_zy_ld_13(db(), "Pump", "x", "1"), 1);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_OK);
  EXPECT_EQ(_zy_ld_24(db(), "Pump", "x"), 1);
  EXPECT_EQ(Read("Pump", "x"), "<none>");
}

TEST_F(StoreSlotsTest, TypedReadReportsText) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "12.5\nUSD"), 1);
  char buffer[6144];
  // The type and the number start with values the call must overwrite. If it left either one
  // alone, "?" or 7 would still be there.
  char type[32] = "?";
  double number = 7;
  ASSERT_EQ(_zy_ld_8(db(), "Pump", "Price", buffer, type, &number, ""), 1);
  EXPECT_STREQ(buffer, "12.5\nUSD");
  // The text begins with "12.5" but has a second line, so it does not count as a number: the type
  // is "x" and the number is set to 0, not to 12.5.
  EXPECT_STREQ(type, "x");
  EXPECT_EQ(number, 0);
  // The last two arguments are the sizes of the value buffer and of the type buffer. The value
  // fits in 6144, but "x" and its terminator need 2 characters and the type buffer is given as 1,
  // so the whole read fails.
  EXPECT_EQ(_zy_ld_8(db(), "Pump", "Price", buffer, type, &number, "", 6144, 1), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);
}

TEST_F(StoreSlotsTest, ReadsThatDoNotFitFailWithoutTruncating) {
  std::string value(100, 'v');
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Long", value.c_str()), 1);
  ASSERT_EQ(_zy_ld_20(db(), "Child", "Pump"), 1);
  char buffer[128];
  // The fill character makes stray writes visible: a "#" that is still in place beyond the stated
  // size shows that the call stopped in time.
  std::memset(buffer, '#', sizeof buffer);
  // 101 characters with the terminator: 100 is one short, 101 fits exactly.
  EXPECT_EQ(_zy_ld_10(db(), "Pump", "Long", buffer, "", 100), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);
  EXPECT_EQ(zy_store_needed_size(), 101);
  // A read that does not fit leaves an empty string, not the first 99 characters, so a caller that
  // ignores the result cannot take a cut value for the whole one.
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[100], '#');
  // The value found through the parent obeys the same size rule and reports the same needed size
  // as a direct read.
  EXPECT_EQ(_zy_ld_10(db(), "Child", "Long", buffer, "inherit", 100), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);
  EXPECT_EQ(zy_store_needed_size(), 101);
  EXPECT_EQ(_zy_ld_10(db(), "Pump", "Long", buffer, "", 101), 1);
  // The needed size is set back to 0 by a read that succeeds. A value other than 0 thus means that
  // the last such call failed for want of room.
  EXPECT_EQ(zy_store_needed_size(), 0);
  EXPECT_EQ(std::string(buffer), value);
  EXPECT_EQ(buffer[101], '#');

  // The listing takes 4 + 1 + 5 characters and a terminator, 11 in all.
  EXPECT_EQ(_zy_ld_5(db(), buffer, 11), 1);  // "Pump\nChild" and its terminator
  EXPECT_EQ(_zy_ld_5(db(), buffer, 10), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);
  EXPECT_EQ(zy_store_needed_size(), 11);
  EXPECT_EQ(_zy_ld_5(db(), buffer, 3), 0);  // even the first name does not fit
  // The size reported is that of the whole listing, not of the name at which the room ran out, so
  // one retry with 11 characters is enough.
  EXPECT_EQ(zy_store_needed_size(), 11);
  EXPECT_EQ(_zy_ld_7(db(), "Child", buffer, 4), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_TOO_SMALL);
  // Child's parent text is "Pump", 4 characters and the terminator, so a buffer of 4 is one short
  // and the later call with 5 fits.
  EXPECT_EQ(zy_store_needed_size(), 5);
  EXPECT_EQ(_zy_ld_7(db(), "Nobody", buffer, 4), 0);
  EXPECT_EQ(zy_store_needed_size(), 0);  // a failure of another kind
  EXPECT_EQ(_zy_ld_7(db(), "Child", buffer, 5), 1);
  EXPECT_STREQ(buffer, "Pump");
  // A size of 0 or below is refused even for a slot that exists. There is no room for a
  // terminator, and a negative size must not turn into a huge unsigned one.
  EXPECT_EQ(_zy_ld_10(db(), "Pump", "Long", buffer, "", 0), 0);
  EXPECT_EQ(_zy_ld_10(db(), "Pump", "Long", buffer, "", -5), 0);
}

// The calls run in the order written, because a braced initializer is evaluated from left to
// right. The "call N" in a failure message is thus the position in this list, counted from 0. When
// a row is inserted, the numbers of the rows after it shift. Among the null and empty arguments
// stands "parents", a search mode that is neither "" nor "inherit" and is refused as well.
TEST_F(StoreSlotsTest, NullAndEmptyArgumentsFail) {
  char buffer[64];
  char type[32];
  double number;
  CStrList* names = nullptr;
  CStrList* values = nullptr;
  int results[] = {
      _zy_ld_13(nullptr, "o", "s", "t"),
      _zy_ld_13(db(), nullptr, "s", "t"),
      _zy_ld_13(db(), "o", nullptr, "t"),
      _zy_ld_13(db(), "o", "s", nullptr),
      _zy_ld_13(db(), "", "s", "t"),
      _zy_ld_13(db(), "o", "", "t"),
      _zy_ld_14(db(), "o", "s", nullptr),
      _zy_ld_21(db(), nullptr, "s"),
      _zy_ld_24(db(), "o", nullptr),
      _zy_ld_20(db(), "o", nullptr),
      _zy_ld_20(nullptr, "o", ""),
      _zy_ld_25(db(), nullptr),
      _zy_ld_27(db(), nullptr),
      _zy_ld_5(db(), nullptr),
      _zy_ld_5(nullptr, buffer),
      _zy_ld_7(db(), nullptr, buffer),
      _zy_ld_7(db(), "o", nullptr),
      _zy_ld_10(db(), "o", "s", nullptr, ""),
      _zy_ld_10(db(), "o", "s", buffer, nullptr),
      _zy_ld_10(db(), "o", "s", buffer, "parents"),
      _zy_ld_8(db(), "o", "s", buffer, nullptr, &number, ""),
      _zy_ld_8(db(), "o", "s", buffer, type, nullptr, ""),
      _zy_ld_38(db(), "o", nullptr, "p"),
      _zy_ld_38(db(), nullptr, db(), "p"),
      _zy_ld_30(db(), nullptr, "m"),
      _zy_ld_30(db(), "o", nullptr),
      _zy_ld_22(nullptr),
      _zy_ld_22(""),
      _zy_ld_26(nullptr),
      _zy_ld_36(db(), nullptr),
      _zy_ld_37(nullptr),
      _zy_ld_31(nullptr),
      _zy_ld_32(nullptr),
      _zy_ld_33(nullptr),
      _zy_ld_34(nullptr),
      _zy_ld_57(nullptr),
      _zy_ld_50(db(), nullptr),
      _zy_ld_51(db(), nullptr, ""),
      _zy_ld_51(db(), "x.json", nullptr),
      zy_store_begin(nullptr),
      lo_load_list2_all(db(), "o", nullptr, &values),
      lo_load_list2_all(db(), "o", &names, nullptr),
  };
  for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) {
    EXPECT_EQ(results[i], 0) << "call " << i;
  }
  // These two return a list pointer and not an int, so they cannot join the array. Their failure
  // value is a null pointer.
  EXPECT_EQ(lo_load_list2(nullptr, "o"), nullptr);
  EXPECT_EQ(lo_load_list2(db(), nullptr), nullptr);
  // The status tells about the latest call, and many calls have run since the null value was first
  // tried. The write is repeated so that the status checked next is its own.
  EXPECT_EQ(_zy_ld_13(db(), "o", "s", nullptr), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_BAD_ARGUMENT);
  EXPECT_EQ(_zy_af3_22(nullptr), 0);
}

// The count is the number of line feeds plus one, except that empty text has no lines. So "a\n"
// has 2, the second one empty, and "\n\n" has 3.
TEST_F(StoreSlotsTest, LineCount) {
  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"", 0}, {"a", 1}, {"12.5\nUSD", 2}, {"a\n", 2}, {"\n\n", 3}};
  for (const Case& c : cases) EXPECT_EQ(_zy_af3_22(c.text), c.lines) << c.text;
}

TEST_F(StoreSlotsTest, ObjectsCreateDeleteAndList) {
  EXPECT_EQ(Objects(), "");
  ASSERT_EQ(_zy_ld_20(db(), "Pump", "Equipment\nAsset"), 1);
  EXPECT_EQ(_zy_ld_20(db(), "Pump", "Other"), 1);  // exists: unchanged
  char buffer[256];
  ASSERT_EQ(_zy_ld_7(db(), "Pump", buffer), 1);
  EXPECT_STREQ(buffer, "Equipment\nAsset");
  // The parents are kept as the text of an ordinary slot named "type", one name a line. Reading
  // that slot gives the same text as asking for the parents.
  EXPECT_EQ(Read("Pump", "type"), "Equipment\nAsset");
  ASSERT_EQ(_zy_ld_20(db(), "Orphan", ""), 1);
  // An object without parents succeeds with empty text, while a missing object returns 0. The
  // result has to be checked, since the buffer alone does not tell the two apart.
  ASSERT_EQ(_zy_ld_7(db(), "Orphan", buffer), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(_zy_ld_7(db(), "Nobody", buffer), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);
  std::vector<std::string> empty;
  // Creating an object with empty parents makes no "type" slot, so the list is there but has no
  // items. For a missing object the list pointer is null instead.
  EXPECT_EQ(SlotNames("Orphan"), empty);
  EXPECT_EQ(lo_load_list2(db(), "Nobody"), nullptr);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);

  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  EXPECT_EQ(_zy_ld_25(db(), "Pump"), 1);
  EXPECT_EQ(_zy_ld_27(db(), "Pump"), 0);
  EXPECT_EQ(_zy_ld_25(db(), "Pump"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);
  ASSERT_EQ(_zy_ld_20(db(), "Pump", ""), 1);  // its slots went with it
  EXPECT_EQ(SlotNames("Pump"), empty);
  // Pump was made before Orphan, but the delete gave up its place, so the new Pump is listed last.
  EXPECT_EQ(Objects(), "Orphan\nPump");
}

// Equipment is a direct parent of Pump, while Electric is two levels up through Motor. A search
// level by level would meet Equipment first and return "400". Going down the whole Motor branch
// first reaches Electric and returns "230".
TEST_F(StoreInheritTest, SearchesDepthFirstInParentOrder) {
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "Voltage", "400"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Electric", "Voltage", "230"), 1);
  EXPECT_EQ(Read("Pump", "Voltage", "inherit"), "230");  // Electric comes before Equipment
  EXPECT_EQ(Read("Pump", "Voltage", ""), "<none>");
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Voltage", "110"), 1);
  EXPECT_EQ(Read("Pump", "Voltage", "inherit"), "110");  // own value first
  ASSERT_EQ(_zy_ld_21(db(), "Motor", "Colour"), 1);      // empty: no value, search goes on
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "Colour", "grey"), 1);
  EXPECT_EQ(Read("Pump", "Colour", "inherit"), "grey");
}

TEST_F(StoreInheritTest, CyclesEndAndMissingParentsAreSkipped) {
  // Writing the "type" slot directly changes the parents, with no check for loops. Equipment now
  // leads back to Pump, to Motor and to itself, so the walk has to remember or bound where it has
  // been.
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "type", "Pump\nMotor\nEquipment"), 1);  // cycles
  ASSERT_EQ(_zy_ld_13(db(), "Missing2", "x", "1"), 1);
  // No object holds this slot, so the search has to exhaust the graph, loops and the missing
  // parent included. It ends as a plain absent slot and not as an error about "Missing".
  EXPECT_EQ(Read("Pump", "Nothing", "inherit"), "<none>");
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_SLOT);
  ASSERT_EQ(_zy_ld_13(db(), "Equipment", "Found", "yes"), 1);
  EXPECT_EQ(Read("Motor", "Found", "inherit"), "yes");
}

TEST_F(StoreSlotsTest, CopyObjectReplacesTheTarget) {
  ASSERT_EQ(_zy_ld_20(db(), "Pump", "Equipment"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "b", "2"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "a", "1"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Copy", "old", "gone"), 1);
  ASSERT_EQ(_zy_ld_38(db(), "Pump", db(), "Copy"), 1);
  // The copy lists the slots in the source's creation order, "b" before "a", and takes the parents
  // along because they are a slot too. "old" is gone: the target is replaced, not merged.
  EXPECT_EQ((std::vector<std::string>{"type", "b", "a"}), SlotNames("Copy"));
  EXPECT_EQ(Read("Copy", "old"), "<none>");
  // Replacing clears the target, so a copy that did this before reading the source would wipe out
  // Pump here.
  EXPECT_EQ(_zy_ld_38(db(), "Pump", db(), "Pump"), 1);  // onto itself: unchanged
  EXPECT_EQ(Read("Pump", "a"), "1");

  std::string other = scratch_.file("other");
  ASSERT_EQ(_zy_ld_22(other.c_str()), 1);
  ASSERT_EQ(_zy_ld_38(db(), "Pump", other.c_str(), "Pump2"), 1);
  char buffer[64];
  ASSERT_EQ(_zy_ld_10(other.c_str(), "Pump2", "b", buffer, ""), 1);
  EXPECT_STREQ(buffer, "2");
  EXPECT_EQ(_zy_ld_38(db(), "Nobody", other.c_str(), "X"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_NO_OBJECT);
  // The second database is closed and opened again for reading only, so that the refusal concerns
  // the target. The source stays writable and plays no part in it.
  ASSERT_EQ(_zy_ld_33(other.c_str()), 1);
  ASSERT_EQ(_zy_ld_31(other.c_str()), 1);
  EXPECT_EQ(_zy_ld_38(db(), "Pump", other.c_str(), "Pump3"), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_READ_ONLY);
}

// Without a handler the result just says whether the object exists. With one, the handler's return
// value is passed through unchanged, and it is called even for an object that does not exist.
TEST_F(StoreSlotsTest, MessagesGoToTheHandler) {
  ASSERT_EQ(_zy_ld_20(db(), "Pump", ""), 1);
  EXPECT_EQ(_zy_ld_30(db(), "Pump", "hello"), 1);
  EXPECT_EQ(_zy_ld_30(db(), "Nobody", "hello"), 0);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  EXPECT_EQ(_zy_ld_30(db(), "Pump", "hello"), 1);  // a closed database is opened for the call
  EXPECT_EQ(_zy_ld_57(db()), 0);
  struct Seen {
    std::string text;
  } seen;
  zy_store_set_message_handler(
      [](const char* d, const char* o, const char* m, void* context) {
        static_cast<Seen*>(context)->text = std::string(d) + "|" + o + "|" + m;
        return 42;
      },
      &seen);
  EXPECT_EQ(_zy_ld_30(db(), "Nobody", "ping"), 42);
  EXPECT_EQ(seen.text, db_ + "|Nobody|ping");
  // The handler is not tied to a database and would outlive this test. It has to be removed while
  // "seen" still exists, or a later message would write through a dangling pointer.
  zy_store_set_message_handler(nullptr, nullptr);
  EXPECT_EQ(_zy_ld_56(db()), 1);
  EXPECT_EQ(_zy_ld_56(nullptr), 1);
}

TEST_F(StoreSlotsTest, TransactionsLandWholeOrNotAtAll) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "base", "old"), 1);
  ASSERT_EQ(zy_store_begin(db()), 1);
  // The refused second begin leaves the first transaction running, which the deletes and writes
  // below and their rollback depend on.
  EXPECT_EQ(zy_store_begin(db()), 0);  // one at a time
  EXPECT_EQ(_zy_ld_55(), ZY_LD_IN_TRANSACTION);
  ASSERT_EQ(_zy_ld_24(db(), "Pump", "base"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "chunk1", "new"), 1);
  ASSERT_EQ(zy_store_rollback(db()), 1);
  // The rollback undoes the delete as well as the write: the old slot is back and the new one is
  // gone.
  EXPECT_EQ(Read("Pump", "base"), "old");
  EXPECT_EQ(Read("Pump", "chunk1"), "<none>");

  ASSERT_EQ(zy_store_begin(db()), 1);
  ASSERT_EQ(_zy_ld_24(db(), "Pump", "base"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "chunk1", "new"), 1);
  ASSERT_EQ(zy_store_commit(db()), 1);
  EXPECT_EQ(Read("Pump", "base"), "<none>");
  EXPECT_EQ(Read("Pump", "chunk1"), "new");
  // The commit above ended the transaction, so a second one has nothing to finish and fails.
  EXPECT_EQ(zy_store_commit(db()), 0);

  ASSERT_EQ(zy_store_begin(db()), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "left", "running"), 1);
  ASSERT_EQ(_zy_ld_33(db()), 1);  // closing rolls back
  ASSERT_EQ(_zy_ld_32(db()), 1);
  EXPECT_EQ(Read("Pump", "left"), "<none>");
  ASSERT_EQ(_zy_ld_33(db()), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  // A database opened for reading only refuses the transaction at its start, before any write is
  // tried.
  EXPECT_EQ(zy_store_begin(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_READ_ONLY);
}

// The series of the names, by index from 1.
zystore::SeriesNames Series(std::vector<std::string> names) {
  return [names](int index, std::string& name) {
    if (index < 1 || index > static_cast<int>(names.size())) return false;
    name = names[static_cast<std::size_t>(index - 1)];
    return true;
  };
}

// A slot with its series: the slot's value when it has one, else the series' values up to the
// first gap, from one call.
TEST_F(StoreSlotsTest, ASlotOrItsSeriesIsReadInOneCall) {
  const zystore::SeriesNames series = Series({"s1", "s2", "s3", "s4"});
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "s1", "a"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "s2", "b"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "s4", "stale"), 1);  // beyond the gap at s3
  ASSERT_EQ(_zy_ld_21(db(), "Pump", "empty"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "base", "whole"), 1);
  struct Case {
    const char* obj;
    const char* slot;
    int size;
    int result;
    int status;
    const char* text;
    std::vector<std::string> texts;
  } cases[] = {
      {"Pump", "base", 6, 1, ZY_LD_OK, "whole", {}},
      {"Pump", "base", 5, 0, ZY_LD_TOO_SMALL, "", {}},  // no room for the terminator
      {"Pump", "absent", 6, 0, ZY_LD_NO_SLOT, "", {"a", "b"}},
      {"Pump", "empty", 6, 0, ZY_LD_NO_SLOT, "", {"a", "b"}},  // an empty slot has no value
      {"Ghost", "base", 6, 0, ZY_LD_NO_OBJECT, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.obj) + "." + c.slot + " in " + std::to_string(c.size));
    std::string text = "left";
    std::vector<std::string> texts{"left"};
    EXPECT_EQ(zystore::ReadSlotOrSeries(db(), c.obj, c.slot, c.size, "s", series, text, texts),
              c.result);
    EXPECT_EQ(_zy_ld_55(), c.status);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(texts, c.texts);
  }
  ASSERT_EQ(_zy_ld_24(db(), "Pump", "s1"), 1);
  std::string text;
  std::vector<std::string> texts;
  EXPECT_EQ(zystore::ReadSlotOrSeries(db(), "Pump", "absent", 6, "s", series, text, texts), 0);
  EXPECT_TRUE(texts.empty());  // a series without its first slot is no series
}

// A rewrite deletes the slot, the series up to its first gap, and sets the texts, as one step:
// refused, it changes nothing; inside the caller's transaction it goes with it.
TEST_F(StoreSlotsTest, ARewriteOfASlotAndItsSeriesIsOneStep) {
  const zystore::SeriesNames series = Series({"s1", "s2", "s3", "s4"});
  for (const char* name : {"base", "s1", "s2", "s4"})
    ASSERT_EQ(_zy_ld_13(db(), "Pump", name, "old"), 1);
  ASSERT_EQ(zystore::RewriteSlots(db(), "Pump", "base", series, {{"s1", "new1"}, {"s5", "new5"}}),
            1);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_OK);
  EXPECT_EQ(Read("Pump", "base"), "<none>");
  EXPECT_EQ(Read("Pump", "s1"), "new1");
  EXPECT_EQ(Read("Pump", "s2"), "<none>");
  EXPECT_EQ(Read("Pump", "s4"), "old");  // beyond the gap at s3, as the gap's reader sees it
  // Deleted and set again, s1 goes last, as the new s5 after it.
  EXPECT_EQ(SlotNames("Pump"), (std::vector<std::string>{"s4", "s1", "s5"}));
  ASSERT_EQ(zystore::RewriteSlots(db(), "Fresh", nullptr, series, {{"base", "made"}}), 1);
  EXPECT_EQ(Read("Fresh", "base"), "made");
  // One text over a slot that stands beside a series: the series goes, the text is set.
  for (const char* name : {"base", "s1"}) ASSERT_EQ(_zy_ld_13(db(), "Both", name, "old"), 1);
  ASSERT_EQ(zystore::RewriteSlots(db(), "Both", nullptr, series, {{"base", "new"}}), 1);
  EXPECT_EQ(Read("Both", "base"), "new");
  EXPECT_EQ(Read("Both", "s1"), "<none>");
  // Beside a series with a gap, alone and in the caller's transaction: the series goes up to
  // the gap only.
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a transaction" : "alone");
    const char* obj = grouped ? "GapGrouped" : "GapAlone";
    for (const char* name : {"s1", "s2", "s4"}) ASSERT_EQ(_zy_ld_13(db(), obj, name, "old"), 1);
    ASSERT_TRUE(!grouped || zy_store_begin(db()) == 1);
    ASSERT_EQ(zystore::RewriteSlots(db(), obj, nullptr, series, {{"base", "new"}}), 1);
    ASSERT_TRUE(!grouped || zy_store_commit(db()) == 1);
    EXPECT_EQ(SlotNames(obj), (std::vector<std::string>{"s4", "base"}));
    EXPECT_EQ(Read(obj, "base"), "new");
  }

  // A text named with a line feed is refused before anything is deleted.
  EXPECT_EQ(zystore::RewriteSlots(db(), "Pump", nullptr, series, {{"s2", "x"}, {"a\nb", "y"}}), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_BAD_ARGUMENT);
  EXPECT_EQ(Read("Pump", "s1"), "new1");

  ASSERT_EQ(zy_store_begin(db()), 1);
  ASSERT_EQ(zystore::RewriteSlots(db(), "Pump", nullptr, series, {{"s1", "grouped"}}), 1);
  EXPECT_EQ(Read("Pump", "s1"), "grouped");
  ASSERT_EQ(zy_store_rollback(db()), 1);
  EXPECT_EQ(Read("Pump", "s1"), "new1");

  ASSERT_EQ(_zy_ld_33(db()), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(zystore::RewriteSlots(db(), "Pump", "s1", series, {}), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_READ_ONLY);
  EXPECT_EQ(Read("Pump", "s1"), "new1");
}

// Every kind of write moves the change counter, whatever it touches: the slots, the objects
// alone, a series, or a copy; a write that changes nothing may leave it.
TEST_F(StoreSlotsTest, EveryWriteMovesTheChangeCounter) {
  const zystore::SeriesNames series = Series({"s1", "s2"});
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "s1", "a"), 1);
  ASSERT_EQ(_zy_ld_20(db(), "Bare", ""), 1);
  struct Case {
    const char* what;
    std::function<int()> write;
  } cases[] = {
      {"set", [&] { return _zy_ld_13(db(), "Pump", "Price", "2"); }},
      {"append", [&] { return _zy_ld_14(db(), "Pump", "Price", "3"); }},
      {"add", [&] { return _zy_ld_21(db(), "Pump", "Empty"); }},
      {"delete slot", [&] { return _zy_ld_24(db(), "Pump", "Empty"); }},
      {"create object", [&] { return _zy_ld_20(db(), "Motor", ""); }},
      {"create object with parents", [&] { return _zy_ld_20(db(), "Fan", "Motor"); }},
      {"delete object of no slot", [&] { return _zy_ld_25(db(), "Bare"); }},
      {"delete object", [&] { return _zy_ld_25(db(), "Fan"); }},
      {"rewrite series",
       [&] {
         return zystore::RewriteSlots(db(), "Pump", "Price", series, {{"s1", "b"}, {"s2", "c"}});
       }},
      {"clear series",
       [&] {
         return zystore::RewriteSlots(db(), "Pump", nullptr, series, {{"Price", "4"}});
       }},
      {"copy object", [&] { return _zy_ld_38(db(), "Pump", db(), "Copy"); }},
  };
  std::uint64_t counter = 0;
  ASSERT_EQ(zystore::ReadChangeCounter(db(), &counter), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.write(), 1);
    std::uint64_t now = 0;
    ASSERT_EQ(zystore::ReadChangeCounter(db(), &now), 1);
    EXPECT_NE(now, counter);
    counter = now;
  }
}

}  // namespace
}  // namespace zytest
