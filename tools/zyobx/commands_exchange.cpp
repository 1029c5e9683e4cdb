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
#include "tools/zyobx/object_slots.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/streams.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

int RunDump(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  ObjectSlots slots;
  if (!LoadObjectSlots(*named.db, *named.object, invocation.Arg(1), invocation.Has("inherit"),
                       slots)) {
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
