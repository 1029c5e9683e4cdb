// Database and object handles for the commands. A missing database is reported before
// anything is opened, so that only the commands that create databases create files. An update
// open that fails says why: another process holds the update lock (the store's status), or the
// file opens read-only only (a read-only file or folder, a full disk), or it opens in no way
// (a damaged file). With --wait the open is tried again, a tenth of a second apart, while
// another process stands in the way, until the time given has passed.
#include "tools/zyobx/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tools/zyobx/args.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

// An array rather than a pointer, so that sizeof gives its length; DatabaseName takes one off for
// the closing null.
const char kExtension[] = ".obx";
// The longest --wait: a day.
const double kLongestWait = 86400;

const char kWaitVariable[] = "ZYBASE_WAIT";

// Where the command's wait comes from: its --wait, else ZYBASE_WAIT for a command that takes
// --wait; false when neither gives one.
bool WaitGiven(const Invocation& invocation, std::string& text, std::string& source) {
  // The option wins even when its value is bad: "--wait abc" is refused although ZYBASE_WAIT may
  // hold a good number.
  if (invocation.Has("wait")) {
    text = invocation.Value("wait");
    source = "--wait";
    return true;
  }
  const char* variable = std::getenv(kWaitVariable);
  // Empty counts as unset, as for the library's own variables.
  if (variable == nullptr || *variable == '\0' ||
      FindOption(*invocation.command, "wait") == nullptr) {
    // A command that does not take --wait ignores the variable too, so a malformed ZYBASE_WAIT
    // cannot stop it.
    return false;
  }
  text = variable;
  source = kWaitVariable;
  return true;
}

// Sets the exit code and gives the null handle in one expression; a Report call passed as code has
// printed its message before this runs.
std::unique_ptr<CzyODB> Failed(int& exitCode, int code) {
  exitCode = code;
  return nullptr;
}

// Reports that the system refuses this user the database's file; kExitFailed.
int ReportPermissionDenied(const Invocation& invocation, const std::string& given) {
  return Report(invocation, kExitFailed, "cannot open database '%s': %s%s: permission denied",
                given.c_str(), DatabaseName(given).c_str(), kExtension);
}

// A handle on the database: with create, one that makes a missing database.
std::unique_ptr<CzyODB> MakeHandle(const Invocation& invocation, const std::string& given,
                                   bool create, int& exitCode) {
  // Tests what stands at the name before a CzyODB is made. exitCode is written only on failure, so
  // callers must look at the returned pointer first.
  std::string name = DatabaseName(given);
  if (OnServer(given)) {
    if (!create && !CzyODB::Exists(name.c_str())) {
      return Failed(exitCode, Report(invocation, kExitNotFound, "no database '%s' (on %s)",
                                     given.c_str(), PlaceOf(given).c_str()));
    }
  } else if (IsFolder(name + kExtension)) {
    // To a command that needs an existing database a folder here means "not found"; to one that
    // would create the file it is an obstacle, hence a failure.
    return Failed(exitCode, Report(invocation, create ? kExitFailed : kExitNotFound,
                                   "no database '%s': %s%s is a folder, not a database file",
                                   given.c_str(), name.c_str(), kExtension));
  }
  if (!create && !OnServer(given) && !CzyODB::Exists(name.c_str())) {
    // A folder on the way that this user may not enter hides the file as well.
    if (PermissionDenied(given)) {
      return Failed(exitCode, ReportPermissionDenied(invocation, given));
    }
    Report(invocation, kExitNotFound, "no database '%s' (%s%s does not exist)", given.c_str(),
           name.c_str(), kExtension);
    return Failed(exitCode, kExitNotFound);
  }
  // The last argument is 1 only when OpenDatabase found the database missing and was asked to
  // create it. A handle made with 0 still has to be opened.
  std::unique_ptr<CzyODB> handle(new CzyODB(UserInstance(), name.c_str(), create ? 1 : 0));
  if (handle == nullptr) {
    Report(invocation, kExitFailed, "out of memory");
    return Failed(exitCode, kExitFailed);
  }
  if (!handle->IsValid()) {
    ReportNotWritten(invocation, name, 0, "cannot create database '" + given + "'", kStoreFailed);
    return Failed(exitCode, kExitFailed);
  }
  return handle;
}

}  // namespace

