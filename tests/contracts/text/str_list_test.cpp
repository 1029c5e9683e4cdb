// CStrList, CDLList and the list2_* functions: splitting, joining into bounded buffers, lookups,
// and the parallel name/value lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "contracts/text/line_appender.h"
#include "zybase.h"

namespace {

// Copies the texts by position, so a test can compare a whole list, with its order and empty
// items, in one check. Data words are not copied; tests that care about them read them through
// GetTextAt.
std::vector<std::string> Items(const CStrList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetLength(); ++i) items.emplace_back(list.GetTextAt(i));
  return items;
}

// Items made here get no explicit data word; ItemsByPosition below expects such an item to read
// back 0.
CStrList ListOf(std::initializer_list<const char*> texts) {
  CStrList list;
  for (const char* text : texts) list.Append(text);
  return list;
}

using Pieces = std::vector<std::string>;

// An empty text is the exception: it gives no piece at all, while a lone separator gives two empty
// ones. Otherwise two separators, as in "a\n\nb", give three pieces.
TEST(CStrListTest, SplitsIntoOneMorePieceThanSeparators) {
  struct Case {
    const char* text;
    Pieces pieces;
  } cases[] = {
      {"", {}},         {"a", {"a"}},       {"a\nb", {"a", "b"}}, {"a\n\nb", {"a", "", "b"}},
      {"\n", {"", ""}}, {"a\n", {"a", ""}}, {"\na", {"", "a"}},
  };
  for (const Case& c : cases) {
    CStrList list;
    EXPECT_EQ(static_cast<int>(c.pieces.size()), list.AddTextList(c.text, '\n')) << c.text;
    EXPECT_EQ(c.pieces, Items(list)) << c.text;
    // GetTokenCount has to follow the same rule for empty text, or a count taken before a split
    // would be wrong.
    EXPECT_EQ(static_cast<int>(c.pieces.size()), CzyStringLib::GetTokenCount(c.text, '\n'));
  }
}

TEST(CStrListTest, SplitsAtATextSeparatorAndAppends) {
  CStrList list = ListOf({"x"});
  // The return is the number of pieces added, not the new length: four are added to a list that
  // already holds "x". The four # signs in a row are two separators with an empty piece between
  // them.
  EXPECT_EQ(4, list.AddTextList("a##b####c", "##"));
  EXPECT_EQ((Pieces{"x", "a", "b", "", "c"}), Items(list));
  EXPECT_EQ(1, list.AddTextList("whole", ""));  // no separator: the whole text is one piece
  // The cast names the text separator form, as AddTextList also takes a single character. A null
  // separator adds nothing, unlike the empty one above.
  EXPECT_EQ(0, list.AddTextList("a,b", static_cast<const char*>(nullptr)));
  EXPECT_EQ(0, list.AddTextList(nullptr, ","));
  // One item to start with, four from the first split and one from the second; the two refused
  // calls added nothing.
  EXPECT_EQ(6, list.GetLength());
  EXPECT_STREQ("whole", list.GetTextAt(5));
}

TEST(CStrListTest, JoinSizeCountsTheTerminator) {
  const CStrList list = ListOf({"ab", "", "cde"});
  // Five characters of text, two separators and the terminator make 8. A null separator counts as
  // no separator, which leaves 5 + 1.
  EXPECT_EQ(8, list.GetTextListLen("\n"));  // "ab\n\ncde" + terminator
  EXPECT_EQ(6, list.GetTextListLen(nullptr));
  EXPECT_EQ(1, CStrList().GetTextListLen("\n"));
}

