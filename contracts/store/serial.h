/*
** The store's one lock, which makes it safe to call from any thread.
**
** Every entry point holds the lock for its call, so that the process-wide state (which
** databases are open, their connections and prepared statements) is used by one thread at a
** time; SQLite's own connection mutex is therefore off. A transaction or read snapshot holds
** the lock once more from its begin to its end: the other threads' calls would otherwise run on
** the same connection inside it (their writes dropped by its rollback, or held back until its
** end), so they wait until it ends. The lock is recursive, so that the thread that holds it,
** and a message handler called under it, may call the store again.
**
** A child made by fork() gets a fresh lock: the parent's may be held by a thread that the
** child does not have.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERIAL_H
#define ZYBASE_CONTRACTS_STORE_SERIAL_H

namespace zystore {

// Holds the store's lock while it lives.
class SerialCall {
 public:
  SerialCall();
  ~SerialCall();
  SerialCall(const SerialCall&) = delete;
  SerialCall& operator=(const SerialCall&) = delete;
};

// One more hold of the lock by the calling thread, for a transaction or read snapshot that
// outlives the call / the end of that hold. Each HoldStore is matched by one ReleaseStore on
// the same thread.
void HoldStore();
void ReleaseStore();

}  // namespace zystore

#endif
