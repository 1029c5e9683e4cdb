// Crash trials: a writer process runs the workload and is killed (SIGKILL) at a random moment,
// over and over. After each kill the database must open and pass its checks, hold every step
// whose call returned success before the kill, and hold either the old or the new state of
// what the step under way at the kill touched: no long value torn, no facet holder left empty,
// no file left that is not a database. ZYBASE_CRASH_TRIALS sets the number of trials (100 by
// default; a nightly run sets more), ZYBASE_CRASH_SEED the random moments (printed on failure).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "contracts/store/zy_store.h"
#include "tests/support/scratch.h"
#include "tests/support/workload.h"

namespace {

using zytest::StoreState;
using zytest::Workload;

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

struct Report {
  unsigned char step;
  unsigned char result;
};

// The writer: reports each step's result on fd as soon as its call returns.
int RunWriter(const std::string& db, int fd) {
  _zy_ld_3();
  for (std::size_t i = 0; i < Workload().size(); ++i) {
    const Report report{static_cast<unsigned char>(i),
                        static_cast<unsigned char>(Workload()[i].run(db) ? 1 : 0)};
    if (write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) return 3;
  }
  _zy_ld_4();
  return 0;
}

struct Trial {
  std::vector<Report> reports;  // what the writer said before it died
  // When each report came, from the writer's start; only for a writer left to finish.
  std::vector<std::chrono::microseconds> reportedAt;
  bool killed = false;
};

const std::size_t kNoKill = static_cast<std::size_t>(-1);

// Starts a writer on db and, once it has reported killAfter steps, kills it after delay, so that
// the kill lands inside step killAfter; kNoKill lets it finish.
Trial RunTrial(const std::string& db, std::size_t killAfter, std::chrono::microseconds delay) {
  int fds[2];
  if (pipe(fds) != 0) return Trial();
  Trial trial;
  const auto start = std::chrono::steady_clock::now();
  zytest::Child writer([&db, &fds] {
    close(fds[0]);
    return RunWriter(db, fds[1]);
  });
  close(fds[1]);
  auto readReport = [&] {
    Report report;
    if (read(fds[0], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) return false;
    trial.reports.push_back(report);
    trial.reportedAt.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start));
    return true;
  };
  bool running = true;
  while (running && trial.reports.size() < killAfter && killAfter != kNoKill)
    running = readReport();
  if (running && killAfter != kNoKill) {
    usleep(static_cast<useconds_t>(delay.count()));
    writer.Kill(SIGKILL);
  }
  while (readReport()) {
  }
  close(fds[0]);
  trial.killed = writer.Wait() == -SIGKILL;
  return trial;
}

// The state's entry for key alone.
StoreState At(const StoreState& state, const std::string& key) {
  auto at = state.find(key);
  return at == state.end() ? StoreState() : StoreState{*at};
}

// What is wrong with the database after the trial; empty when nothing. Each key that the step
// under way at the kill touches may hold its old or its new value; every other key must hold
// what the reported steps left.
std::string CheckAfterKill(const std::string& db, const Trial& trial) {
  StoreState before;
  for (const Report& report : trial.reports) {
    if (report.result) zytest::Apply(Workload()[report.step].effect, before);
  }
  const std::size_t underWay = trial.reports.size();
  const bool interrupted = underWay < Workload().size();
  StoreState after = before;
  if (interrupted) zytest::Apply(Workload()[underWay].effect, after);

  _zy_ld_3();
  std::string problems = zytest::StoreProblems(db);
  if (problems.empty()) {
    const StoreState found = zytest::ReadState(db);
    StoreState keys = before;
    keys.insert(after.begin(), after.end());
    keys.insert(found.begin(), found.end());
    for (const auto& entry : keys) {
      const std::string& key = entry.first;
      const std::string asBefore = zytest::Differences(At(before, key), At(found, key));
      const bool touched = interrupted && Workload()[underWay].effect.count(key) > 0;
      if (asBefore.empty()) continue;
      if (touched && zytest::Differences(At(after, key), At(found, key)).empty()) continue;
      problems += asBefore;
    }
  }
  _zy_ld_4();
  if (problems.empty()) return "";
  return "killed during step " + std::to_string(underWay) + " (" +
         (interrupted ? Workload()[underWay].name : "after the last") + "):\n" + problems;
}

TEST(CrashTrial, AKilledWriterLosesNoReportedWriteAndLeavesASoundFile) {
  const int trials = FromEnvironment("ZYBASE_CRASH_TRIALS", 100);
  const unsigned seed = static_cast<unsigned>(
      FromEnvironment("ZYBASE_CRASH_SEED", static_cast<int>(std::random_device()() & 0x7fffffff)));
  std::mt19937 random(seed);

  // One clean run measures when each step ends, so that the kills spread over every step
  // however long it takes: each trial picks a step, then a moment inside it.
  std::vector<std::chrono::microseconds> ends;
  {
    zytest::ScratchDir folder;
    const Trial clean = RunTrial(folder.file("plant"), kNoKill, std::chrono::microseconds(0));
    ends = clean.reportedAt;
    ASSERT_EQ(clean.reports.size(), Workload().size());
    for (const Report& report : clean.reports) {
      ASSERT_EQ(report.result, Workload()[report.step].refused ? 0 : 1)
          << Workload()[report.step].name;
    }
    ASSERT_EQ(CheckAfterKill(folder.file("plant"), clean), "");
  }

  std::uniform_int_distribution<std::size_t> pickStep(0, Workload().size() - 1);
  // A moment inside the step as long as it took in the clean run.
  auto within = [&](std::size_t step) {
    const long from = step == 0 ? 0 : static_cast<long>(ends[step - 1].count());
    return std::chrono::microseconds(std::uniform_int_distribution<long>(
        0, static_cast<long>(ends[step].count()) - from)(random));
  };
  int ran = 0;
  int kills = 0;
  int failures = 0;
  std::vector<int> killsInStep(Workload().size() + 1, 0);
  for (int i = 0; i < trials && failures < 5; ++i) {
    zytest::ScratchDir folder;
    const std::string db = folder.file("plant");
    const std::size_t step = pickStep(random);
    const Trial trial = RunTrial(db, step, within(step));
    ++ran;
    if (trial.killed) {
      ++kills;
      ++killsInStep[trial.reports.size()];
    }
    const std::string problems = CheckAfterKill(db, trial);
    if (!problems.empty()) {
      ++failures;
      ADD_FAILURE() << "trial " << i << " (seed " << seed << "): " << problems;
    }
  }
  RecordProperty("kills", kills);
  std::printf("%d trials, %d writers killed mid-run, seed %u; kills by step:", ran, kills, seed);
  for (std::size_t i = 0; i < killsInStep.size(); ++i) {
    std::printf(" %s %d,", i < Workload().size() ? Workload()[i].name.c_str() : "end",
                killsInStep[i]);
  }
  std::printf("\n");
  // Most kills must land while the writer works, or the trials test nothing.
  EXPECT_GT(kills, ran / 2);
}

}  // namespace
