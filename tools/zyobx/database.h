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
// exit code in exitCode.
std::unique_ptr<CzyODB> OpenDatabase(const Invocation& invocation, const std::string& given,
                                     Access access, int& exitCode);

// The generic object of an existing object of db; null after the failure was reported.
std::unique_ptr<CzyGenericObject> OpenObject(const Invocation& invocation, CzyODB& db,
                                             const std::string& object, int& exitCode);

// The object of db that a writing command writes: the existing one, or, when the command was
// given --create, one made when missing, with parents (lines; when not empty they replace the
// parents of an existing object). Null after the failure was reported.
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

// The database that the command's first argument names, opened read-only, with the names of
// its objects in names; null after the failure was reported, with the exit code in exitCode.
std::unique_ptr<CzyODB> OpenObjectNames(const Invocation& invocation, CStrList& names,
                                        int& exitCode);

// Reports that another process holds the database open for update; kExitFailed.
int ReportInUse(const Invocation& invocation, const std::string& given);

// Whether two database names reach the same file.
bool SameDatabase(const std::string& a, const std::string& b);

}  // namespace zyobx

#endif
