// The writing command set. It opens the database for update first, so a database that another
// process has open for update is refused with a clear message instead of a write that the
// store would drop.
#include <fstream>
#include <sstream>
#include <string>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// The parents given with --parent, as the lines that the library takes.
std::string ParentLines(const Invocation& invocation) {
  std::string lines;
  for (const std::string& parent : invocation.Values("parent")) {
    if (!lines.empty()) lines += '\n';
    lines += parent;
  }
  return lines;
}

// The value to write: the VALUE argument or the contents of --file. False after reporting a
// problem, with the exit code in code.
bool ReadValue(const Invocation& invocation, std::string& value, int& code) {
  bool fromFile = invocation.Has("file");
  if (fromFile == invocation.HasArg(3)) {
    code = Report(invocation, kExitUsage, "give either VALUE or --file FILE");
    return false;
  }
  if (!fromFile) {
    value = invocation.Arg(3);
    return true;
  }
  std::string file = invocation.Value("file");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    code = Report(invocation, kExitNotFound, "no file '%s'", file.c_str());
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  value = contents.str();
  return true;
}

// The checks of set's arguments that need no database; kExitOk when they pass. With --units,
// number receives the value read as a number.
int CheckArguments(const Invocation& invocation, const std::string& value, double& number) {
  if (invocation.Has("units") && !CzyStringLib::APIConvertToDouble(value.c_str(), number)) {
    return Report(invocation, kExitUsage, "VALUE '%s' is not a number (--units needs one)",
                  value.c_str());
  }
  if (invocation.Has("parent") && !invocation.Has("create")) {
    return Report(invocation, kExitUsage, "--parent goes with --create");
  }
  if (value.size() > static_cast<std::size_t>(CzyValueObject::kLongValueLimit)) {
    return Report(invocation, kExitUsage, "VALUE has %zu characters; a slot holds at most %d",
                  value.size(), CzyValueObject::kLongValueLimit);
  }
  if (invocation.Arg(1).empty() || invocation.Arg(2).empty()) {
    return Report(invocation, kExitUsage, "OBJECT and SLOT must not be empty");
  }
  return kExitOk;
}

}  // namespace

int RunSet(const Invocation& invocation) {
  std::string value;
  double number = 0;
  int code = kExitOk;
  if (!ReadValue(invocation, value, code)) return code;
  code = CheckArguments(invocation, value, number);
  if (code != kExitOk) return code;

  Access access = invocation.Has("create") ? Access::kCreate : Access::kWrite;
  auto db = OpenDatabase(invocation, invocation.Arg(0), access, code);
  if (db == nullptr) return code;
  auto object = ObjectToWrite(invocation, *db, invocation.Arg(1), ParentLines(invocation), code);
  if (object == nullptr) return code;
  const char* slot = invocation.Arg(2).c_str();
  int written = invocation.Has("units")
                    ? object->SetValue(slot, number, invocation.Value("units").c_str(), 0)
                    : object->SetValue(slot, value.c_str(), 0);
  if (!written) {
    return Report(invocation, kExitFailed, "cannot write slot '%s' of '%s'", slot,
                  invocation.Arg(1).c_str());
  }
  return kExitOk;
}

}  // namespace zyobx
