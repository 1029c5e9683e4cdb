// Writers killed (SIGKILL) at the moments that matter to a database another process goes on
// using: idle with the database open for update, inside a transaction, and during a bulk
// import (one long write). Every write a call acknowledged stays, nothing unacknowledged
// lands in part, and the update lock is free again: this process opens the database for update
// within a bounded wait. Only the client dies: the file system or the server goes on running,
// so the trials need no durability of the server's own (its throwaway cluster's fsync=off does
// not matter here).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_name.h"
#include "tests/support/file_only.h"
#include "tests/support/scratch.h"
#include "zybase.h"

namespace {

const int kAcknowledged = 5;
const int kPending = 5;
const int kImported = 2000;
const int kImportTrials = 6;
const auto kTrialsTime = std::chrono::seconds(30);
// How long the freed lock may take: a killed client's session ends within milliseconds on a
// server, at once for a file.
const auto kLockFreedWithin = std::chrono::seconds(10);

enum class Moment { kIdle, kInTransaction, kImporting };

// What the writer tells the test, one byte each: a write acknowledged, the moment reached, the
// import done.
const char kAcked = 'a';
const char kReached = 'r';
const char kImportDone = 'd';

std::string Numbered(const char* what, int i) { return what + std::to_string(i); }

// A document of kImported objects of three slots each.
std::string ImportDocument() {
  std::string text = "{\"format\": \"zybase objects\", \"version\": 1, \"objects\": [\n";
  for (int i = 0; i < kImported; ++i) {
    text += std::string(i == 0 ? "" : ",\n") + "{\"name\": \"" + Numbered("Imported ", i) +
            "\", \"parents\": [], \"slots\": [{\"name\": \"Tag\", \"value\": \"" +
            Numbered("T-", i) +
            "\"}, {\"name\": \"Flow\", \"value\": \"120\\ngpm\"}, {\"name\": \"Notes\", "
            "\"value\": \"" +
            std::string(200, 'n') + "\"}]}";
  }
  return text + "]}\n";
}

bool Tell(int fd, char what) { return write(fd, &what, 1) == 1; }

// The writer: acknowledged writes on the database open for update, then the moment, where it
// is killed.
int RunWriter(const std::string& db, const std::string& document, Moment moment, int fd) {
  _zy_ld_3();
  if (_zy_ld_32(db.c_str()) == 0) return 2;
  for (int i = 0; i < kAcknowledged; ++i) {
    if (_zy_ld_13(db.c_str(), "Pump", Numbered("Acked", i).c_str(), "kept") == 0 ||
        !Tell(fd, kAcked)) {
      return 3;
    }
  }
  if (moment == Moment::kInTransaction) {
    if (zy_store_begin(db.c_str()) == 0) return 4;
    for (int i = 0; i < kPending; ++i) {
      if (_zy_ld_13(db.c_str(), "Pump", Numbered("Pending", i).c_str(), "never") == 0) return 5;
    }
  }
  // The import runs on the closed database: a call of its own, under a lock of its own.
  if (moment == Moment::kImporting && _zy_ld_33(db.c_str()) == 0) return 6;
  if (!Tell(fd, kReached)) return 6;
  if (moment != Moment::kImporting) {
    for (;;) pause();
  }
  if (_zy_ld_50(db.c_str(), document.c_str()) == 0) return 7;
  return Tell(fd, kImportDone) ? 0 : 8;
}

struct Killed {
  int acknowledged = 0;
  bool reached = false;
  bool importDone = false;
  bool killed = false;
  std::chrono::microseconds importTook{0};  // from the moment to the import's end, when done
};

// A writer's delay that never comes: it is left to finish.
const std::chrono::microseconds kNoKill{-1};

// Starts a writer and kills it once it has reached the moment and delay has passed.
Killed KillWriter(const std::string& db, const std::string& document, Moment moment,
                  std::chrono::microseconds delay) {
  Killed result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  zytest::Child writer([&] {
    close(fds[0]);
    return RunWriter(db, document, moment, fds[1]);
  });
  close(fds[1]);
  char what = 0;
  while (!result.reached && read(fds[0], &what, 1) == 1) {
    result.acknowledged += what == kAcked ? 1 : 0;
    result.reached = what == kReached;
  }
  const auto reachedAt = std::chrono::steady_clock::now();
  if (result.reached && delay != kNoKill) {
    std::this_thread::sleep_for(delay);
    writer.Kill(SIGKILL);
  }
  while (!result.importDone && read(fds[0], &what, 1) == 1) {
    result.importDone = what == kImportDone;
  }
  result.importTook = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - reachedAt);
  close(fds[0]);
  result.killed = writer.Wait() == -SIGKILL;
  return result;
}

std::string Read(const std::string& db, const std::string& obj, const std::string& slot) {
  char value[6144] = "";
  return _zy_ld_10(db.c_str(), obj.c_str(), slot.c_str(), value, "") ? value : "";
}

// How many of the imported objects the database holds.
int ImportedObjects(const std::string& db) {
  std::vector<char> names(ZY_LD_NAME_LIST_SIZE * 2);
  if (_zy_ld_5(db.c_str(), names.data(), static_cast<int>(names.size())) == 0) return -1;
  int count = 0;
  const std::string listed(names.data());
  for (std::size_t at = listed.find("Imported "); at != std::string::npos;
       at = listed.find("Imported ", at + 1)) {
    ++count;
  }
  return count;
}

