// The reading commands: objects, slots, get, parents. They open the database read-only, so
// they work while another process has it open for update. Each prints lines for people, or
// with --json one JSON document for scripts.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/units.h"

namespace zyobx {

namespace {

// The names one a line, or as a JSON array with --json.
void PrintNames(const Invocation& invocation, const CStrList& list) {
  if (invocation.Has("json")) {
    std::printf("%s\n", JsonTexts(Items(list)).c_str());
    return;
  }
  for (int i = 0; i < list.GetLength(); ++i) std::printf("%s\n", list.GetTextAt(i));
}

}  // namespace

int RunObjects(const Invocation& invocation) {
  int code = kExitOk;
  CStrList names;
  // A null result means the names could not be had; code then carries the exit code to pass on.
  if (OpenObjectNames(invocation, names, code) == nullptr) return code;
  PrintNames(invocation, names);
  return kExitOk;
}

int RunSlots(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  CStrList names;
  // The last argument decides whether facet holders are listed too, so --holders also affects the
  // --values form below.
  if (!object.GetSlots(names, 0, invocation.Has("holders") ? 1 : 0)) {
    return Report(invocation, kExitFailed, "cannot list the slots of '%s'",
                  invocation.Arg(1).c_str());
  }
  if (!invocation.Has("values")) {
    PrintNames(invocation, names);
    return kExitOk;
  }
  // One buffer of the long-value size, on the heap, serves all slots in turn.
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  std::vector<std::string> pairs;
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    // The result of GetValue is not tested, so the buffer is emptied first. A slot listed without
    // a value then prints as empty and not with the text of the slot before it.
    value[0] = '\0';
    object.GetValue(name, value.data());
    // JSON items are gathered and printed as one array after the loop, while text lines go out at
    // once.
    if (invocation.Has("json")) {
      pairs.push_back("{\"name\": " + JsonText(name) + ", \"value\": " + JsonText(value.data()) +
                      "}");
    } else {
      std::printf("%s\n", SlotLine(name, value.data(), false).c_str());
    }
  }
  if (invocation.Has("json")) std::printf("%s\n", JsonArray(pairs).c_str());
  return kExitOk;
}

namespace {

int ReportNoSlot(const Invocation& invocation, bool inherit) {
  return Report(invocation, kExitNotFound, "no slot '%s' in object '%s'%s",
                invocation.Arg(2).c_str(), invocation.Arg(1).c_str(),
                inherit ? " or its parents" : "");
}

// After the value went to standard output, the note that it came from a parent.
void NoteInherited(const Invocation& invocation) {
  // Standard output may be buffered; flushing it first keeps the value ahead of the note when both
  // reach the same terminal.
  std::fflush(stdout);
  Report(invocation, kExitOk, "note: '%s' is inherited from a parent of '%s'",
         invocation.Arg(2).c_str(), invocation.Arg(1).c_str());
}

// get --units: the slot's number converted into the units given, printed as get prints a
// stored number with units.
int PrintInUnits(const Invocation& invocation, CzyGenericObject& object, bool inherit) {
  const char* slot = invocation.Arg(2).c_str();
  const std::string units = invocation.Value("units");
  CzySlot value;
  int inherited = 0;
  // The CzySlot overloads are used here, unlike in RunGet, because the number and its units are
  // needed apart and not as text.
  int found = inherit ? object.GetValueWithInheritance(slot, value, &inherited)
                      : object.GetValue(slot, value);
  if (!found) return ReportNoSlot(invocation, inherit);
  // A bare number is refused like a text, since without units there is nothing to convert from.
  if (!value.IsNumber() || !value.HasUnits()) {
    return Report(invocation, kExitUsage,
                  "slot '%s' holds no number with units, which --units converts", slot);
  }
  double converted = 0;
  std::string why;
  if (!ConvertNumber(value.Number(), value.Units(), units, converted, why)) {
    return Report(invocation, kExitUsage, "cannot convert slot '%s' into '%s': %s", slot,
                  units.c_str(), why.c_str());
  }
  // This text goes into the JSON unquoted, so "value" is a number here, while RunGet prints a
  // quoted string.
  const std::string number = ShortestNumber(converted);
  if (invocation.Has("json")) {
    std::printf("{\"name\": %s, \"value\": %s, \"units\": %s, \"inherited\": %s}\n",
                JsonText(slot).c_str(), number.c_str(), JsonText(units).c_str(),
                inherited ? "true" : "false");
    return kExitOk;
  }
  std::printf("%s\n%s\n", number.c_str(), units.c_str());
  // Only the text form needs the note; the JSON form has returned above with its "inherited"
  // field.
  if (inherited) NoteInherited(invocation);
  return kExitOk;
}

}  // namespace

int RunGet(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  const bool inherit = invocation.Has("inherit");
  // Branches off before the text buffer is made, as PrintInUnits does its own lookup and printing.
  if (invocation.Has("units")) return PrintInUnits(invocation, object, inherit);
  const char* slot = invocation.Arg(2).c_str();
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  int inherited = 0;
  // Without --inherit only the object itself is searched, and inherited keeps its 0, so the JSON
  // says false and no note follows.
  int found = inherit ? object.GetValueWithInheritance(slot, value.data(), &inherited)
                      : object.GetValue(slot, value.data());
  if (!found) return ReportNoSlot(invocation, inherit);
  if (invocation.Has("json")) {
    std::printf("{\"name\": %s, \"value\": %s, \"inherited\": %s}\n", JsonText(slot).c_str(),
                JsonText(value.data()).c_str(), inherited ? "true" : "false");
    return kExitOk;
  }
  std::printf("%s\n", value.data());
  if (inherited) NoteInherited(invocation);
  return kExitOk;
}

int RunParents(const Invocation& invocation) {
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  const char* object = invocation.Arg(1).c_str();
  // Asked first so that a missing object exits with 3, while a failed read of the parents of an
  // existing one exits with 1. An object without parents is no error and prints no lines.
  if (!db->ObjectExists(object)) {
    return Report(invocation, kExitNotFound, "no object '%s' in database '%s'", object, db->DB());
  }
  CStrList parents;
  if (!db->GetParents(object, parents)) {
    return Report(invocation, kExitFailed, "cannot read the parents of '%s'", object);
  }
  PrintNames(invocation, parents);
  return kExitOk;
}

}  // namespace zyobx
