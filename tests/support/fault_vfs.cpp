// Each file the VFS opens is the default VFS's file with a header in front that points to the
// wrapping methods; every method forwards to the inner file after asking Intercept whether
// this call is the one to fail. The methods table mirrors the inner one's version, so the
// log's shared memory and memory-mapped reads work as they do without the shim.
#include "tests/support/fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace zytest {
namespace {

// The counters are indexed by the numeric value of FaultKind, so each kind needs an entry here.
struct State {
  int calls[4] = {0, 0, 0, 0};
  bool armed = false;
  FaultKind kind = FaultKind::kWrite;
  int n = 0;
  int error = SQLITE_IOERR;
  bool fired = false;
};

// One state serves all files opened through the shim, so the n-th write is counted across the
// database and its journal or log together.
State state;
// Null until Install has found the default VFS, which also marks whether Install has run.
sqlite3_vfs* inner = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods methods;

struct FaultFile {
  sqlite3_file base;  // first, so a FaultFile* is a sqlite3_file*
  // Points into the same allocation, right behind this header, so it is not freed separately.
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

// Counts the call; the error to return when it is the armed one, else SQLITE_OK.
int Intercept(FaultKind kind) {
  // Counting goes on while nothing is armed and after the fault has fired. With kWrite armed for n
  // = 3, writes 1 and 2 pass, write 3 returns the error without reaching the inner file, and write
  // 4 passes again.
  int count = ++state.calls[static_cast<int>(kind)];
  if (!state.armed || state.fired || kind != state.kind || count != state.n) return SQLITE_OK;
  state.fired = true;
  return state.error;
}

int Close(sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); }
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  if (int error = Intercept(FaultKind::kRead)) return error;
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  if (int error = Intercept(FaultKind::kWrite)) return error;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
// Truncations belong to no fault kind: they are neither counted nor refused.
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  if (int error = Intercept(FaultKind::kSync)) return error;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
// Shares the kLock counter with ShmLock, so in WAL mode n runs over file locks and shared-memory
// locks together.
int Lock(sqlite3_file* file, int level) {
  if (int error = Intercept(FaultKind::kLock)) return error;
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  // Only taking a lock can fail; a release always goes through, as the engine expects.
  if ((flags & SQLITE_SHM_LOCK) != 0) {
    if (int error = Intercept(FaultKind::kLock)) return error;
  }
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
// Memory-mapped pages arrive here and not through Read, so they do not count as reads and cannot
// be refused.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultFile* wrapper = reinterpret_cast<FaultFile*>(file);
  // SQLite allocates szOsFile bytes for a file, which Install enlarged by the header, so the inner
  // file fits directly behind the wrapper.
  wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
  // Cleared first, so that after xOpen a non-null value can only come from the inner VFS.
  wrapper->real->pMethods = nullptr;
  int result = inner->xOpen(inner, name, wrapper->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even if the open failed. The wrapper therefore
  // mirrors the inner file: null means nothing to close, and otherwise Close must reach the inner
  // file whatever the result was.
  if (wrapper->real->pMethods == nullptr) {
    wrapper->base.pMethods = nullptr;
    return result;
  }
  // SQLite calls the shared-memory methods from version 2 on and Fetch and Unfetch from version 3
  // on. Taking the inner version keeps it from calling a wrapper whose inner method does not
  // exist.
  methods.iVersion = wrapper->real->pMethods->iVersion;
  wrapper->base.pMethods = &methods;
  return result;
}

}  // namespace

bool FaultVfs::Install() {
  // A second call must not look up the default again: it would find the shim, and Open would then
  // call itself without end.
  if (inner != nullptr) return sqlite3_vfs_find(nullptr) == &shim;
  if (sqlite3_initialize() != SQLITE_OK) return false;
  inner = sqlite3_vfs_find(nullptr);
  if (inner == nullptr) return false;
  methods = sqlite3_io_methods{3,
                               Close,
                               Read,
                               Write,
                               Truncate,
                               Sync,
                               FileSize,
                               Lock,
                               Unlock,
                               CheckReservedLock,
                               FileControl,
                               SectorSize,
                               DeviceCharacteristics,
                               ShmMap,
                               ShmLock,
                               ShmBarrier,
                               ShmUnmap,
                               Fetch,
                               Unfetch};
  // The copy keeps the inner VFS's other operations, such as deleting files and reading the clock,
  // so only opening is redirected.
  shim = *inner;
  shim.zName = "zybase-fault";
  shim.szOsFile = static_cast<int>(sizeof(FaultFile)) + inner->szOsFile;
  shim.xOpen = Open;
  shim.pNext = nullptr;
  // The 1 makes the shim the default, so connections that name no VFS use it. Files opened before
  // this keep their unwrapped methods.
  return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
}

void FaultVfs::Arm(FaultKind kind, int n, int error) {
  // Counts restart at 0, so n is relative to this call and 1 means the very next call of that
  // kind.
  Reset();
  state.armed = true;
  state.kind = kind;
  state.n = n;
  state.error = error;
}

// The counts and the fired flag stay readable until the next Arm or Reset.
void FaultVfs::Disarm() { state.armed = false; }

int FaultVfs::Calls(FaultKind kind) { return state.calls[static_cast<int>(kind)]; }

bool FaultVfs::Fired() { return state.fired; }

void FaultVfs::Reset() { state = State(); }

}  // namespace zytest