// What the database shows after the kill, once this process holds it open for update: empty
// when every acknowledged write is there, no pending one, and the import whole or absent.
std::string ProblemsAfter(const std::string& db, const Killed& killed, Moment moment) {
  std::string problems;
  for (int i = 0; i < killed.acknowledged; ++i) {
    if (Read(db, "Pump", Numbered("Acked", i)) != "kept") {
      problems += "the acknowledged write " + std::to_string(i) + " is lost\n";
    }
  }
  for (int i = 0; i < kPending; ++i) {
    if (!Read(db, "Pump", Numbered("Pending", i)).empty()) {
      problems += "the uncommitted write " + std::to_string(i) + " landed\n";
    }
  }
  if (moment == Moment::kImporting) {
    const int imported = ImportedObjects(db);
    const int expected = killed.importDone ? kImported : imported == 0 ? 0 : kImported;
    if (imported != expected) {
      problems += std::to_string(imported) + " of " + std::to_string(kImported) +
                  " imported objects landed\n";
    } else if (imported == kImported && Read(db, Numbered("Imported ", kImported - 1), "Tag") !=
                                            Numbered("T-", kImported - 1)) {
      problems += "the import's last object landed without its slots\n";
    }
  }
  if (!zy_store_check(db.c_str())) problems += "the database fails the store's check\n";
  return problems;
}

// Opens the database for update in this process, waiting for the killed writer's lock to go.
bool OpenAfterKill(const std::string& db) {
  const auto start = std::chrono::steady_clock::now();
  zytest::AwaitKilledWriterGone(db);
  return _zy_ld_32(db.c_str()) != 0 && std::chrono::steady_clock::now() - start < kLockFreedWithin;
}

class KilledWriterTest : public zytest::ScratchTest {
 protected:
  void SetUp() override {
    _zy_ld_3();
    MakeDatabase();
  }
  void TearDown() override { _zy_ld_4(); }

  // The database with one object, closed, and the document to import.
  void MakeDatabase() {
    ASSERT_EQ(_zy_ld_22(db_.c_str()), 1);
    ASSERT_EQ(_zy_ld_13(db_.c_str(), "Pump", "Flow", "120"), 1);
    ASSERT_EQ(_zy_ld_33(db_.c_str()), 1);
    zytest::WriteFile(document_, ImportDocument());
  }

  // One trial: the writer killed at the moment, then the database checked and written here.
  void Trial(Moment moment, std::chrono::microseconds delay, Killed* killed) {
    *killed = KillWriter(db_, document_, moment, delay);
    ASSERT_TRUE(killed->reached);
    ASSERT_EQ(killed->acknowledged, kAcknowledged);
    ASSERT_TRUE(OpenAfterKill(db_))
        << "the killed writer's update lock is not free (status " << _zy_ld_55() << ")";
    EXPECT_EQ(ProblemsAfter(db_, *killed, moment), "");
    EXPECT_EQ(_zy_ld_13(db_.c_str(), "Pump", "After", "written"), 1);
    EXPECT_EQ(_zy_ld_33(db_.c_str()), 1);
  }

  const std::string db_ = scratch_.file("plant");
  const std::string document_ = scratch_.file("import.json");
};

struct MomentCase {
  const char* name;
  Moment moment;
};

class KilledAtMomentTest : public KilledWriterTest,
                           public ::testing::WithParamInterface<MomentCase> {};

TEST_P(KilledAtMomentTest, AcknowledgedWritesStayAndTheLockIsFreedOnce) {
  Killed killed;
  Trial(GetParam().moment, std::chrono::microseconds(0), &killed);
  EXPECT_TRUE(killed.killed);
}

const MomentCase kMoments[] = {{"Idle", Moment::kIdle},
                               {"InsideATransaction", Moment::kInTransaction}};

INSTANTIATE_TEST_SUITE_P(Moments, KilledAtMomentTest, ::testing::ValuesIn(kMoments),
                         ZYTEST_CASE_NAMES(name));

TEST_F(KilledWriterTest, AnImportKilledAtRandomLandsWholeOrNotAtAll) {
  // A writer left to finish measures the import, so that the kills spread over it.
  Killed whole;
  Trial(Moment::kImporting, kNoKill, &whole);
  ASSERT_TRUE(whole.importDone);

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> moment(0, whole.importTook.count());
  int midImport = 0;
  const auto giveUp = std::chrono::steady_clock::now() + kTrialsTime;
  for (int i = 0; i < kImportTrials && std::chrono::steady_clock::now() < giveUp; ++i) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(i));
    // Each trial imports into a database without the objects.
    ASSERT_EQ(_zy_ld_26(db_.c_str()), 1);
    MakeDatabase();
    Killed killed;
    Trial(Moment::kImporting, std::chrono::microseconds(moment(random)), &killed);
    if (HasFatalFailure()) return;
    midImport += killed.killed && !killed.importDone ? 1 : 0;
  }
  std::printf("%d imports of %ld us killed midway\n", midImport,
              static_cast<long>(whole.importTook.count()));
  EXPECT_GT(midImport, 0) << "no kill landed inside the import";
}

}  // namespace