// Takes off one extension at most: "a.obx" gives "a" and "a.obx.obx" gives "a.obx". A bare ".obx"
// stays as it is, since cutting it would leave an empty name.
std::string DatabaseName(const std::string& given) {
  const std::size_t length = sizeof kExtension - 1;
  if (given.size() > length && given.compare(given.size() - length, length, kExtension) == 0) {
    return given.substr(0, given.size() - length);
  }
  return given;
}

bool OnServer(const std::string& given) {
  // Any engine other than SQLite counts as a server, so the callers' file tests are skipped for
  // it.
  return std::strcmp(zy_store_engine(DatabaseName(given).c_str()), "SQLite") != 0;
}

std::string PlaceOf(const std::string& given) {
  char place[4096];
  // Both outcomes become a std::string, so the local buffer is copied before it goes away. When
  // the store gives no place, the name as typed stands in.
  return zy_store_place(DatabaseName(given).c_str(), place, sizeof place) ? place : given;
}

// Logs in on the first call and keeps the number for later ones. Zero means no instance yet, so a
// login that leaves it at zero is tried again on the next call.
unsigned long UserInstance() {
  static int instance = 0;
  if (instance == 0) zyBaseLogin(nullptr, &instance);
  return static_cast<unsigned long>(instance);
}

// Tries a real open for reading, which also meets refusals by folders on the way. A missing file,
// or one that is readable but not writable, gives false. Call it only while this process does not
// hold the database open: closing any descriptor of a file drops the POSIX locks the process has
// on it.
bool PermissionDenied(const std::string& given) {
  int fd = open((DatabaseName(given) + kExtension).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}

int ReportInUse(const Invocation& invocation, const std::string& given) {
  std::string text;
  std::string source;
  // Only the answer matters here: whoever already gave a wait, even of 0, is not told to give one.
  const bool waited = WaitGiven(invocation, text, source);
  return Report(invocation, kExitFailed,
                "database '%s' is open for update in another process; try again once it is "
                "closed%s",
                given.c_str(), waited ? "" : ", or give --wait SECONDS (or set ZYBASE_WAIT)");
}

int ReportCannotOpen(const Invocation& invocation, const std::string& given, bool write,
                     int status) {
  // The order decides the message. A lock is named first, then the system's refusal, then the
  // store's not-writable status; whatever status is left is put down to the file itself.
  if (status == ZY_LD_LOCKED) return ReportInUse(invocation, given);
  if (PermissionDenied(given)) return ReportPermissionDenied(invocation, given);
  if (status == ZY_LD_NOT_WRITABLE && write) {
    return Report(invocation, kExitFailed,
                  "database '%s' cannot be written by this user: the file or its folder is "
                  "read-only",
                  given.c_str());
  }
  // Reached only for a read, since the write case returned above.
  if (status == ZY_LD_NOT_WRITABLE) {
    return Report(invocation, kExitFailed,
                  "database '%s' cannot be read here: its log holds writes that can only be "
                  "read where its folder may be written",
                  given.c_str());
  }
  return Report(invocation, kExitFailed,
                "cannot open database '%s': the file is damaged or not an object database "
                "(see 'zyobx repair --help')",
                given.c_str());
}

std::unique_ptr<CzyODB> FindDatabase(const Invocation& invocation, const std::string& given,
                                     int& exitCode) {
  return MakeHandle(invocation, given, false, exitCode);
}

bool WaitSeconds(const Invocation& invocation, double& seconds) {
  seconds = 0;
  std::string text;
  std::string source;
  if (!WaitGiven(invocation, text, source)) return true;
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  seconds = std::strtod(text.c_str(), &end);
  // The whole text must be the number: "2.5" passes, while "5s" stops at the "s", "nan" is not
  // finite and "90000" is above 86400.
  return !text.empty() && *end == '\0' && errno == 0 && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= kLongestWait;
}

bool OpenWaiting(CzyODB& handle, int readOnly, double seconds) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the deadline right when the system time is changed during the wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(seconds));
  // The first try comes before the deadline is looked at, so 0 seconds still means one attempt.
  // The pause is not cut to the time left: if each try fails at once, 0.25 seconds gives tries at
  // about 0, 0.1, 0.2 and 0.3.
  while (!handle.Open(readOnly)) {
    // Waiting helps only against a lock; any other status ends the loop at once.
    if (_zy_ld_55() != ZY_LD_LOCKED || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

int ReportBadWait(const Invocation& invocation) {
  std::string text;
  std::string source;
  // The result can be ignored because WaitSeconds refuses a value only after WaitGiven has found
  // one. source then names the option or the variable, whichever held it.
  WaitGiven(invocation, text, source);
  return Report(invocation, kExitUsage, "%s '%s' is not a number of seconds (0 to %.0f)",
                source.c_str(), text.c_str(), kLongestWait);
}

std::unique_ptr<CzyODB> OpenDatabase(const Invocation& invocation, const std::string& given,
                                     Access access, int& exitCode) {
  double seconds = 0;
  // Checked before the database is touched, so a bad wait is a usage error even when the database
  // is missing too.
  if (!WaitSeconds(invocation, seconds)) {
    exitCode = ReportBadWait(invocation);
    return nullptr;
  }
  // Must be asked before MakeHandle, which may create the database. An existing one takes the
  // ordinary open below, with its wait, even under kCreate.
  bool existed = CzyODB::Exists(DatabaseName(given).c_str()) != 0;
  std::unique_ptr<CzyODB> handle =
      MakeHandle(invocation, given, access == Access::kCreate && !existed, exitCode);
  if (handle == nullptr) return nullptr;
  if (!existed) return handle;  // created, and open for update
  const bool write = access != Access::kRead;
  if (OpenWaiting(*handle, write ? 0 : 1, seconds)) return handle;
  // Kept now because the read-only try below is another open and may replace the status.
  const int status = _zy_ld_55();  // why the open failed
  // This second open is only a diagnosis: if reading works, the obstacle lies in writing. The
  // handle is not returned even when it opens.
  if (write && status != ZY_LD_LOCKED && handle->Open(1)) {
    // Readable but not for update: say what stands in the way, not that somebody else writes.
    std::string reason = WriteObstacle(DatabaseName(given) + kExtension, 0);
    Report(invocation, kExitFailed, "cannot open database '%s' for update: %s", given.c_str(),
           reason.empty() ? "the store refused it" : reason.c_str());
  } else {
    ReportCannotOpen(invocation, given, write, status);
  }
  return Failed(exitCode, kExitFailed);
}

std::unique_ptr<CzyGenericObject> OpenObject(const Invocation& invocation, CzyODB& db,
                                             const std::string& object, int& exitCode) {
  std::unique_ptr<CzyGenericObject> handle(db.InstantiateObject(object.c_str(), 0, nullptr));
  if (handle != nullptr) return handle;
  // Asked only after the failure, to tell a missing object from one that exists but cannot be
  // read; the two have different exit codes.
  if (!db.ObjectExists(object.c_str())) {
    exitCode = Report(invocation, kExitNotFound, "no object '%s' in database '%s'", object.c_str(),
                      db.DB());
  } else {
    exitCode = Report(invocation, kExitFailed, "cannot read object '%s'", object.c_str());
  }
  return nullptr;
}

std::unique_ptr<CzyGenericObject> ObjectToWrite(const Invocation& invocation, CzyODB& db,
                                                const std::string& object,
                                                const std::string& parents, int& exitCode) {
  // Without --create the object must exist already, and parents is not used.
  if (!invocation.Has("create")) return OpenObject(invocation, db, object, exitCode);
  std::unique_ptr<CzyGenericObject> made(db.InstantiateObject(object.c_str(), 1, parents.c_str()));
  if (made == nullptr) {
    exitCode = ReportNotWritten(invocation, db.DB(), parents.size(),
                                "cannot create object '" + object + "'", kStoreFailed);
  }
  return made;
}

int CheckNames(const Invocation& invocation, std::size_t first, std::size_t last,
               const char* what) {
  // last is included, and the loop ends at the first argument that is absent: for 1 to 2 with only
  // argument 1 given, just that one is checked. The first bad name ends the check.
  for (std::size_t i = first; i <= last && invocation.HasArg(i); ++i) {
    const std::string& name = invocation.Arg(i);
    if (name.empty()) return Report(invocation, kExitUsage, "%s must not be empty", what);
    if (name.find('\n') != std::string::npos) {
      return Report(invocation, kExitUsage, "%s may not hold a line feed", what);
    }
  }
  return kExitOk;
}

NamedObject OpenNamedObject(const Invocation& invocation, Access access, int& exitCode) {
  NamedObject named;
  named.db = OpenDatabase(invocation, invocation.Arg(0), access, exitCode);
  // When only the object fails, db is still set, so callers must test object and not db. exitCode
  // comes from whichever step failed.
  if (named.db != nullptr) {
    named.object = OpenObject(invocation, *named.db, invocation.Arg(1), exitCode);
  }
  return named;
}

bool HoldsSlot(CzyGenericObject& object, const char* slot) {
  CStrList names;
  // A failure to list the slots also gives false, so false does not prove that the slot is absent.
  return object.GetSlots(names, 0, 1) && names.IsMember(slot);
}

std::unique_ptr<CzyODB> OpenObjectNames(const Invocation& invocation, CStrList& names,
                                        int& exitCode) {
  std::unique_ptr<CzyODB> db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, exitCode);
  // Returns both the success and the null handle, for which OpenDatabase has already set exitCode.
  // Only a failed listing goes on, and there the handle is released on return.
  if (db == nullptr || db->GetObjects(names)) return db;
  exitCode =
      Report(invocation, kExitFailed, "cannot list the objects of '%s'", invocation.Arg(0).c_str());
  return nullptr;
}

// Keeps its own copy of the name, which the destructor needs later. The members are initialised in
// the order of their declaration, so db_ must stay declared before begun_, and begun_ before
// open_.
Transaction::Transaction(const CzyODB& db)
    : db_(db.DB() != nullptr ? db.DB() : ""),
      begun_(zy_store_begin(db_.c_str()) != 0),
      open_(begun_) {}

Transaction::~Transaction() {
  if (open_) zy_store_rollback(db_.c_str());
}

bool Transaction::Commit() {
  if (!open_) return false;
  // Cleared before the commit, so the destructor does not roll back a second time after the
  // rollback below. A second Commit returns false, even when the first one succeeded.
  open_ = false;
  if (zy_store_commit(db_.c_str())) return true;
  zy_store_rollback(db_.c_str());
  return false;
}

ReadSnapshot::ReadSnapshot(const CzyODB& db)
    : db_(db.DB() != nullptr ? db.DB() : ""), held_(zy_store_begin_read(db_.c_str()) != 0) {}

ReadSnapshot::~ReadSnapshot() {
  // A snapshot that was not obtained is not ended.
  if (held_) zy_store_end_read(db_.c_str());
}

bool SameDatabase(const std::string& a, const std::string& b) {
  std::string first = DatabaseName(a) + kExtension;
  std::string second = DatabaseName(b) + kExtension;
  std::error_code error;
  // Resolves links and dots, and accepts a path whose last parts do not exist. With "a.obx"
  // present, "./a" and "a.obx" compare equal. If either path cannot be resolved, the names are
  // compared as text.
  std::filesystem::path firstPath = std::filesystem::weakly_canonical(first, error);
  if (error) return first == second;
  std::filesystem::path secondPath = std::filesystem::weakly_canonical(second, error);
  if (error) return first == second;
  return firstPath == secondPath;
}

}  // namespace zyobx
