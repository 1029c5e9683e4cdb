// The cycle search behind zyobx check and graph: it finds the objects that are their own
// ancestors and the edges of cycles, taking each object and parent a bounded number of times
// (it took every edge's whole ancestry, which made both commands quadratic).
#include "tools/zyobx/parent_cycles.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using zyobx::ParentCycles;
using zyobx::ParentMap;

std::string Name(int i) { return "O" + std::to_string(i); }

// A chain of n objects, each naming the next and a parent that does not exist; the last names
// the middle one, so that the second half is one long cycle below a tail.
ParentMap ChainIntoCycle(int n) {
  ParentMap parents;
  for (int i = 0; i < n; ++i) parents[Name(i)] = {Name(i + 1 < n ? i + 1 : n / 2), "Missing"};
  return parents;
}

TEST(ParentCyclesTest, FindsTheCyclesAndTheirEdges) {
  ParentMap parents = ChainIntoCycle(10);
  parents["Self"] = {"Self"};
  parents["Pair"] = {"Mate", "O0"};
  parents["Mate"] = {"Pair"};
  const ParentCycles cycles(parents);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(cycles.IsOwnAncestor(Name(i)), i >= 5) << i;
  EXPECT_TRUE(cycles.IsOwnAncestor("Self"));
  EXPECT_TRUE(cycles.IsOwnAncestor("Pair"));
  EXPECT_FALSE(cycles.IsOwnAncestor("Missing"));
  EXPECT_TRUE(cycles.OnCycle("O9", "O5"));
  EXPECT_TRUE(cycles.OnCycle("O5", "O6"));
  EXPECT_FALSE(cycles.OnCycle("O4", "O5"));  // the tail leads into the cycle, not back
  EXPECT_FALSE(cycles.OnCycle("O9", "Missing"));
  EXPECT_TRUE(cycles.OnCycle("Self", "Self"));
  EXPECT_TRUE(cycles.OnCycle("Mate", "Pair"));
  EXPECT_FALSE(cycles.OnCycle("Pair", "O0"));
}

TEST(ParentCyclesTest, TakesEachObjectAndParentABoundedNumberOfTimes) {
  long long steps[2] = {};
  const int sizes[2] = {5000, 20000};
  for (int k = 0; k < 2; ++k) {
    const ParentMap parents = ChainIntoCycle(sizes[k]);
    const ParentCycles cycles(parents);
    EXPECT_TRUE(cycles.IsOwnAncestor(Name(sizes[k] - 1)));
    steps[k] = cycles.steps();
    // Each object is entered and left once, and each of its two parents taken once.
    EXPECT_LE(steps[k], 4LL * sizes[k]) << sizes[k];
  }
  EXPECT_LE(steps[1], 4 * steps[0] + 4);  // four times the objects, four times the work
}

}  // namespace
