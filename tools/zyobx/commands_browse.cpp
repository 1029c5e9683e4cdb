// The reading commands: objects, slots, get, parents. They open the database read-only, so
// they work while another process has it open for update.
#include <cstdio>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

void PrintLines(const CStrList& list) {
  for (int i = 0; i < list.GetLength(); ++i) std::printf("%s\n", list.GetTextAt(i));
}

}  // namespace

int RunObjects(const Invocation& invocation) {
  int code = kExitOk;
  CStrList names;
  if (OpenObjectNames(invocation, names, code) == nullptr) return code;
  PrintLines(names);
  return kExitOk;
}

int RunSlots(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  CStrList names;
  if (!object.GetSlots(names, 0, invocation.Has("holders") ? 1 : 0)) {
    return Report(invocation, kExitFailed, "cannot list the slots of '%s'",
                  invocation.Arg(1).c_str());
  }
  if (!invocation.Has("values")) {
    PrintLines(names);
    return kExitOk;
  }
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    value[0] = '\0';
    object.GetValue(name, value.data());
    std::printf("%s\n", SlotLine(name, value.data(), false).c_str());
  }
  return kExitOk;
}

int RunGet(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  const char* slot = invocation.Arg(2).c_str();
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  bool inherit = invocation.Has("inherit");
  int inherited = 0;
  int found = inherit ? object.GetValueWithInheritance(slot, value.data(), &inherited)
                      : object.GetValue(slot, value.data());
  if (!found) {
    return Report(invocation, kExitNotFound, "no slot '%s' in object '%s'%s", slot,
                  invocation.Arg(1).c_str(), inherit ? " or its parents" : "");
  }
  std::printf("%s\n", value.data());
  if (inherited) {
    std::fflush(stdout);
    Report(invocation, kExitOk, "note: '%s' is inherited from a parent of '%s'", slot,
           invocation.Arg(1).c_str());
  }
  return kExitOk;
}

int RunParents(const Invocation& invocation) {
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  const char* object = invocation.Arg(1).c_str();
  if (!db->ObjectExists(object)) {
    return Report(invocation, kExitNotFound, "no object '%s' in database '%s'", object, db->DB());
  }
  CStrList parents;
  if (!db->GetParents(object, parents)) {
    return Report(invocation, kExitFailed, "cannot read the parents of '%s'", object);
  }
  PrintLines(parents);
  return kExitOk;
}

}  // namespace zyobx
