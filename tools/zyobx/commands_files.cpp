// Commands that move objects between databases and files: export, import, copy. What passes
// through standard input or output goes by a temporary file, since the store reads and writes
// named files; an import reads its document first, so that one that cannot be read is told by
// line and column before any database is touched. A copy or an import that does not land exits
// 1 with what stood in its way.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contracts/store/document.h"
#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/streams.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

// Copies the whole database into a new one.
int CopyDatabase(const Invocation& invocation) {
  const std::string& target = invocation.Arg(1);
  std::string targetName = DatabaseName(target);
  if (CzyODB::Exists(targetName.c_str())) {
    return Report(invocation, kExitFailed, "database '%s' exists already", target.c_str());
  }
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  if (!db->Copy(targetName.c_str())) {
    return ReportNotWritten(invocation, targetName, FileSize(std::string(db->DB()) + ".obx"),
                            "cannot copy '" + invocation.Arg(0) + "' to '" + target + "'",
                            kStoreFailed);
  }
  return kExitOk;
}

// Copies one object into the target database (which may be the source itself): the source is
// read, the target needs an update open.
int CopyOneObject(const Invocation& invocation) {
  const std::string& object = invocation.Value("object");
  std::string copyName = invocation.Has("as") ? invocation.Value("as") : object;
  bool sameDatabase = SameDatabase(invocation.Arg(0), invocation.Arg(1));
  if (object.empty() || copyName.empty()) {
    return Report(invocation, kExitUsage, "--object and --as need a name");
  }
  if (sameDatabase && copyName == object) {
    return Report(invocation, kExitUsage, "a copy within one database needs --as NAME");
  }
  int code = kExitOk;
  auto source = OpenDatabase(invocation, invocation.Arg(0),
                             sameDatabase ? Access::kWrite : Access::kRead, code);
  if (source == nullptr) return code;
  if (!source->ObjectExists(object.c_str())) {
    return Report(invocation, kExitNotFound, "no object '%s' in database '%s'", object.c_str(),
                  source->DB());
  }
  std::unique_ptr<CzyODB> target;
  if (!sameDatabase) {
    target = OpenDatabase(invocation, invocation.Arg(1), Access::kWrite, code);
    if (target == nullptr) return code;
  }
  if (!source->CopyObject(object.c_str(), copyName.c_str(),
                          target != nullptr ? target->DB() : nullptr)) {
    return ReportNotWritten(invocation, target != nullptr ? target->DB() : source->DB(), 0,
                            "cannot copy object '" + object + "' to '" + invocation.Arg(1) + "'",
                            kStoreFailed);
  }
  return kExitOk;
}

}  // namespace

int RunExport(const Invocation& invocation) {
  const std::string& file = invocation.Arg(1);
  if (file.empty()) return Report(invocation, kExitUsage, "FILE must not be empty");
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  if (file != kStandardStream) {
    if (db->WriteObjects(file.c_str())) return kExitOk;
    const int error = zy_store_system_error();
    return Report(invocation, kExitFailed, "cannot write the objects to '%s': %s", file.c_str(),
                  error != 0 ? std::strerror(error) : "the store could not read the database");
  }
  TemporaryFile staging;
  std::string text;
  if (staging.path().empty() || !db->WriteObjects(staging.path().c_str()) ||
      !ReadRegularFile(staging.path(), text)) {
    return Report(invocation, kExitFailed, "cannot write the objects to standard output");
  }
  std::fwrite(text.data(), 1, text.size(), stdout);  // a failed write shows at the end of the run
  return kExitOk;
}

int RunImport(const Invocation& invocation) {
  double seconds = 0;
  if (!WaitSeconds(invocation, seconds)) return ReportBadWait(invocation);
  const std::string& file = invocation.Arg(1);
  const char* source = file == kStandardStream ? "standard input" : file.c_str();
  std::string text;
  int code = ReadInput(invocation, file, text);
  if (code != kExitOk) return code;
  std::vector<zystore::ObjectRecord> records;
  zystore::JsonError error;
  if (!zystore::ReadDocument(text, records, error)) {
    return Report(invocation, kExitFailed, "cannot read objects from '%s': line %d, column %d: %s",
                  source, error.place.line, error.place.column, error.what.c_str());
  }
  TemporaryFile staging;
  if (file == kStandardStream && !staging.Write(text)) {
    return Report(invocation, kExitFailed, "cannot keep standard input in a temporary file");
  }
  const std::string name = DatabaseName(invocation.Arg(0));
  bool existed = CzyODB::Exists(name.c_str()) != 0;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kCreate, code);
  if (db == nullptr) return code;
  const std::string& path = file == kStandardStream ? staging.path() : file;
  if (db->ReadObjects(path.c_str())) return kExitOk;
  if (!existed) {  // a failed import leaves nothing behind
    db.reset();
    CzyODB::Delete(name.c_str());
  }
  return ReportNotWritten(
      invocation, name, text.size(),
      std::string("cannot read objects from '") + source + "' into '" + invocation.Arg(0) + "'",
      kStoreFailed);
}

int RunCopy(const Invocation& invocation) {
  if (invocation.Has("as") && !invocation.Has("object")) {
    return Report(invocation, kExitUsage, "--as goes with --object");
  }
  return invocation.Has("object") ? CopyOneObject(invocation) : CopyDatabase(invocation);
}

}  // namespace zyobx
