#include "contracts/store/serial.h"

#include <pthread.h>

#include <mutex>

namespace zystore {

namespace {

std::recursive_mutex* storeLock = nullptr;

void LockBeforeFork() { storeLock->lock(); }
void UnlockAfterFork() { storeLock->unlock(); }
// The parent's lock is left behind unreleased: the child has only the forking thread.
void RenewInChild() { storeLock = new std::recursive_mutex; }

std::recursive_mutex& StoreLock() {
  // Made on first use and never destroyed: objects destroyed at exit may still call the store.
  static bool made = [] {
    storeLock = new std::recursive_mutex;
    pthread_atfork(&LockBeforeFork, &UnlockAfterFork, &RenewInChild);
    return true;
  }();
  static_cast<void>(made);
  return *storeLock;
}

}  // namespace

SerialCall::SerialCall() { StoreLock().lock(); }
SerialCall::~SerialCall() { StoreLock().unlock(); }

void HoldStore() { StoreLock().lock(); }
void ReleaseStore() { StoreLock().unlock(); }

}  // namespace zystore
