/*
** The time a store call may take waiting for a server: ZYBASE_SERVER_TIMEOUT seconds (a whole
** number from 1 to 86400; 60 when unset) from the call's start. A call still waiting when it
** passes gives up and fails, so that a server or a network that stops answering never holds a
** call, and with it the store's lock, for longer.
**
** Calls nest (a message handler may call the store); the outermost one sets the deadline.
** Outside a call (a connection closed at exit), each wait has the whole bound from its start.
*/
#ifndef ZYBASE_CONTRACTS_STORE_CALL_DEADLINE_H
#define ZYBASE_CONTRACTS_STORE_CALL_DEADLINE_H

#include <chrono>

namespace zystore {

using DeadlineClock = std::chrono::steady_clock;

// The bound of a call, in seconds.
int ServerTimeoutSeconds();

// Marks the calling thread's store call while it lives.
class CallDeadline {
 public:
  CallDeadline();
  ~CallDeadline();
  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;
};

// When the calling thread's call must have its answers; the bound from now outside a call.
DeadlineClock::time_point Deadline();

}  // namespace zystore

#endif
