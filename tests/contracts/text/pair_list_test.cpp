// CzyStrListPair: order, replacement in place, deletes, bulk loads and the dictionary text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zybase.h"

namespace {

using Texts = std::vector<std::string>;

// The texts are copied into std::string, so comparisons go by content and not by pointer, and a
// failed check prints the items.
Texts Items(const CStrList& list) {
  Texts items;
  for (int i = 0; i < list.GetLength(); ++i) items.emplace_back(list.GetTextAt(i));
  return items;
}

Texts Names(const CzyStrListPair& pairs) {
  CStrList names;
  pairs.GetSlots(names);
  return Items(names);
}

// The marker keeps a missing name apart from a name with an empty value, which both leave the
// output text empty.
std::string ValueOf(const CzyStrListPair& pairs, const char* name) {
  CzyString value;
  return pairs.GetValue(name, value) != 0 ? value.Text() : "<absent>";
}

std::string Blob(const CzyStrListPair& pairs) {
  CzyString out;
  pairs.GetTextBlob(out);
  return out.Text();
}

class PairListTest : public ::testing::Test {
 protected:
  // The tests that build a list of their own skip this call and still read the same text form,
  // because the delimiters set here equal the ones a new list starts with.
  void SetUp() override { ASSERT_EQ(1, pairs_.SetDelimiters("#@!@#", "#$!$#")); }
  CzyStrListPair pairs_;
};

TEST_F(PairListTest, SetsInOrderAndReplacesInPlace) {
  pairs_.SetValue("b", "1", 10);
  pairs_.SetValue("a", "2", 20);
  // Names differ by letter case, so "B" is a third pair and not a new value for "b".
  pairs_.SetValue("B", "3");
  // Setting a held name changes its value and its data word, 10 to 11, but not its place: "b"
  // stays in front of "a".
  EXPECT_EQ(1, pairs_.SetValue("b", "new", 11));
  EXPECT_EQ((Texts{"b", "a", "B"}), Names(pairs_));
  CzyString value;
  std::uint64_t data = 0;
  EXPECT_EQ(1, pairs_.GetValue("b", value, &data));
  EXPECT_STREQ("new", value.Text());
  EXPECT_EQ(11u, data);
  EXPECT_EQ("3", ValueOf(pairs_, "B"));
  EXPECT_EQ(3, pairs_.GetLength());

  // A failed lookup empties the output, so the text of an earlier lookup cannot be mistaken for a
  // result.
  value = "stale";
  EXPECT_EQ(0, pairs_.GetValue("absent", value));
  EXPECT_STREQ("", value.Text());
  EXPECT_EQ(0, pairs_.GetValue(nullptr, value));
  EXPECT_EQ(0, pairs_.SetValue(nullptr, "x"));
  // A null value is stored as empty text, while a null name is refused. The pair exists afterwards
  // with the value "".
  EXPECT_EQ(1, pairs_.SetValue("n", nullptr));
  EXPECT_EQ("", ValueOf(pairs_, "n"));
  EXPECT_EQ(0, pairs_.HasSlot(nullptr));
}

// A delete gives up the place in the order for good. Setting "a" again appends it after "c",
// unlike a replacement, which would have kept it first.
TEST_F(PairListTest, DeletedNamesComeBackAtTheEnd) {
  for (const char* name : {"a", "b", "c"}) pairs_.SetValue(name, name);
  EXPECT_EQ(1, pairs_.DeleteSlot("a"));
  EXPECT_EQ(0, pairs_.DeleteSlot("a"));
  EXPECT_EQ(0, pairs_.DeleteSlot(nullptr));
  EXPECT_EQ(0, pairs_.HasSlot("a"));
  pairs_.SetValue("a", "again");
  EXPECT_EQ((Texts{"b", "c", "a"}), Names(pairs_));
  EXPECT_EQ("again", ValueOf(pairs_, "a"));
}

// Enough pairs to grow the index and compact it several times: every lookup must still land.
TEST_F(PairListTest, ManyPairsSurviveGrowthAndCompaction) {
  const int count = 5000;
  for (int i = 0; i < count; ++i) {
    pairs_.SetValue(("slot" + std::to_string(i)).c_str(), std::to_string(i).c_str(), i);
  }
  CStrList odd;
  for (int i = 1; i < count; i += 2) odd.Append(("slot" + std::to_string(i)).c_str());
  // The result says whether at least one name was removed, not how many. The same list a second
  // time finds none of its names and returns 0.
  EXPECT_EQ(1, pairs_.DeleteSlots(odd));
  EXPECT_EQ(0, pairs_.DeleteSlots(odd));
  ASSERT_EQ(count / 2, pairs_.GetLength());
  for (int i = 0; i < count; ++i) {
    const std::string name = "slot" + std::to_string(i);
    CzyString value;
    std::uint64_t data = 0;
    const int held = pairs_.GetValue(name.c_str(), value, &data);
    EXPECT_EQ(i % 2 == 0 ? 1 : 0, held) << name;
    if (held != 0) {
      EXPECT_EQ(std::to_string(i), value.Text());
      EXPECT_EQ(static_cast<std::uint64_t>(i), data);
    }
  }
  const Texts names = Names(pairs_);
  ASSERT_EQ(static_cast<std::size_t>(count / 2), names.size());
  // The even names are left in their first order, so position i holds number 2 * i: names[3] is
  // "slot6".
  for (int i = 0; i < count / 2; ++i) EXPECT_EQ("slot" + std::to_string(2 * i), names[i]);

  // Deleting one by one down to nothing, then refilling.
  for (const std::string& name : names) EXPECT_EQ(1, pairs_.DeleteSlot(name.c_str()));
  EXPECT_EQ(0, pairs_.GetLength());
  // "slot0" was held and deleted earlier, so this also checks that an emptied list takes a known
  // name as a new one.
  pairs_.SetValue("slot0", "back");
  EXPECT_EQ((Texts{"slot0"}), Names(pairs_));
}

// Random sets and deletes over a few names, checked against a plain ordered model: the index
// must follow every growth, compaction and freed cell.
TEST_F(PairListTest, FollowsAnOrderedModelThroughRandomSetsAndDeletes) {
  std::vector<std::pair<std::string, std::string>> model;
  // The fixed seed makes each run take the same steps, so a failure can be repeated.
  unsigned seed = 12345;
  // Unsigned arithmetic wraps around by definition, which the generator relies on. The shift drops
  // the low bits, whose pattern repeats after few steps in a generator of this kind.
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int step = 0; step < 20000; ++step) {
    // With 300 names over 20000 steps, each name is set and deleted many times over, which keeps
    // freed cells and repeated names coming.
    const std::string name = "n" + std::to_string(next() % 300);
    auto held = std::find_if(model.begin(), model.end(),
                             [&name](const auto& pair) { return pair.first == name; });
    if (next() % 3 == 0) {
      // The lookup in the model was made before either side changed, so it gives the expected
      // result of the delete as well as the entry to erase. Erasing from the vector closes the gap
      // and keeps the order of the rest.
      EXPECT_EQ(held != model.end() ? 1 : 0, pairs_.DeleteSlot(name.c_str()));
      if (held != model.end()) model.erase(held);
    } else {
      const std::string value = std::to_string(step);
      pairs_.SetValue(name.c_str(), value.c_str());
      if (held != model.end()) {
        held->second = value;
      } else {
        model.emplace_back(name, value);
      }
    }
    // The full comparison looks up every held name, so it runs at 21 of the steps: 0, 1000 and so
    // on up to 19000, and the last one.
    if (step % 1000 == 0 || step == 19999) {
      CStrList names;
      CStrList values;
      pairs_.LoadAllSlots(names, values);
      ASSERT_EQ(static_cast<int>(model.size()), names.GetLength());
      for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_STREQ(model[i].first.c_str(), names.GetTextAt(static_cast<int>(i)));
        ASSERT_STREQ(model[i].second.c_str(), values.GetTextAt(static_cast<int>(i)));
        ASSERT_EQ(model[i].second, ValueOf(pairs_, model[i].first.c_str()));
      }
    }
  }
}

