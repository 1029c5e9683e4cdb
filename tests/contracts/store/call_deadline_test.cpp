// The bound of a store call's waits for a server: ZYBASE_SERVER_TIMEOUT read as whole seconds,
// and the deadline set by the outermost of nested calls.
#include "contracts/store/call_deadline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace zystore {
namespace {

class CallDeadlineTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("ZYBASE_SERVER_TIMEOUT"); }
};

TEST_F(CallDeadlineTest, TheBoundIsAWholeNumberOfSecondsElseTheDefault) {
  struct Case {
    const char* setting;
    int seconds;
  } cases[] = {
      {"5", 5},    {"86400", 86400}, {"", 60},  {"0", 60},     {"-3", 60},
      {"2.5", 60}, {"90s", 60},      {" 7", 7}, {"86401", 60}, {"99999999999999999999", 60},
  };
  for (const Case& c : cases) {
    setenv("ZYBASE_SERVER_TIMEOUT", c.setting, 1);
    EXPECT_EQ(ServerTimeoutSeconds(), c.seconds) << "[" << c.setting << "]";
  }
  unsetenv("ZYBASE_SERVER_TIMEOUT");
  EXPECT_EQ(ServerTimeoutSeconds(), 60);
}

TEST_F(CallDeadlineTest, TheOutermostCallSetsTheDeadline) {
  setenv("ZYBASE_SERVER_TIMEOUT", "5", 1);
  DeadlineClock::time_point outerDeadline;
  {
    CallDeadline outer;
    outerDeadline = Deadline();
    const auto left = outerDeadline - DeadlineClock::now();
    EXPECT_GT(left, std::chrono::seconds(4));
    EXPECT_LE(left, std::chrono::seconds(5));
    setenv("ZYBASE_SERVER_TIMEOUT", "50", 1);
    {
      CallDeadline inner;
      EXPECT_EQ(Deadline(), outerDeadline);
    }
    EXPECT_EQ(Deadline(), outerDeadline);
  }
  // Outside a call, each wait has the whole bound from its start.
  EXPECT_GT(Deadline() - DeadlineClock::now(), std::chrono::seconds(49));
}

}  // namespace
}  // namespace zystore
