// Maintenance commands: check reads a whole database and reports what is wrong in it; repair
// has the store rebuild a damaged file.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

using ParentMap = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> Items(const CStrList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetLength(); ++i) items.emplace_back(list.GetTextAt(i));
  return items;
}

// Whether object is reached again by following parents from it.
bool IsOwnAncestor(const ParentMap& parents, const std::string& object) {
  std::set<std::string> seen;
  std::vector<std::string> pending = {object};
  while (!pending.empty()) {
    std::string current = pending.back();
    pending.pop_back();
    auto found = parents.find(current);
    if (found == parents.end()) continue;
    for (const std::string& parent : found->second) {
      if (parent == object) return true;
      if (seen.insert(parent).second) pending.push_back(parent);
    }
  }
  return false;
}

// Reads every object's parents and slots, printing each problem; the number of problems.
int CheckObjects(CzyODB& db, const std::vector<std::string>& objects) {
  int problems = 0;
  auto problem = [&problems](const std::string& text) {
    std::printf("problem: %s\n", text.c_str());
    ++problems;
  };
  std::set<std::string> known(objects.begin(), objects.end());
  ParentMap parents;
  for (const std::string& object : objects) {
    CStrList list;
    if (!db.GetParents(object.c_str(), list)) {
      problem("the parents of '" + object + "' cannot be read");
    }
    for (const std::string& parent : Items(list)) {
      if (parent.empty()) continue;
      parents[object].push_back(parent);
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
  int code = kExitOk;
  auto db = FindDatabase(invocation, invocation.Arg(0), code);
  if (db == nullptr) return code;
  // A damaged file opens neither way and is repaired; one that opens only read-only is in use.
  if (!db->Open(0) && db->Open(1)) return ReportInUse(invocation, invocation.Arg(0));
  if (!db->Fix()) {
    return Report(invocation, kExitFailed, "cannot repair database '%s'",
                  invocation.Arg(0).c_str());
  }
  std::printf("%s: sound\n", invocation.Arg(0).c_str());
  return kExitOk;
}

}  // namespace zyobx
