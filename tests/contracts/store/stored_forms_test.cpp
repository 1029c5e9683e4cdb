// The stored forms as the store's check reads them: which names are the chunks that readers of
// a long value read, and which facet holder texts are facet dictionaries.
#include "contracts/store/stored_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace zystore {
namespace {

struct ChunkCase {
  const char* name;
  bool read;
  const char* slot;
  int index;
};

TEST(StoredFormsTest, AChunkIsReadOnlyUnderTheNameItsSlotAndIndexGive) {
  const ChunkCase cases[] = {
      {"_#SPLIT__Notes__#3_", true, "Notes", 3}, {"_#SPLIT__Notes__#12_", true, "Notes", 12},
      {"_#SPLIT__a__#b__#2_", true, "a__#b", 2},  // a slot name with the separator in it
      {"_#SPLIT__Notes__#03_", false, "", 0},     // the index as no reader writes it
      {"x_#SPLIT__Notes__#3_", false, "", 0},     // the marker not first
      {"_#SPLIT__Notes__#a_", false, "", 0},      // no number
      {"_#SPLIT__Notes", false, "", 0},          {"Notes", false, "", 0},
  };
  for (const ChunkCase& c : cases) {
    std::string slot;
    int index = 0;
    EXPECT_EQ(ReadChunk(c.name, slot, index), c.read) << c.name;
    if (!c.read) continue;
    EXPECT_EQ(slot, c.slot) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

// A chunk name has at most 255 characters: a cut one would name another slot's chunk.
TEST(StoredFormsTest, AChunkNameIsMadeWholeOrNotAtAll) {
  const std::string longest(241, 's');  // with "_#SPLIT__", "__#1_": 255 characters
  const struct {
    const char* slot;
    int index;
    const char* name;
  } cases[] = {
      {"Notes", 1, "_#SPLIT__Notes__#1_"},
      {"Notes", 0, "_#SPLIT__Notes__#0_"},
      {"a b", 2147483647, "_#SPLIT__a b__#2147483647_"},
      {"Notes", -1, nullptr},
      {"", 1, nullptr},
      {nullptr, 1, nullptr},
  };
  for (const auto& c : cases) {
    std::string name = "untouched";
    EXPECT_EQ(ChunkName(c.slot, c.index, name), c.name != nullptr) << c.index;
    EXPECT_EQ(name, c.name != nullptr ? c.name : "untouched") << c.index;
  }
  std::string name;
  ASSERT_TRUE(ChunkName(longest.c_str(), 1, name));
  EXPECT_EQ(name.size(), 255u);
  EXPECT_FALSE(ChunkName((longest + "s").c_str(), 1, name));
  EXPECT_FALSE(ChunkName(longest.c_str(), 10, name));
}

TEST(StoredFormsTest, AFacetHolderParsesWhenEachPairIsANamedTypedFacet) {
  const std::pair<const char*, const char*> cases[] = {
      {"Currency#@!@#_$_F_TYPE__TEUR", ""},
      {"A#@!@#_$_F_TYPE__N2\nm#$!$#B#@!@#_$_F_TYPE__D#$!$#C#@!@#_$_F_TYPE__B1", ""},
      {"A#@!@#_$_F_TYPE__I7#$!$##$!$#", ""},  // an empty piece holds nothing
      {"", "it holds no facet"},
      {"#$!$#", "it holds no facet"},
      {"Currency", "'Currency' is no pair of a facet's name and value"},
      {"#@!@#_$_F_TYPE__T1", "a facet has no name"},
      {"Currency#@!@#EUR", "the value of facet 'Currency' is no typed facet text"},
      {"A#@!@#_$_F_TYPE__X1", "the value of facet 'A' is no typed facet text"},
      {"A#@!@#_$_F_TYPE__", "the value of facet 'A' is no typed facet text"},
  };
  for (const auto& c : cases) EXPECT_EQ(FacetDictionaryFault(c.first), c.second) << c.first;
}

}  // namespace
}  // namespace zystore
