// Maintenance commands: check reads a whole database and reports what is wrong in it; repair
// has the store rebuild a damaged file.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/parents.h"

namespace zyobx {

namespace {

// Reads every object's parents and slots, printing each problem; the number of problems.
int CheckObjects(CzyODB& db, const std::vector<std::string>& objects) {
  int problems = 0;
  auto problem = [&problems](const std::string& text) {
    std::printf("problem: %s\n", text.c_str());
    ++problems;
  };
  std::vector<std::string> unreadable;
  ParentMap parents = ReadParents(db, objects, unreadable);
  for (const std::string& object : unreadable) {
    problem("the parents of '" + object + "' cannot be read");
  }
  std::set<std::string> known(objects.begin(), objects.end());
  for (const std::string& object : objects) {
    for (const std::string& parent : parents[object]) {
      if (known.count(parent) == 0) {
        problem("object '" + object + "' names the parent '" + parent + "', which does not exist");
      }
    }
    std::unique_ptr<CzyGenericObject> handle(db.InstantiateObject(object.c_str(), 0, nullptr));
    CStrList slots;
    if (handle == nullptr || !handle->GetSlots(slots, 0, 1)) {
      problem("the slots of '" + object + "' cannot be read");
    }
  }
  for (const std::string& object : objects) {
    if (IsOwnAncestor(parents, object)) problem("object '" + object + "' is its own ancestor");
  }
  return problems;
}

}  // namespace

int RunCheck(const Invocation& invocation) {
  int code = kExitOk;
  CStrList names;
  auto db = OpenObjectNames(invocation, names, code);
  if (db == nullptr) return code;
  std::vector<std::string> objects = Items(names);
  int problems = CheckObjects(*db, objects);
  std::printf("%s: %zu object%s, ", invocation.Arg(0).c_str(), objects.size(),
              objects.size() == 1 ? "" : "s");
  if (problems == 0) {
    std::printf("no problems found\n");
    return kExitOk;
  }
  std::printf("%d problem%s found\n", problems, problems == 1 ? "" : "s");
  return kExitFailed;
}

int RunRepair(const Invocation& invocation) {
  double seconds = 0;
  if (!WaitSeconds(invocation, seconds)) return ReportBadWait(invocation);
  int code = kExitOk;
  auto db = FindDatabase(invocation, invocation.Arg(0), code);
  if (db == nullptr) return code;
  // A damaged file opens neither way and is repaired; one that opens only read-only is in use.
  if (!OpenForUpdate(*db, seconds) && db->Open(1))
    return ReportInUse(invocation, invocation.Arg(0));
  if (!db->Fix()) {
    return Report(invocation, kExitFailed, "cannot repair database '%s'",
                  invocation.Arg(0).c_str());
  }
  std::printf("%s: sound\n", invocation.Arg(0).c_str());
  return kExitOk;
}

}  // namespace zyobx
