/*
 * Each thread counts its nested store calls and keeps one end time, which the outermost
 * CallDeadline fixes and Deadline returns until the count is back at 0.
 */
#include "contracts/store/call_deadline.h"

#include <cerrno>
#include <cstdlib>

#include "contracts/platform/zy_utility.h"

namespace zystore {

namespace {

constexpr int kDefaultSeconds = 60;
constexpr long kLongestSeconds = 86400;

thread_local int callDepth = 0;
thread_local DeadlineClock::time_point callDeadline;

// The setting's seconds; 0 when it is not a whole number in range.
long SecondsOf(const char* text) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a stale error would reject a good value.
  errno = 0;
  const long seconds = std::strtol(text, &end, 10);
  // "60s" leaves end at the s and is refused.
  if (errno != 0 || end == text || *end != '\0' || seconds < 1 || seconds > kLongestSeconds) {
    return 0;
  }
  return seconds;
}

}  // namespace

int ServerTimeoutSeconds() {
  const char* text = std::getenv("ZYBASE_SERVER_TIMEOUT");
  if (text == nullptr || text[0] == '\0') return kDefaultSeconds;
  const long seconds = SecondsOf(text);
  if (seconds != 0) return static_cast<int>(seconds);
  static bool told = false;
  if (!told) {
    told = true;
    m_printf("zybase: ZYBASE_SERVER_TIMEOUT is not a number of seconds from 1 to %ld; using %d",
             kLongestSeconds, kDefaultSeconds);
  }
  return kDefaultSeconds;
}

CallDeadline::CallDeadline() {
  // A nested call finds depth 1 and keeps the outer time, so nesting cannot lengthen the wait.
  if (callDepth++ == 0) {
    callDeadline = DeadlineClock::now() + std::chrono::seconds(ServerTimeoutSeconds());
  }
}

CallDeadline::~CallDeadline() { --callDepth; }

DeadlineClock::time_point Deadline() {
  // callDeadline keeps its old value after the outermost call ends; only the depth tells whether
  // it applies.
  if (callDepth > 0) return callDeadline;
  return DeadlineClock::now() + std::chrono::seconds(ServerTimeoutSeconds());
}

}  // namespace zystore