TEST_F(PairListTest, CopiesAreIndependent) {
  pairs_.SetValue("a", "1");
  pairs_.SetValue("b", "2");
  // The delete comes before the copy, so the copy is taken from a list that has already lost a
  // pair and must still find "b" through its own index.
  pairs_.DeleteSlot("a");
  CzyStrListPair copy(pairs_);
  pairs_.SetValue("b", "changed");
  copy.SetValue("c", "3");
  EXPECT_EQ("2", ValueOf(copy, "b"));
  EXPECT_EQ((Texts{"b", "c"}), Names(copy));
  EXPECT_EQ((Texts{"b"}), Names(pairs_));
  // Assignment drops what the target held: "b" is "2" again after this, as in the copy, and not
  // "changed".
  pairs_ = copy;
  EXPECT_EQ("3", ValueOf(pairs_, "c"));
}

TEST_F(PairListTest, AddsFindsAndDeletesByLists) {
  pairs_.SetValue("a", "x");
  CStrList names;
  names.AddTextList("b\na\nc", '\n');
  EXPECT_EQ(1, pairs_.AddSlots(names));
  // The list names "b" before "a", but "a" was held already and keeps its place. Just the new
  // names are appended, in the order given.
  EXPECT_EQ((Texts{"a", "b", "c"}), Names(pairs_));
  EXPECT_EQ("x", ValueOf(pairs_, "a"));  // held names keep their value
  EXPECT_EQ("", ValueOf(pairs_, "b"));
  EXPECT_EQ(0, pairs_.AddSlots(CStrList()));

  pairs_.SetValue("c", "x");
  CStrList found;
  found.Append("earlier");
  // The names found are added to what the output list holds, and the result counts the new ones
  // alone: 2, although the list now has 3 items.
  EXPECT_EQ(2, pairs_.FindSlots("x", found));
  EXPECT_EQ((Texts{"earlier", "a", "c"}), Items(found));
  CStrList none;
  EXPECT_EQ(0, pairs_.FindSlots("X", none));
  EXPECT_EQ(0, pairs_.FindSlots(nullptr, none));

  CStrList gone;
  gone.AddTextList("zz\nb", '\n');
  // One name that is held is enough for success. The unknown "zz" is passed over.
  EXPECT_EQ(1, pairs_.DeleteSlots(gone));
  EXPECT_EQ((Texts{"a", "c"}), Names(pairs_));
}

