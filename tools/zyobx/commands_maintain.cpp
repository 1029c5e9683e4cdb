// Maintenance commands: check has the storage engine check the whole file and reads every
// object, reporting what is wrong; repair has the store rebuild a damaged file and prints what
// the store found, kept and lost.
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

// Prints one problem and counts it.
class Problems {
 public:
  void Add(const std::string& text) {
    std::printf("problem: %s\n", text.c_str());
    ++count_;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Reads every object's parents and slots, adding each problem.
void CheckObjects(CzyODB& db, const std::vector<std::string>& objects, Problems& problems) {
  std::vector<std::string> unreadable;
  ParentMap parents = ReadParents(db, objects, unreadable);
  for (const std::string& object : unreadable) {
    problems.Add("the parents of '" + object + "' cannot be read");
  }
  std::set<std::string> known(objects.begin(), objects.end());
  for (const std::string& object : objects) {
    for (const std::string& parent : parents[object]) {
      if (known.count(parent) == 0) {
        problems.Add("object '" + object + "' names the parent '" + parent +
                     "', which does not exist");
      }
    }
    std::unique_ptr<CzyGenericObject> handle(db.InstantiateObject(object.c_str(), 0, nullptr));
    CStrList slots;
    if (handle == nullptr || !handle->GetSlots(slots, 0, 1)) {
      problems.Add("the slots of '" + object + "' cannot be read");
    }
  }
  const ParentCycles cycles(parents);
  for (const std::string& object : objects) {
    if (cycles.IsOwnAncestor(object)) problems.Add("object '" + object + "' is its own ancestor");
  }
}

const char* Plural(int count) { return count == 1 ? "" : "s"; }

// Keeps a line for each object and slot that a repair could not keep, as the store names them.
void NoteLoss(const char* obj, const char* slot, int kind, void* lines) {
  std::string line;
  if (kind == ZY_LD_LOST_OBJECT) {
    line = "lost object '" + std::string(obj) + "'";
  } else if (kind == ZY_LD_DAMAGED_SLOT) {
    line = "damaged slot '" + std::string(slot) + "' of object '" + obj +
           "': its value could be read only cut short";
  } else {
    line = "lost slot '" + std::string(slot) + "' of object '" + obj + "'";
  }
  static_cast<std::vector<std::string>*>(lines)->push_back(line);
}

// What a repair that rebuilt the file found, and each loss.
void PrintRebuilt(const std::string& given, const ZyStoreRepairReport& report,
                  const std::vector<std::string>& losses) {
  std::printf("%s: damaged, rebuilt: %d object%s kept with %d slot%s\n", given.c_str(),
              report.objectsKept, Plural(report.objectsKept), report.slotsKept,
              Plural(report.slotsKept));
  std::printf(
      "lost: %d object%s, %d slot%s, %d slot%s damaged (%d object%s kept without "
      "some slots)\n",
      report.objectsLost, Plural(report.objectsLost), report.slotsLost, Plural(report.slotsLost),
      report.slotsDamaged, Plural(report.slotsDamaged), report.objectsDamaged,
      Plural(report.objectsDamaged));
  for (const std::string& loss : losses) std::printf("%s\n", loss.c_str());
  if (report.unreadParts) {
    std::printf("part of the file could not be read at all: more may be lost than listed\n");
  }
  std::printf("the damaged file is kept as %s\n", report.backup);
}

}  // namespace

int RunCheck(const Invocation& invocation) {
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  Problems problems;
  if (!zy_store_check(db->DB())) {
    problems.Add(
        "the file is damaged: the storage engine's integrity check failed "
        "(see 'zyobx repair --help')");
  }
  CStrList names;
  std::vector<std::string> objects;
  if (db->GetObjects(names)) {
    objects = Items(names);
    CheckObjects(*db, objects, problems);
  } else {
    problems.Add("the objects cannot be listed");
  }
  int count = static_cast<int>(objects.size());
  std::printf("%s: %d object%s, ", invocation.Arg(0).c_str(), count, Plural(count));
  if (problems.count() == 0) {
    std::printf("no problems found\n");
    return kExitOk;
  }
  std::printf("%d problem%s found\n", problems.count(), Plural(problems.count()));
  return kExitFailed;
}

int RunRepair(const Invocation& invocation) {
  double seconds = 0;
  if (!WaitSeconds(invocation, seconds)) return ReportBadWait(invocation);
  int code = kExitOk;
  const std::string& given = invocation.Arg(0);
  auto db = FindDatabase(invocation, given, code);
  if (db == nullptr) return code;
  // Held elsewhere, it is waited for; a damaged file opens for no one and is repaired as it is.
  if (!OpenWaiting(*db, 0, seconds) && _zy_ld_55() == ZY_LD_LOCKED) {
    return ReportInUse(invocation, given);
  }
  ZyStoreRepairReport report;
  std::vector<std::string> losses;
  if (!zy_store_repair_listing(db->DB(), &report, NoteLoss, &losses)) {
    int status = _zy_ld_55();
    if (status == ZY_LD_LOCKED || status == ZY_LD_NOT_WRITABLE || PermissionDenied(given)) {
      return ReportCannotOpen(invocation, given, true, status);
    }
    if (report.backup[0] != '\0') std::printf("the damaged file is kept as %s\n", report.backup);
    return Report(invocation, kExitFailed,
                  "cannot repair database '%s': it is not an object database of this store, "
                  "cannot be read, or could not be rebuilt",
                  given.c_str());
  }
  if (!report.rebuilt) {
    std::printf("%s: sound, nothing to repair\n", given.c_str());
    return kExitOk;
  }
  PrintRebuilt(given, report, losses);
  // Damage that hid part of the file may have taken more than was named.
  return losses.empty() && !report.unreadParts ? kExitOk : kExitNotClean;
}

}  // namespace zyobx
