// The store across processes: the update lock, what readers in other processes see, and writes
// that survive a process killed in the middle of its work.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/contracts/store/fixture.h"
#include "tests/support/file_only.h"

namespace zytest {
namespace {

// A one-way channel of numbers from a child to its parent.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  void Send(int value) { static_cast<void>(write(fds_[1], &value, sizeof value) == sizeof value); }
  // The next number; -1 when the writer is gone.
  int Receive() {
    int value;
    return read(fds_[0], &value, sizeof value) == sizeof value ? value : -1;
  }
  void CloseWriteEnd() {
    close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

using StoreProcessTest = StoreTest;

TEST_F(StoreProcessTest, UpdateOpenLocksOutOtherProcessesButNotTheirReaders) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "Price", "1"), 1);
  int child = RunInChild([&] {
    if (_zy_ld_57(db()) != 0) return 1;  // the parent's open state is not the child's
    if (_zy_ld_32(db()) != 0 || _zy_ld_55() != ZY_LD_LOCKED) return 2;
    if (_zy_ld_31(db()) != 1) return 3;
    char buffer[16];
    if (_zy_ld_10(db(), "Pump", "Price", buffer, "") != 1 || std::strcmp(buffer, "1") != 0)
      return 4;
    if (_zy_ld_13(db(), "Pump", "Price", "2") != 0 || _zy_ld_55() != ZY_LD_READ_ONLY) return 5;
    if (_zy_ld_26(db()) != 0 || _zy_ld_55() != ZY_LD_LOCKED) return 6;
    if (_zy_ld_57(db()) != 1) return 7;  // the refused delete leaves the reader open
    return 0;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(Read("Pump", "Price"), "1");
  ASSERT_EQ(_zy_ld_33(db()), 1);  // a close (even without saving) releases the lock
  child = RunInChild([&] {
    if (_zy_ld_32(db()) != 1) return 1;
    return _zy_ld_13(db(), "Pump", "Price", "3") == 1 ? 0 : 2;
  });
  EXPECT_EQ(child, 0);
  ASSERT_EQ(_zy_ld_31(db()), 1);  // the connection kept behind the close sees the new text
  EXPECT_EQ(Read("Pump", "Price"), "3");
}

TEST_F(StoreProcessTest, AReaderSeesEachWriteOfTheLockHolder) {
  ASSERT_EQ(_zy_ld_33(db()), 1);
  Pipe progress, go;
  Child writer([&] {
    if (_zy_ld_32(db()) != 1) return 1;
    for (int i = 1; i <= 3; ++i) {
      if (_zy_ld_13(db(), "Pump", "Step", std::to_string(i).c_str()) != 1) return 2;
      progress.Send(i);
      if (go.Receive() != i) return 3;
    }
    return 0;
  });
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(progress.Receive(), i);
    if (_zy_ld_57(db()) == 0) {
      EXPECT_EQ(_zy_ld_32(db()), 0);
      EXPECT_EQ(_zy_ld_55(), ZY_LD_LOCKED);
      ASSERT_EQ(_zy_ld_31(db()), 1);
    }
    EXPECT_EQ(Read("Pump", "Step"), std::to_string(i));
    if (i == 1) {
      ASSERT_EQ(_zy_ld_33(db()), 1);  // a reader reopened, then one kept open
    }
    go.Send(i);
  }
  EXPECT_EQ(writer.Wait(), 0);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  AwaitWriterGone(db());
  EXPECT_EQ(_zy_ld_32(db()), 1);  // the writer's end released the lock
}

TEST_F(StoreProcessTest, AChildThatExitsLeavesTheParentsDatabaseAlone) {
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "a", "1"), 1);
  EXPECT_EQ(RunInChild([] {
              std::exit(0);  // runs the exit handlers, unlike _exit
              return 1;
            }),
            0);
  ASSERT_EQ(_zy_ld_13(db(), "Pump", "b", "2"), 1);
  EXPECT_EQ(RunInChild([&] { return _zy_ld_32(db()) == 0 && _zy_ld_55() == ZY_LD_LOCKED ? 0 : 1; }),
            0);
  _zy_ld_4();
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("Pump", "a") + Read("Pump", "b"), "12");
}

TEST_F(StoreProcessTest, AFileReplacedByAnotherProcessIsOpenedAfresh) {
  ASSERT_EQ(_zy_ld_13(db(), "Old", "x", "1"), 1);
  ASSERT_EQ(_zy_ld_34(db()), 1);  // the connection stays behind, on the file that goes
  Pipe progress, go;
  Child replacer([&] {
    if (_zy_ld_26(db()) != 1 || _zy_ld_22(db()) != 1) return 1;
    if (_zy_ld_13(db(), "New", "x", "2") != 1) return 2;  // in the log only: no save
    progress.Send(1);
    if (go.Receive() != 1) return 3;
    return _zy_ld_13(db(), "New", "y", "3") == 1 && _zy_ld_34(db()) == 1 ? 0 : 4;
  });
  ASSERT_EQ(progress.Receive(), 1);
  ASSERT_EQ(_zy_ld_31(db()), 1);  // drops the old connection: the new file's log must stay
  EXPECT_EQ(Objects(), "New");
  ASSERT_EQ(_zy_ld_33(db()), 1);
  go.Send(1);
  ASSERT_EQ(replacer.Wait(), 0);
  _zy_ld_4();
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("New", "x") + Read("New", "y"), "23");
}

