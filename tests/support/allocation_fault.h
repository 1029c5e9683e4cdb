// Refuses the n-th allocation that the library makes through CzyBaseMem, so that a test sees
// how each caller of an allocation handles exhaustion. This file defines the hook that the
// library's allocator asks (zybase_refuse_allocation); a test program that links it, and only
// such a program, can refuse allocations.
#ifndef ZYBASE_TESTS_SUPPORT_ALLOCATION_FAULT_H
#define ZYBASE_TESTS_SUPPORT_ALLOCATION_FAULT_H

namespace zytest {

class AllocationFault {
 public:
  // Counts allocations from 0 again and refuses the n-th (1 for the first), once.
  static void Arm(int n);
  // Lets every allocation through; counting goes on.
  static void Disarm();
  // Allocations since the last Arm or Reset.
  static int Calls();
  // Whether the armed allocation was refused.
  static bool Fired();
  // Disarms and sets the count to 0.
  static void Reset();
};

}  // namespace zytest

#endif
