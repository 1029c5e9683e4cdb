// The exchange commands: dump prints an object's slots with their values and facets in the
// dump text (a read-only open, like the other browsing commands); load writes such a text
// back as the object's whole content, in one transaction (an update open, like set). The
// file is read and checked before the database is opened, so a refused load changes nothing.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/dump_text.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/parents.h"
#include "tools/zyobx/streams.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

// An object's slots as a dump shows them: names, values, facet texts and whether each value
// came from a parent, in order.
struct DumpedSlots {
  CStrList names;
  CStrList values;
  CStrList facets;
  std::vector<bool> inherited;
};

const char* TextAt(const CStrList& list, int i) {
  const char* item = list.GetTextAt(i);
  return item != nullptr ? item : "";
}

// Adds the slots of one object of the search to what the objects before it gave: a new name
// goes last; a value or facet text fills in only where the objects before had none, as a read
// through the parents finds the first.
void Merge(const CStrList& names, const CStrList& values, const CStrList& facets, bool parent,
           DumpedSlots& into) {
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = TextAt(names, i);
    int at = 0;
    if (!into.names.GetIndex(name, at)) {
      into.names.Append(name);
      into.values.Append(TextAt(values, i));
      into.facets.Append(TextAt(facets, i));
      into.inherited.push_back(parent && TextAt(values, i)[0] != '\0');
      continue;
    }
    if (TextAt(into.values, at)[0] == '\0' && TextAt(values, i)[0] != '\0') {
      into.values.GetAt(at)->SetText(TextAt(values, i));
      into.inherited[static_cast<std::size_t>(at)] = parent;
    }
    if (TextAt(into.facets, at)[0] == '\0') into.facets.GetAt(at)->SetText(TextAt(facets, i));
  }
}

// The slots of the object, and with inherit those of every object that a read through its
// parents visits, in that order; false when the object's own slots cannot be read.
bool LoadForDump(CzyODB& db, CzyGenericObject& object, const std::string& name, bool inherit,
                 DumpedSlots& slots) {
  const std::vector<std::string> order =
      inherit ? SearchOrder(db, name) : std::vector<std::string>{name};
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::unique_ptr<CzyGenericObject> ancestor;
    CzyGenericObject* source = &object;
    if (k > 0) {
      ancestor.reset(db.InstantiateObject(order[k].c_str(), 0, nullptr));
      if (ancestor == nullptr) continue;  // a parent that does not exist holds nothing
      source = ancestor.get();
    }
    CStrList names;
    CStrList values;
    CStrList facets;
    if (!source->LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE)) {
      if (k == 0) return false;
      continue;
    }
    Merge(names, values, facets, k > 0, slots);
  }
  return true;
}

}  // namespace

int RunDump(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  DumpedSlots slots;
  if (!LoadForDump(*named.db, *named.object, invocation.Arg(1), invocation.Has("inherit"), slots)) {
    return Report(invocation, kExitFailed, "cannot read the slots of '%s'",
                  invocation.Arg(1).c_str());
  }
  const int count = slots.names.GetLength();
  if (invocation.Has("json")) {
    std::vector<std::string> json;
    for (int i = 0; i < count; ++i) {
      json.push_back(DumpSlotJson(TextAt(slots.names, i), TextAt(slots.values, i),
                                  TextAt(slots.facets, i),
                                  slots.inherited[static_cast<std::size_t>(i)]));
    }
    std::printf("%s\n", JsonArray(json).c_str());
    return kExitOk;
  }
  std::printf("# zyobx dump of object %s\n", invocation.Arg(1).c_str());
  for (int i = 0; i < count; ++i) {
    for (const std::string& line :
         DumpSlotLines(TextAt(slots.names, i), TextAt(slots.values, i), TextAt(slots.facets, i),
                       slots.inherited[static_cast<std::size_t>(i)])) {
      std::printf("%s\n", line.c_str());
    }
  }
  return kExitOk;
}

int RunLoad(const Invocation& invocation) {
  const std::string& file = invocation.Arg(2);
  std::string text;
  int code = ReadInput(invocation, file, text);
  if (code != kExitOk) return code;
  CStrList names;
  CStrList values;
  CStrList facets;
  std::string error;
  if (!ReadDump(text, names, values, facets, error)) {
    return Report(invocation, kExitUsage, "%s: %s", file.c_str(), error.c_str());
  }
  if (int bad = CheckNames(invocation, 1, 1, "OBJECT")) return bad;

  Access access = invocation.Has("create") ? Access::kCreate : Access::kWrite;
  auto db = OpenDatabase(invocation, invocation.Arg(0), access, code);
  if (db == nullptr) return code;
  auto object = ObjectToWrite(invocation, *db, invocation.Arg(1), "", code);
  if (object == nullptr) return code;
  if (!object->UnLoadAllSlots(names, values, facets, 1, 0)) {
    return ReportNotWritten(invocation, db->DB(), text.size(),
                            "cannot write object '" + invocation.Arg(1) + "'; it is left as it was",
                            kStoreFailed);
  }
  return kExitOk;
}

}  // namespace zyobx
