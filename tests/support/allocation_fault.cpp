#include "tests/support/allocation_fault.h"

#include <cstddef>

namespace zytest {
namespace {

int calls = 0;
int refused = 0;  // the allocation to refuse; 0 for none
bool fired = false;

}  // namespace

void AllocationFault::Arm(int n) {
  Reset();
  refused = n;
}
void AllocationFault::Disarm() { refused = 0; }
int AllocationFault::Calls() { return calls; }
bool AllocationFault::Fired() { return fired; }
void AllocationFault::Reset() {
  calls = 0;
  refused = 0;
  fired = false;
}

}  // namespace zytest

// The library's allocator asks this before each allocation of its class tree.
extern "C" int zybase_refuse_allocation(std::size_t) {
  int count = ++zytest::calls;
  if (zytest::refused == 0 || count != zytest::refused || zytest::fired) return 0;
  zytest::fired = true;
  return 1;
}