TEST_F(StoreProcessTest, AKilledWriterLosesNoWriteThatReturned) {
  ASSERT_EQ(_zy_ld_33(db()), 1);
  Pipe progress;
  Child writer([&] {
    if (_zy_ld_32(db()) != 1) return 1;
    for (int i = 0;; ++i) {
      std::string slot = "s" + std::to_string(i);
      if (_zy_ld_13(db(), i % 2 ? "Odd" : "Even", slot.c_str(), slot.c_str()) != 1) return 2;
      progress.Send(i);
    }
  });
  progress.CloseWriteEnd();
  int last = -1;
  while (last < 300) last = progress.Receive();
  writer.Kill(SIGKILL);
  for (int next; (next = progress.Receive()) >= 0;) last = next;
  EXPECT_EQ(writer.Wait(), -SIGKILL);

  _zy_ld_4();
  AwaitWriterGone(db());
  ASSERT_EQ(_zy_ld_32(db()), 1);  // the dead writer's lock is gone
  for (int i = 0; i <= last; ++i) {
    std::string slot = "s" + std::to_string(i);
    ASSERT_EQ(Read(i % 2 ? "Odd" : "Even", slot.c_str()), slot);
  }
  ASSERT_EQ(_zy_ld_37(db()), 1);  // and the file is sound
}

TEST_F(StoreProcessTest, AKilledTransactionLeavesTheOldValueOrTheNew) {
  // A long value rewritten as the value objects do it: base slot deleted, chunks rewritten.
  ASSERT_EQ(_zy_ld_13(db(), "Doc", "base", "v0"), 1);
  ASSERT_EQ(_zy_ld_33(db()), 1);
  Pipe progress;
  Child writer([&] {
    if (_zy_ld_32(db()) != 1) return 1;
    for (int version = 1;; ++version) {
      std::string text = "v" + std::to_string(version);
      if (zy_store_begin(db()) != 1) return 2;
      _zy_ld_24(db(), "Doc", "base");
      for (const char* chunk : {"c1", "c2", "c3"}) _zy_ld_13(db(), "Doc", chunk, text.c_str());
      if (zy_store_commit(db()) != 1) return 3;
      progress.Send(version);
    }
  });
  progress.CloseWriteEnd();
  int last = 0;
  while (last < 100) last = progress.Receive();
  writer.Kill(SIGKILL);
  for (int next; (next = progress.Receive()) >= 0;) last = next;
  writer.Wait();

  _zy_ld_4();
  ASSERT_EQ(_zy_ld_31(db()), 1);
  EXPECT_EQ(Read("Doc", "base"), "<none>");
  std::string c1 = Read("Doc", "c1");
  EXPECT_EQ(Read("Doc", "c2"), c1);
  EXPECT_EQ(Read("Doc", "c3"), c1);
  ASSERT_EQ(c1[0], 'v');
  EXPECT_GE(std::stoi(c1.substr(1)), last);
}

TEST_F(StoreProcessTest, TheLockIsOnTheDatabaseTheNameReachesNow) {
  // A process that had the database open kept its descriptor on the old lock file: after
  // another process deleted the database and a third made it again, both held "the" lock.
  ASSERT_EQ(_zy_ld_33(db()), 1);
  ASSERT_EQ(RunInChild([&] { return _zy_ld_26(db()) == 1 ? 0 : 1; }), 0);
  Pipe ready, done;
  Child holder([&] {
    if (_zy_ld_22(db()) != 1) return 1;
    ready.Send(1);
    return done.Receive() == 1 ? 0 : 2;
  });
  ASSERT_EQ(ready.Receive(), 1);
  EXPECT_EQ(_zy_ld_32(db()), 0);
  EXPECT_EQ(_zy_ld_55(), ZY_LD_LOCKED);
  done.Send(1);
  EXPECT_EQ(holder.Wait(), 0);
  AwaitWriterGone(db());
  EXPECT_EQ(_zy_ld_32(db()), 1);
}

TEST_F(StoreProcessTest, AKillDuringCreateLeavesNoDatabaseOrAWholeOne) {
  // Two kills in three left a file that was no database and refused every later create.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::string name = scratch_.file("made" + std::to_string(round));
    Child maker([&] {
      for (;;) {
        if (_zy_ld_22(name.c_str()) == 1) _zy_ld_26(name.c_str());
      }
      return 0;
    });
    usleep(static_cast<useconds_t>(3000 + round * 1500));
    maker.Kill(SIGKILL);
    maker.Wait();
    AwaitWriterGone(name);
    if (_zy_ld_32(name.c_str()) != 1) {
      EXPECT_NE(_zy_ld_55(), ZY_LD_ERROR);
      ASSERT_EQ(_zy_ld_22(name.c_str()), 1);
    }
    EXPECT_EQ(_zy_ld_13(name.c_str(), "Pump", "Price", "1"), 1);
    EXPECT_EQ(_zy_ld_34(name.c_str()), 1);
  }
}

}  // namespace
}  // namespace zytest