TEST_F(PairListTest, LoadsAndUnloadsParallelLists) {
  CStrList names;
  CStrList values;
  EXPECT_EQ(0, pairs_.LoadAllSlots(names, values));

  names.Append("p", 5);
  names.Append("q", 6);
  names.Append("p", 7);  // a later name wins
  values.Append("1");
  values.Append("2");
  values.Append("3");
  pairs_.SetValue("old", "o");
  // With 0 as the last argument the pairs are merged into the list, so "old" stays. "p" comes
  // twice, first with "1" and then with "3": it keeps the place of its first entry and the value
  // of its last.
  EXPECT_EQ(1, pairs_.UnLoadAllSlots(names, values, 0));
  EXPECT_EQ((Texts{"old", "p", "q"}), Names(pairs_));
  EXPECT_EQ("3", ValueOf(pairs_, "p"));

  CStrList shortValues;
  shortValues.Append("only");
  // With 1 the list is emptied first, so "old" is gone. The values run out after the first item,
  // and names without a value item are set to empty text.
  EXPECT_EQ(1, pairs_.UnLoadAllSlots(names, shortValues, 1));
  EXPECT_EQ((Texts{"p", "q"}), Names(pairs_));
  EXPECT_EQ("", ValueOf(pairs_, "p"));  // item 2 missing: "p" ends empty
  EXPECT_EQ("", ValueOf(pairs_, "q"));

  CStrList outNames;
  CStrList outValues;
  pairs_.SetValue("q", "two", 9);
  EXPECT_EQ(1, pairs_.LoadAllSlots(outNames, outValues));
  EXPECT_EQ((Texts{"p", "q"}), Items(outNames));
  EXPECT_EQ((Texts{"", "two"}), Items(outValues));
  std::uint64_t data = 0;
  // The data word travels with the name list, at the same position as its pair.
  outNames.GetTextAt(1, &data);
  EXPECT_EQ(9u, data);

  // Empty input returns 0, yet the clearing still takes place, so 0 does not mean that nothing
  // changed.
  EXPECT_EQ(0, pairs_.UnLoadAllSlots(CStrList(), CStrList(), 1));
  EXPECT_EQ(0, pairs_.GetLength());
}

