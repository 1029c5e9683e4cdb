// Opening the databases and objects that a command names, with the reports for those that
// cannot be reached. Every command reaches the store through these handles.
#ifndef ZYBASE_TOOLS_ZYOBX_DATABASE_H
#define ZYBASE_TOOLS_ZYOBX_DATABASE_H

#include <memory>
#include <string>

#include "tools/zyobx/command.h"
#include "zybase.h"

namespace zyobx {

// The database name given on the command line, without a trailing ".obx".
std::string DatabaseName(const std::string& given);

// True when a server keeps the database (the mapping in ZYBASE_SERVERS sends its name there):
// then there is no file to look at.
bool OnServer(const std::string& given);

// Where the database lives, for messages: its file, or the server and its name there.
std::string PlaceOf(const std::string& given);

// The user instance that the tool's handles and objects carry.
unsigned long UserInstance();

enum class Access {
  kRead,    // open read-only: works while another process writes
  kWrite,   // open for update: fails while another process has it open for update
  kCreate,  // as kWrite, creating the database when it is missing
};

// A handle on an existing database, not opened yet; null after the failure was reported.
std::unique_ptr<CzyODB> FindDatabase(const Invocation& invocation, const std::string& given,
                                     int& exitCode);

// A handle on the database, opened as asked; null after the failure was reported, with the
// exit code in exitCode. An update open waits as long as --wait says for another process that
// holds the database.
std::unique_ptr<CzyODB> OpenDatabase(const Invocation& invocation, const std::string& given,
                                     Access access, int& exitCode);

// The generic object of an existing object of db; null after the failure was reported.
std::unique_ptr<CzyGenericObject> OpenObject(const Invocation& invocation, CzyODB& db,
                                             const std::string& object, int& exitCode);

// The object of db that a writing command writes: the existing one, or, when the command was
// given --create, one made when missing, with parents (lines; when not empty they replace the
// parents of an existing object). Null after the failure was reported.
// Checks the names a command is given as its arguments first to last (those present), spelled
// what in the message: none may be empty, nor hold a line feed, which the store's listings of
// one name a line cannot carry. kExitOk, or kExitUsage with the reason reported.
int CheckNames(const Invocation& invocation, std::size_t first, std::size_t last, const char* what);

std::unique_ptr<CzyGenericObject> ObjectToWrite(const Invocation& invocation, CzyODB& db,
                                                const std::string& object,
                                                const std::string& parents, int& exitCode);

// The database that the command's first argument names, opened as asked, with the generic
// object of the existing object that its second argument names. The object goes before the
// database. object is null after the failure was reported, with the exit code in exitCode.
struct NamedObject {
  std::unique_ptr<CzyODB> db;
  std::unique_ptr<CzyGenericObject> object;
};
NamedObject OpenNamedObject(const Invocation& invocation, Access access, int& exitCode);

// Whether the object holds the slot itself (a long value under its own name), facet holders
// counted as slots.
bool HoldsSlot(CzyGenericObject& object, const char* slot);

// The database that the command's first argument names, opened read-only, with the names of
// its objects in names; null after the failure was reported, with the exit code in exitCode.
std::unique_ptr<CzyODB> OpenObjectNames(const Invocation& invocation, CStrList& names,
                                        int& exitCode);

// The seconds that --wait gives (0 without it); false when its value is not a number of
// seconds from 0 to a day.
bool WaitSeconds(const Invocation& invocation, double& seconds);
// Reports a --wait value that WaitSeconds refused; kExitUsage.
int ReportBadWait(const Invocation& invocation);

// Opens the existing database (read-only when readOnly is 1, else for update), trying again
// while another process stands in the way (the store answers ZY_LD_LOCKED), until seconds
// have passed. True once open.
bool OpenWaiting(CzyODB& handle, int readOnly, double seconds);

// Reports that another process holds the database open for update; kExitFailed.
int ReportInUse(const Invocation& invocation, const std::string& given);

// One store transaction on an open database: the writes made while it lives land together on
// Commit, or not at all.
class Transaction {
 public:
  explicit Transaction(const CzyODB& db);
  ~Transaction();  // rolls back what was not committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Whether the transaction began.
  bool begun() const { return begun_; }
  // True when the writes landed.
  bool Commit();

 private:
  std::string db_;
  bool begun_;
  bool open_;
};

// A read snapshot of an open database while it lives: the reads see the database as one
// commit left it, whatever other processes write meanwhile.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(const CzyODB& db);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // Whether the snapshot is held.
  bool held() const { return held_; }

 private:
  std::string db_;
  bool held_;
};

// Whether the system refuses this user the file of the database named given: the file
// itself, or a folder on the way to it.
bool PermissionDenied(const std::string& given);

// Reports why the database could not be opened (for writing when write is set): the system's
// refusal of the file to this user, else what the store's status after the failed open says;
// kExitFailed.
int ReportCannotOpen(const Invocation& invocation, const std::string& given, bool write,
                     int status);

// Whether two database names reach the same file.
bool SameDatabase(const std::string& a, const std::string& b);

}  // namespace zyobx

#endif
