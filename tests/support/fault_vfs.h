// A SQLite VFS that passes every call to the platform's default VFS and fails the n-th call of
// one kind (write, sync, read or lock) with the error the test asks for. Install() makes it the
// process's default VFS: the library and the tests share the engine's shared library, so every
// database the library opens afterwards goes through it. Files opened before Install() do not.
#ifndef ZYBASE_TESTS_SUPPORT_FAULT_VFS_H
#define ZYBASE_TESTS_SUPPORT_FAULT_VFS_H

namespace zytest {

enum class FaultKind { kWrite, kSync, kRead, kLock };

class FaultVfs {
 public:
  // Registers the VFS as the default one, once per process; true when it is in place.
  static bool Install();
  // From now on, counts the calls of kind and fails the n-th (1 for the first) with error (a
  // SQLite result code), once; the calls of other kinds pass. Counters start again at 0.
  static void Arm(FaultKind kind, int n, int error);
  // Lets every call pass; counting goes on.
  static void Disarm();
  // Calls of kind since the last Arm or Reset.
  static int Calls(FaultKind kind);
  // Whether the armed fault was delivered.
  static bool Fired();
  // Disarms and sets every counter to 0.
  static void Reset();
};

}  // namespace zytest

#endif