TEST_F(PairListTest, TextFormRoundTrips) {
  pairs_.SetValue("Price", "12.5\nUSD");
  pairs_.SetValue("Empty", "");
  pairs_.SetValue("", "nameless");
  pairs_.SetValue("Tag", "_$_F_TYPE__Tx");
  const std::string blob = Blob(pairs_);
  // The pair delimiter stands between pairs and not after the last one. An empty value puts the
  // two delimiters side by side, and the empty name makes its pair start with the name delimiter.
  // Both still read back as pairs.
  EXPECT_EQ("Price#@!@#12.5\nUSD#$!$#Empty#@!@##$!$##@!@#nameless#$!$#Tag#@!@#_$_F_TYPE__Tx", blob);
  CzyStrListPair back;
  EXPECT_EQ(1, back.AddTextBlob(blob.c_str()));
  EXPECT_EQ((Texts{"Price", "Empty", "", "Tag"}), Names(back));
  EXPECT_EQ(blob, Blob(back));

  CzyString out("stale");
  EXPECT_EQ(0, CzyStrListPair().GetTextBlob(out));
  EXPECT_STREQ("", out.Text());
}

// The second text adds to the first. "a" is replaced where it stands, and "c" goes to the end
// although it comes first in its text.
TEST_F(PairListTest, LaterTextWinsInPlace) {
  pairs_.AddTextBlob("a#@!@#1#$!$#b#@!@#2");
  pairs_.AddTextBlob("c#@!@#3#$!$#a#@!@#9");
  EXPECT_EQ((Texts{"a", "b", "c"}), Names(pairs_));
  EXPECT_EQ("9", ValueOf(pairs_, "a"));
}

TEST_F(PairListTest, OddTextsParseWithoutSurprises) {
  struct Case {
    const char* text;
    Texts names;
    Texts values;
  } cases[] = {
      {"", {}, {}},
      {"#$!$#", {}, {}},  // empty pieces are skipped
      {"#$!$#a#@!@#1#$!$##$!$#", {"a"}, {"1"}},
      {"bare", {"bare"}, {""}},               // no name delimiter: empty value
      {"a#@!@#x#@!@#y", {"a"}, {"x#@!@#y"}},  // the first name delimiter splits
      {"a#@!@#1#$!$#a", {"a"}, {""}},         // later piece wins, even bare
      {"#@!@#", {""}, {""}},
      {"a#@!@", {"a#@!@"}, {""}},  // a cut delimiter is just text
  };
  for (const Case& c : cases) {
    // Each case needs a fresh list, because parsing adds to what is held. Text without any pairs
    // still returns 1; a null text returns 0.
    CzyStrListPair pairs;
    EXPECT_EQ(1, pairs.AddTextBlob(c.text)) << c.text;
    CStrList names;
    CStrList values;
    pairs.LoadAllSlots(names, values);
    EXPECT_EQ(c.names, Items(names)) << c.text;
    EXPECT_EQ(c.values, Items(values)) << c.text;
  }
  EXPECT_EQ(0, pairs_.AddTextBlob(nullptr));
}

TEST_F(PairListTest, DelimitersAreChosenByTheCaller) {
  CzyStrListPair pairs;
  // An empty or null delimiter cannot mark a boundary, so the pair of delimiters is refused even
  // when the other one is usable.
  EXPECT_EQ(0, pairs.SetDelimiters("", ";"));
  EXPECT_EQ(0, pairs.SetDelimiters("=", nullptr));
  EXPECT_EQ(1, pairs.SetDelimiters("=", ";"));
  pairs.AddTextBlob("a=1;b=2");
  EXPECT_EQ("a=1;b=2", Blob(pairs));
  EXPECT_EQ("2", ValueOf(pairs, "b"));
}

TEST(PairListDefaultsTest, StartsWithTheLibraryDelimiters) {
  CzyStrListPair pairs;
  pairs.SetValue("n", "v");
  EXPECT_EQ("n#@!@#v", Blob(pairs));
}

}  // namespace
