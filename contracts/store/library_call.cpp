/*
** LibraryCall: see library_call.h.
*/
#include "contracts/store/library_call.h"

#include <atomic>

namespace zystore {

namespace {

std::atomic<unsigned long> lastCall{0};
thread_local int depth = 0;
thread_local unsigned long current = 0;

}  // namespace

// Only the outermost enter takes a number, and nested ones share it. The counter is incremented
// first, so numbers start at 1 and 0 stays free.
void EnterLibraryCall() {
  if (depth++ == 0) current = ++lastCall;
}

void LeaveLibraryCall() {
  if (--depth == 0) current = 0;
}

unsigned long CurrentLibraryCall() { return current; }

}  // namespace zystore
