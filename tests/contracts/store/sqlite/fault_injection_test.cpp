// Faults injected under the library: the workload runs once for every point at which the
// engine writes, syncs, reads or takes a lock, with that one call failing, and once for every
// allocation of the class tree, with that one refused. At every point each step must tell the
// truth (a step that reports success took effect, one that reports failure changed nothing),
// nothing may crash, and afterwards the database must open, pass its checks and hold exactly
// the writes that reported success.
#include <sqlite3.h>

#include <functional>
#include <sstream>
#include <string>

#include "contracts/store/zy_store.h"
#include "tests/support/allocation_fault.h"
#include "tests/support/case_name.h"
#include "tests/support/fault_vfs.h"
#include "tests/support/scratch.h"
#include "tests/support/workload.h"

namespace {

using zytest::FaultKind;
using zytest::FaultVfs;
using zytest::StoreState;

// Runs the workload in a fresh folder with arm() called just before the first step and
// disarm() after the last; then reads the database back with every fault gone. Cold ends the
// store's work after every step, so that each step opens the file afresh (recovering the log,
// reading the schema) and each end closes it (folding the log in). Returns what went wrong,
// empty when nothing.
std::string RunWithFault(const std::function<void()>& arm, const std::function<void()>& disarm,
                         bool cold) {
  zytest::ScratchDir folder;
  const std::string db = folder.file("plant");
  _zy_ld_3();
  StoreState expected;
  std::string reported;
  arm();
  for (const zytest::WorkloadStep& step : zytest::Workload()) {
    const int result = step.run(db);
    if (result) zytest::Apply(step.effect, expected);
    reported += step.name + (result ? ": ok\n" : ": failed\n");
    if (cold) {
      _zy_ld_4();
      _zy_ld_3();
    }
  }
  disarm();
  _zy_ld_4();  // drops every connection, so the reads below start afresh
  _zy_ld_3();
  std::string problems = zytest::StoreProblems(db);
  if (problems.empty()) problems = zytest::Differences(expected, zytest::ReadState(db));
  _zy_ld_4();
  return problems.empty() ? "" : reported + problems;
}

// Runs the workload with the n-th fault for n = 1, 2, ... until a run no longer reaches the
// fault; expects every run to go right. Returns the number of fault points tried.
int EveryFaultPoint(const std::function<std::string(int n, bool& reached)>& runAt) {
  int failures = 0;
  int n = 1;
  for (;; ++n) {
    bool reached = false;
    const std::string problems = runAt(n, reached);
    if (!reached) break;
    if (!problems.empty()) {
      ADD_FAILURE() << "fault at call " << n << ":\n" << problems;
      if (++failures == 5) break;  // enough to see the pattern
    }
  }
  return n - 1;
}

struct VfsFault {
  const char* name;
  FaultKind kind;
  int error;
  bool cold;
};

class FaultInjection : public ::testing::TestWithParam<VfsFault> {};

TEST_P(FaultInjection, EveryStepTellsTheTruthAndTheFileStaysSound) {
  ASSERT_TRUE(FaultVfs::Install());
  const VfsFault fault = GetParam();
  const int points = EveryFaultPoint([&fault](int n, bool& reached) {
    std::string problems = RunWithFault([&] { FaultVfs::Arm(fault.kind, n, fault.error); },
                                        [] { FaultVfs::Disarm(); }, fault.cold);
    reached = FaultVfs::Fired();
    return problems;
  });
  EXPECT_GT(points, 0);
  RecordProperty("fault_points", points);
  std::printf("%s: %d fault points\n", fault.name, points);
}

INSTANTIATE_TEST_SUITE_P(
    EngineCalls, FaultInjection,
    ::testing::Values(VfsFault{"write I/O error", FaultKind::kWrite, SQLITE_IOERR_WRITE, false},
                      VfsFault{"write disk full", FaultKind::kWrite, SQLITE_FULL, false},
                      VfsFault{"sync I/O error", FaultKind::kSync, SQLITE_IOERR_FSYNC, false},
                      VfsFault{"read I/O error", FaultKind::kRead, SQLITE_IOERR_READ, false},
                      VfsFault{"lock busy", FaultKind::kLock, SQLITE_BUSY, false},
                      VfsFault{"lock I/O error", FaultKind::kLock, SQLITE_IOERR_LOCK, false},
                      VfsFault{"cold write I/O error", FaultKind::kWrite, SQLITE_IOERR_WRITE, true},
                      VfsFault{"cold write disk full", FaultKind::kWrite, SQLITE_FULL, true},
                      VfsFault{"cold sync I/O error", FaultKind::kSync, SQLITE_IOERR_FSYNC, true},
                      VfsFault{"cold read I/O error", FaultKind::kRead, SQLITE_IOERR_READ, true},
                      VfsFault{"cold lock busy", FaultKind::kLock, SQLITE_BUSY, true},
                      VfsFault{"cold lock I/O error", FaultKind::kLock, SQLITE_IOERR_LOCK, true}),
    ZYTEST_CASE_NAMES(name));

TEST(AllocationFailure, EveryStepTellsTheTruthAndTheFileStaysSound) {
  const int points = EveryFaultPoint([](int n, bool& reached) {
    std::string problems = RunWithFault([n] { zytest::AllocationFault::Arm(n); },
                                        [] { zytest::AllocationFault::Disarm(); }, false);
    reached = zytest::AllocationFault::Fired();
    return problems;
  });
  EXPECT_GT(points, 0);
  RecordProperty("fault_points", points);
  std::printf("allocation: %d fault points\n", points);
}

}  // namespace
