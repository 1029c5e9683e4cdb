// The writing commands set, create, delete and rename. They open the database for update
// first, so a database that another process has open for update is refused with a clear
// message (or waited for, with --wait) instead of a write that the store would drop. Arguments
// are checked before the database is opened, so a refused command changes nothing; the commands
// that make several writes make them in one store transaction, so they land whole or not at all.
// A write that the store refuses or fails (a full disk) exits 1 with its reason.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/streams.h"
#include "tools/zyobx/units.h"
#include "tools/zyobx/write_failure.h"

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
  code = ReadInput(invocation, invocation.Value("file"), value);
  return code == kExitOk;
}

// The checks of set's arguments that need no database; kExitOk when they pass. With --units,
// number receives the value read as a number.
int CheckArguments(const Invocation& invocation, const std::string& value, double& number) {
  if (invocation.Has("units") && !CzyStringLib::APIConvertToDouble(value.c_str(), number)) {
    return Report(invocation, kExitUsage, "VALUE '%s' is not a number (--units needs one)",
                  value.c_str());
  }
  if (invocation.Has("any-units") && !invocation.Has("units")) {
    return Report(invocation, kExitUsage, "--any-units goes with --units");
  }
  const std::string units = invocation.Value("units");
  if (invocation.Has("units") && !invocation.Has("any-units") && !KnownUnits(units)) {
    return Report(invocation, kExitUsage,
                  "--units '%s' is not a unit the units library knows (give --any-units to "
                  "store it all the same)",
                  units.c_str());
  }
  if (invocation.Has("parent") && !invocation.Has("create")) {
    return Report(invocation, kExitUsage, "--parent goes with --create");
  }
  if (value.size() > static_cast<std::size_t>(CzyValueObject::kLongValueLimit)) {
    return Report(invocation, kExitUsage, "VALUE has %zu bytes; a slot holds at most %d",
                  value.size(), CzyValueObject::kLongValueLimit);
  }
  if (value.find('\0') != std::string::npos) {
    return Report(invocation, kExitUsage, "VALUE holds a zero byte, which ends a stored text");
  }
  if (int bad = CheckNames(invocation, 1, 2, "OBJECT and SLOT")) return bad;
  return kExitOk;
}

// The lines of text with every line equal to from replaced by to.
std::string ReplaceLine(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? end : end - start);
    out += line == from ? to : line;
    if (end == std::string::npos) return out;
    out += '\n';
    start = end + 1;
  }
}

// Makes every object whose parents name from name to instead. False when a parent list cannot
// be written.
bool RenameParent(CzyODB& db, const std::string& from, const std::string& to) {
  CStrList objects;
  if (!db.GetObjects(objects)) return false;
  for (int i = 0; i < objects.GetLength(); ++i) {
    const char* object = objects.GetTextAt(i);
    char* parents = CzySlotUtil::GetParents(db.DB(), object);
    if (parents == nullptr) continue;
    std::string before = parents;
    CzyStringLib::Free(parents);
    std::string after = ReplaceLine(before, from, to);
    if (after != before && !CzySlotUtil::SetParents(db.DB(), object, after.c_str(), 0)) {
      return false;
    }
  }
  return true;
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
    return ReportNotWritten(
        invocation, DatabaseName(invocation.Arg(0)), value.size(),
        "cannot write slot '" + invocation.Arg(2) + "' of '" + invocation.Arg(1) + "'",
        kStoreFailed);
  }
  if (value.empty()) {
    Report(invocation, kExitOk,
           "note: the empty value leaves slot '%s' without a value: it is listed, but get finds "
           "nothing ('zyobx delete' removes a slot)",
           slot);
  }
  return kExitOk;
}

int RunCreate(const Invocation& invocation) {
  const std::string& given = invocation.Arg(0);
  std::string name = DatabaseName(given);
  if (name.empty()) return Report(invocation, kExitUsage, "DB must not be empty");
  if (CzyODB::Exists(name.c_str())) {
    return Report(invocation, kExitFailed, "database '%s' exists already", given.c_str());
  }
  CzyODB db(UserInstance(), name.c_str(), 1);
  if (!db.IsValid() || !db.Close(1)) {
    return ReportNotWritten(invocation, name, 0, "cannot create database '" + given + "'",
                            kStoreFailed);
  }
  return kExitOk;
}

int RunDelete(const Invocation& invocation) {
  const std::string& objectName = invocation.Arg(1);
  if (int bad = CheckNames(invocation, 1, 2, "OBJECT and SLOT")) return bad;
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kWrite, code);
  if (named.object == nullptr) return code;
  CzyODB& db = *named.db;
  if (!invocation.HasArg(2)) {
    named.object.reset();
    if (!db.DeleteObjects(objectName.c_str()) || db.ObjectExists(objectName.c_str())) {
      return ReportNotWritten(invocation, db.DB(), 0, "cannot delete object '" + objectName + "'",
                              kStoreFailed);
    }
    return kExitOk;
  }
  CzyGenericObject& object = *named.object;
  const std::string& slot = invocation.Arg(2);
  CzyString holder = object.GetSlotFacetName(slot.c_str());
  bool hasFacets = object.HasFacets(slot.c_str()) != 0;
  if (!HoldsSlot(object, slot.c_str()) && !hasFacets) {
    return Report(invocation, kExitNotFound, "no slot '%s' in object '%s'", slot.c_str(),
                  objectName.c_str());
  }
  Transaction change(db);
  object.DeleteAttribute(slot.c_str());
  if (hasFacets) object.DeleteAttribute(holder.Text());
  if (!change.begun() || HoldsSlot(object, slot.c_str()) || object.HasFacets(slot.c_str()) ||
      !change.Commit()) {
    return ReportNotWritten(invocation, db.DB(), 0,
                            "cannot delete slot '" + slot + "' of '" + objectName + "'",
                            kStoreFailed);
  }
  return kExitOk;
}

int RunRename(const Invocation& invocation) {
  const std::string& from = invocation.Arg(1);
  const std::string& to = invocation.Arg(2);
  if (int bad = CheckNames(invocation, 1, 2, "OBJECT and NEW")) return bad;
  if (to.find('\n') != std::string::npos) {
    return Report(invocation, kExitUsage, "NEW must not hold a line feed");
  }
  if (from == to) return Report(invocation, kExitUsage, "NEW is the object's own name");
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kWrite, code);
  if (db == nullptr) return code;
  if (!db->ObjectExists(from.c_str())) {
    return Report(invocation, kExitNotFound, "no object '%s' in database '%s'", from.c_str(),
                  db->DB());
  }
  if (db->ObjectExists(to.c_str())) {
    return Report(invocation, kExitFailed, "an object '%s' exists already", to.c_str());
  }
  Transaction change(*db);
  if (!change.begun() || !db->CopyObject(from.c_str(), to.c_str(), nullptr) ||
      !db->DeleteObjects(from.c_str()) || !RenameParent(*db, from, to) || !change.Commit()) {
    return ReportNotWritten(invocation, db->DB(), 0,
                            "cannot rename object '" + from + "'; nothing was changed",
                            kStoreFailed);
  }
  return kExitOk;
}

}  // namespace zyobx
