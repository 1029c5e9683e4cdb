#include "contracts/store/serial.h"

#include <pthread.h>

#include <mutex>
#include <new>

namespace zystore {

namespace {

// In static storage, so that a child can make a fresh lock in its place: a pthread mutex
// needs no cleanup, and the one left behind may be held by a thread the child does not have.
alignas(std::recursive_mutex) unsigned char lockStorage[sizeof(std::recursive_mutex)];
std::recursive_mutex* storeLock = nullptr;

void LockBeforeFork() { storeLock->lock(); }
void UnlockAfterFork() { storeLock->unlock(); }
void RenewInChild() { storeLock = new (lockStorage) std::recursive_mutex; }

std::recursive_mutex& StoreLock() {
  // Made on first use and never destroyed: objects destroyed at exit may still call the store.
  static bool made = [] {
    storeLock = new (lockStorage) std::recursive_mutex;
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