TEST(CStrListTest, JoinIntoABufferNeverWritesPastIt) {
  const CStrList list = ListOf({"ab", "", "cde"});
  const int needed = list.GetTextListLen("--");  // "ab----cde" + terminator = 10
  ASSERT_EQ(10, needed);
  // Runs from 0 to 12, so sizes on both sides of the exact fit at 10 are tried.
  for (int size = 0; size <= needed + 2; ++size) {
    // Four guard bytes lie before the buffer and four after it. At size 3 the buffer is bytes 4 to
    // 6 and the rear guard bytes 7 to 10.
    std::vector<char> guarded(static_cast<std::size_t>(size) + 8, '#');
    char* buffer = guarded.data() + 4;
    const int result = list.GetTextList(buffer, size, "--");
    EXPECT_EQ(size >= needed ? 1 : 0, result) << size;
    if (size >= needed) {
      EXPECT_STREQ("ab----cde", buffer);
    } else if (size > 0) {
      // A join that does not fit leaves an empty text, never a cut one. At size 0 there is no room
      // even for a terminator, so only the guards are checked.
      EXPECT_STREQ("", buffer);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ('#', guarded[static_cast<std::size_t>(i)]);
    for (int i = size + 4; i < size + 8; ++i) EXPECT_EQ('#', guarded[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(0, list.GetTextList(nullptr, 10, "\n"));
  char one[1] = {'#'};
  EXPECT_EQ(1, CStrList().GetTextList(one, 1, "\n"));  // an empty join fits its terminator
  EXPECT_EQ('\0', one[0]);
}

TEST(CStrListTest, JoinIntoAString) {
  CzyString out("old");
  // Joining an empty list into a string returns 0, though the same join into a buffer returns 1
  // above. The old text is cleared all the same.
  EXPECT_EQ(0, CStrList().GetTextList(out, "\n"));
  EXPECT_STREQ("", out.Text());
  EXPECT_EQ(1, ListOf({"a", "b"}).GetTextList(out, ", "));
  EXPECT_STREQ("a, b", out.Text());
  // A join and a split at the same separator are inverses.
  CStrList back;
  // This works because neither item contains the separator; an item with ", " in it would come
  // back as two.
  back.AddTextList(out, ", ");
  EXPECT_EQ(ListOf({"a", "b"}), back);
}

TEST(CStrListTest, LooksUpWithLetterCase) {
  CStrList list = ListOf({"Alpha", "beta", "alpha", "Alpha"});
  EXPECT_EQ(1, list.IsMember("alpha"));
  EXPECT_EQ(0, list.IsMember("ALPHA"));
  EXPECT_EQ(0, list.IsMember("Alph"));
  EXPECT_EQ(0, list.IsMember(nullptr));
  // 77 is no position in this list, so a hit that failed to store its index would show.
  int index = 77;
  EXPECT_EQ(1, list.GetIndex("alpha", index));
  EXPECT_EQ(2, index);
  // "Alpha" stands at 0 and 3, and the first one is reported.
  EXPECT_EQ(1, list.GetIndex("Alpha", index));
  EXPECT_EQ(0, index);
  EXPECT_EQ(0, list.GetIndex("gamma", index));
  // A miss leaves the index of the last hit in place. Since 0 is also a valid position, callers
  // must go by the return value.
  EXPECT_EQ(0, index);
  EXPECT_EQ(0, list.GetIndex(nullptr, index));
}

TEST(CStrListTest, DeleteRemovesEveryEqualItem) {
  CStrList list = ListOf({"a", "b", "a", "c", "a"});
  // The return says whether something was removed, not how much: three items go and it is still 1.
  // RemoveIf, by contrast, returns the count.
  EXPECT_EQ(1, list.Delete("a"));
  EXPECT_EQ((Pieces{"b", "c"}), Items(list));
  EXPECT_EQ(0, list.Delete("a"));
  EXPECT_EQ(0, list.Delete(nullptr));
}

TEST(CStrListTest, KeepsDataWordsThroughCopiesAndLoads) {
  CStrList list;
  // With all 64 bits set, a data word narrowed on its way through a copy would no longer match.
  list.Append("a", 0xFFFFFFFFFFFFFFFFull);
  list.Append("b", 7);
  CStrList copy(list);
  // Changing the source after the copy shows that the copy holds its own texts.
  list.GetAt(0)->SetText("changed");
  std::uint64_t data = 0;
  EXPECT_STREQ("a", copy.GetTextAt(0, &data));
  EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, data);

  CStrList loaded = ListOf({"old"});
  // A second argument of 0 replaces the contents and 1 appends. The return is the resulting
  // length, hence 2, then 4, then 6 after AppendList.
  EXPECT_EQ(2, loaded.LoadFromList(copy, 0));
  EXPECT_EQ((Pieces{"a", "b"}), Items(loaded));
  EXPECT_EQ(4, loaded.LoadFromList(copy, 1));
  EXPECT_EQ(6, loaded.AppendList(copy));
  loaded.GetTextAt(5, &data);
  EXPECT_EQ(7u, data);

  // A list loaded from itself doubles once, or stays as it is.
  EXPECT_EQ(4, copy.LoadFromList(copy, 1));
  EXPECT_EQ((Pieces{"a", "b", "a", "b"}), Items(copy));
  // Replacing a list with itself must not clear the source before reading it; the assignment below
  // runs the same risk.
  EXPECT_EQ(4, copy.LoadFromList(copy, 0));
  copy = copy;
  EXPECT_EQ(4, copy.GetLength());
}

TEST(CStrListTest, MovesItemsOutOfAnotherList) {
  CStrList from;
  from.Append("a", 1);
  from.Append("b", 2);
  CStrList into = ListOf({"old"});
  // The flag and the return work as in LoadFromList, but the source ends up empty and the data
  // words travel with their items.
  EXPECT_EQ(3, into.MoveFromList(from, 1));
  EXPECT_EQ((Pieces{"old", "a", "b"}), Items(into));
  EXPECT_TRUE(from.IsEmpty());
  std::uint64_t data = 0;
  into.GetTextAt(2, &data);
  EXPECT_EQ(2u, data);

  CStrList replacing = ListOf({"x", "y"});
  from = ListOf({"z"});
  EXPECT_EQ(1, replacing.MoveFromList(from, 0));
  EXPECT_EQ((Pieces{"z"}), Items(replacing));
  EXPECT_TRUE(from.IsEmpty());

  // The single "z" becomes two, and the list is not emptied as another source would be. Replacing
  // it with itself then keeps both.
  EXPECT_EQ(2, replacing.MoveFromList(replacing, 1)) << "moved onto itself, as loading does";
  EXPECT_EQ(2, replacing.MoveFromList(replacing, 0));
}

TEST(CStrListTest, RemoveIfKeepsTheOrderOfTheRest) {
  CStrList list = ListOf({"a1", "b", "a2", "c", "a3"});
  EXPECT_EQ(3, list.RemoveIf([](const char* text) { return text[0] == 'a'; }));
  EXPECT_EQ((Pieces{"b", "c"}), Items(list));
  EXPECT_EQ(0, list.RemoveIf([](const char*) { return false; }));
}

TEST(CStrListTest, PositionsOutsideTheListAreRefused) {
  CStrList list = ListOf({"a"});
  std::uint64_t data = 5;
  EXPECT_EQ(nullptr, list.GetAt(1));
  EXPECT_EQ(nullptr, list.GetAt(-1));
  EXPECT_EQ(nullptr, list.GetTextAt(1, &data));
  // A refused position leaves the caller's data word as it was.
  EXPECT_EQ(5u, data);
  EXPECT_EQ(0, list.Append(nullptr));
  CStrList other = ListOf({"a"});
  // The other node also holds "a", so Remove has to go by the node itself and not by its text.
  EXPECT_EQ(0, list.Remove(other.GetAt(0)));  // a node of another list
  EXPECT_EQ(0, list.Remove(nullptr));
  CListNode* node = list.GetAt(0);
  EXPECT_EQ(1, list.Remove(node));
  EXPECT_EQ(1, list.IsEmpty());
}

TEST(CStrListTest, EqualityComparesTextsInOrder) {
  CStrList a = ListOf({"x", "y"});
  CStrList b;
  b.Append("x", 1);
  b.Append("y", 2);
  EXPECT_EQ(1, a == b);  // data words do not count
  EXPECT_EQ(0, a == ListOf({"y", "x"}));
  EXPECT_EQ(0, a == ListOf({"x"}));
  EXPECT_EQ(0, a == ListOf({"x", "Y"}));
}

TEST(List2Test, RefuseNullLists) {
  std::uint64_t data = 0;
  EXPECT_EQ(0, list2_length(nullptr));
  EXPECT_EQ(nullptr, list2_get_item(nullptr, 0, &data));
  EXPECT_EQ(0, list2_replace_data_location(nullptr, 0, "x", 1));
  EXPECT_EQ(0, list2_delete_item(nullptr, "x"));
  EXPECT_EQ(0, list2_append_lists(nullptr, nullptr));
  // There is no result to check; the call only has to return.
  list2_delete(nullptr);
  EXPECT_EQ(0, list2_add_slot_value(nullptr, nullptr, "n", "v", 0));
  EXPECT_EQ(nullptr, list2_get_slot_value(nullptr, nullptr, "n", &data));
  EXPECT_EQ(0, list2_delete_slot(nullptr, nullptr, "n"));
}

TEST(List2Test, ItemsByPosition) {
  // Made with new because list2_delete disposes of the list at the end; the lists on the stack in
  // the other tests are not passed to it.
  auto* list = new CStrList(ListOf({"a", "b"}));
  std::uint64_t data = 9;
  EXPECT_EQ(2, list2_length(list));
  EXPECT_STREQ("b", list2_get_item(list, 1, &data));
  EXPECT_EQ(0u, data);
  EXPECT_EQ(1, list2_replace_data_location(list, 1, "B", 42));
  EXPECT_STREQ("B", list2_get_item(list, 1, &data));
  EXPECT_EQ(42u, data);
  // Position 2 is one past the end: replacing does not append.
  EXPECT_EQ(0, list2_replace_data_location(list, 2, "C", 1));
  EXPECT_EQ(1, list2_delete_item(list, "a"));
  EXPECT_EQ(1, list2_length(list));
  list2_delete(list);
}

TEST(List2Test, AppendListsSkipsNamesAlreadyHeld) {
  CStrList list = ListOf({"a", "b"});
  CStrList other = ListOf({"b", "c", "a", "c", "d"});
  // The return is the resulting length. The second "c" is skipped because the first one is already
  // held by then.
  EXPECT_EQ(4, list2_append_lists(&list, &other));
  EXPECT_EQ((Pieces{"a", "b", "c", "d"}), Items(list));
  EXPECT_EQ(4, list2_append_lists(&list, &list));
  // A null source adds nothing and still gives the length, while a null target gives 0.
  EXPECT_EQ(4, list2_append_lists(&list, nullptr));
}

TEST(List2Test, ParallelNameAndValueLists) {
  CStrList names = ListOf({"a", "b", "c"});
  CStrList values = ListOf({"1"});
  std::uint64_t data = 0;
  // Setting c pads the short value list up to its position.
  EXPECT_EQ(1, list2_add_slot_value(&names, &values, "c", "3", 8));
  EXPECT_EQ((Pieces{"1", "", "3"}), Items(values));
  EXPECT_STREQ("3", list2_get_slot_value(&names, &values, "c", &data));
  EXPECT_EQ(8u, data);
  // A padded value reads as empty text; null is kept for names that are absent or have no value
  // item.
  EXPECT_STREQ("", list2_get_slot_value(&names, &values, "b", nullptr));
  // A new name goes to the end with its value beside it.
  EXPECT_EQ(1, list2_add_slot_value(&names, &values, "d", nullptr, 0));
  EXPECT_EQ(4, names.GetLength());
  EXPECT_STREQ("", list2_get_slot_value(&names, &values, "d", nullptr));
  EXPECT_EQ(nullptr, list2_get_slot_value(&names, &values, "zz", nullptr));
  EXPECT_EQ(0, list2_add_slot_value(&names, &values, nullptr, "v", 0));

  // The name and the value at position 1 go together, so the later pairs stay side by side.
  EXPECT_EQ(1, list2_delete_slot(&names, &values, "b"));
  EXPECT_EQ((Pieces{"a", "c", "d"}), Items(names));
  EXPECT_EQ((Pieces{"1", "3", ""}), Items(values));
  EXPECT_EQ(0, list2_delete_slot(&names, &values, "b"));

  // A name without a value item reads as absent.
  CStrList shortValues;
  EXPECT_EQ(nullptr, list2_get_slot_value(&names, &shortValues, "a", nullptr));
  EXPECT_EQ(1, list2_delete_slot(&names, &shortValues, "a"));
}

TEST(ListPopFirstTest, MovesLineByLine) {
  CzyString text("one\n\nthree");
  CzyString first("stale");
  std::vector<std::string> lines;
  while (list_pop_first(text, first) != 0) lines.emplace_back(first.Text());
  // The empty middle line is a line like the others, so the loop must stop on the return value and
  // not on an empty first.
  EXPECT_EQ((Pieces{"one", "", "three"}), lines);
  EXPECT_STREQ("", first.Text());
  CzyString trailing("x\n");
  EXPECT_EQ(1, list_pop_first(trailing, first));
  EXPECT_STREQ("x", first.Text());
  // Nothing is left after the trailing newline, so this yields one line where AddTextList would
  // give two pieces.
  EXPECT_STREQ("", trailing.Text());
}

// Rows appended line by line give the items that splitting their joined text gives.
TEST(LineAppenderTest, RowsGiveTheItemsOfTheirJoinedText) {
  // No rows and one empty row both join to empty text and give no item, but two empty rows give
  // two. The appender can count an empty first row only once another row follows.
  const std::vector<std::vector<const char*>> cases = {
      {},       {""},           {"a"},         {"a", "b"},   {"", "b"}, {"a", ""},
      {"", ""}, {"a", "", "b"}, {"a\nb", "c"}, {"a\n", "b"}, {"\n"},    {"", "\n", ""},
  };
  for (const auto& rows : cases) {
    std::string joined;
    CStrList appended;
    zytext::LineAppender lines(appended);
    for (size_t i = 0; i < rows.size(); ++i) {
      joined += (i > 0 ? "\n" : "") + std::string(rows[i]);
      lines.Line(rows[i]);
    }
    SCOPED_TRACE(joined);
    CStrList split;
    split.AddTextList(joined.c_str(), '\n');
    EXPECT_EQ(Items(split), Items(appended));
  }
}

}  // namespace
