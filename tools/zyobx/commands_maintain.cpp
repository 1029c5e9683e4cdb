// Maintenance commands: check has the store check the whole database (a file's storage engine,
// or the store's reading of a server database) and reads every object, saying what it checked
// and what is wrong; repair has the store rebuild a damaged file and prints what the store
// found, kept and lost. Both say it in lines for people or, with --json, in one document that
// names each check, each problem and each loss.
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/parents.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

const char* Plural(long count) { return count == 1 ? "" : "s"; }

// One problem that check found: its kind, the object, parent and slot it concerns ("" for
// none), and its line for people.
struct Problem {
  const char* kind;
  std::string object;
  std::string parent;
  std::string text;
  std::string slot;
};

// One check that ran, or could not run, over the database: its name, how many things it looked
// at (-1 when it counts none), and what it looked at or why it could not run.
struct CheckDone {
  std::string name;
  bool ran;
  long count;
  std::string text;
};

// What the store's check of the whole database reported.
struct StoreCheck {
  std::vector<CheckDone> checks;
  std::vector<Problem> problems;
};

void NoteCheckItem(const ZyStoreCheckItem* item, void* found) {
  StoreCheck& check = *static_cast<StoreCheck*>(found);
  if (item->item == ZY_LD_CHECK_PROBLEM) {
    check.problems.push_back({"damaged", item->obj != nullptr ? item->obj : "", "", item->text,
                              item->slot != nullptr ? item->slot : ""});
  } else {
    check.checks.push_back({item->check, item->item == ZY_LD_CHECK_RAN, item->count, item->text});
  }
}

// The store's check of the whole database, its problems added to problems; whether it found
// the database sound. A file's damage points to repair, which a server database never needs.
bool CheckStore(CzyODB& db, bool onServer, std::vector<CheckDone>& checks,
                std::vector<Problem>& problems) {
  StoreCheck found;
  const bool sound = zy_store_check_listing(db.DB(), NoteCheckItem, &found) != 0;
  if (!sound && found.problems.empty()) {
    found.problems.push_back({"damaged", "", "", "the store's check could not finish", ""});
  }
  for (Problem& problem : found.problems) {
    if (!onServer) problem.text += " (see 'zyobx repair --help')";
    problems.push_back(problem);
  }
  checks = found.checks;
  return sound;
}

std::string JsonNameOrNull(const std::string& name) {
  return name.empty() ? "null" : JsonText(name);
}

// Reads every object's parents and slots, adding each problem.
void CheckObjects(CzyODB& db, const std::vector<std::string>& objects,
                  std::vector<Problem>& problems) {
  std::vector<std::string> unreadable;
  ParentMap parents = ReadParents(db, objects, unreadable);
  for (const std::string& object : unreadable) {
    problems.push_back(
        {"unreadable parents", object, "", "the parents of '" + object + "' cannot be read", ""});
  }
  std::set<std::string> known(objects.begin(), objects.end());
  for (const std::string& object : objects) {
    for (const std::string& parent : parents[object]) {
      if (known.count(parent) == 0) {
        problems.push_back(
            {"missing parent", object, parent,
             "object '" + object + "' names the parent '" + parent + "', which does not exist",
             ""});
      }
    }
    std::unique_ptr<CzyGenericObject> handle(db.InstantiateObject(object.c_str(), 0, nullptr));
    CStrList slots;
    if (handle == nullptr || !handle->GetSlots(slots, 0, 1)) {
      problems.push_back(
          {"unreadable slots", object, "", "the slots of '" + object + "' cannot be read", ""});
    }
  }
  const ParentCycles cycles(parents);
  for (const std::string& object : objects) {
    if (cycles.IsOwnAncestor(object)) {
      problems.push_back(
          {"own ancestor", object, "", "object '" + object + "' is its own ancestor", ""});
    }
  }
}

std::string ChecksJson(const std::vector<CheckDone>& checks) {
  std::vector<std::string> items;
  for (const CheckDone& check : checks) {
    items.push_back("{\"check\": " + JsonText(check.name) +
                    ", \"ran\": " + (check.ran ? "true" : "false") +
                    ", \"count\": " + (check.count < 0 ? "null" : std::to_string(check.count)) +
                    ", \"text\": " + JsonText(check.text) + "}");
  }
  return JsonArray(items);
}

std::string ProblemsJson(const std::vector<Problem>& problems) {
  std::vector<std::string> items;
  for (const Problem& problem : problems) {
    items.push_back("{\"problem\": " + JsonText(problem.kind) +
                    ", \"object\": " + JsonNameOrNull(problem.object) + ", \"parent\": " +
                    JsonNameOrNull(problem.parent) + ", \"slot\": " + JsonNameOrNull(problem.slot) +
                    ", \"text\": " + JsonText(problem.text) + "}");
  }
  return JsonArray(items);
}

void PrintCheck(const Invocation& invocation, bool sound, long objects,
                const std::vector<CheckDone>& checks, const std::vector<Problem>& problems) {
  const std::string& given = invocation.Arg(0);
  if (invocation.Has("json")) {
    std::printf(
        "{\"database\": %s, \"integrity\": %s, \"objects\": %ld, \"checks\": %s,\n"
        " \"problems\": %s}\n",
        JsonText(given).c_str(), sound ? "true" : "false", objects, ChecksJson(checks).c_str(),
        ProblemsJson(problems).c_str());
    return;
  }
  for (const CheckDone& check : checks) {
    std::printf("%s: %s\n", check.ran ? "checked" : "not checked", check.text.c_str());
  }
  for (const Problem& problem : problems) std::printf("problem: %s\n", problem.text.c_str());
  std::printf("%s: %ld object%s, ", given.c_str(), objects, Plural(objects));
  if (problems.empty()) {
    std::printf("no problems found\n");
  } else {
    std::printf("%zu problem%s found\n", problems.size(),
                Plural(static_cast<long>(problems.size())));
  }
}

// One object or slot that a repair could not keep, as the store names it.
struct Loss {
  int kind;
  std::string object;
  std::string slot;
};

void NoteLoss(const char* obj, const char* slot, int kind, void* losses) {
  static_cast<std::vector<Loss>*>(losses)->push_back(
      {kind, obj != nullptr ? obj : "", slot != nullptr ? slot : ""});
}

std::string LossLine(const Loss& loss) {
  if (loss.kind == ZY_LD_LOST_OBJECT) return "lost object '" + loss.object + "'";
  if (loss.kind == ZY_LD_DAMAGED_SLOT) {
    return "damaged slot '" + loss.slot + "' of object '" + loss.object +
           "': its value could be read only cut short";
  }
  return "lost slot '" + loss.slot + "' of object '" + loss.object + "'";
}

// The losses of one kind in JSON: object names, or {"object", "slot"} pairs.
std::string LossesJson(const std::vector<Loss>& losses, int kind) {
  std::vector<std::string> items;
  for (const Loss& loss : losses) {
    if (loss.kind != kind) continue;
    items.push_back(kind == ZY_LD_LOST_OBJECT ? JsonText(loss.object)
                                              : "{\"object\": " + JsonText(loss.object) +
                                                    ", \"slot\": " + JsonText(loss.slot) + "}");
  }
  return JsonArray(items);
}

void PrintRepairJson(const std::string& given, const ZyStoreRepairReport& report,
                     const std::vector<Loss>& losses) {
  const bool rebuilt = report.rebuilt != 0;
  std::string kept = "null";
  if (rebuilt) {
    kept = "{\"objects\": " + std::to_string(report.objectsKept) +
           ", \"slots\": " + std::to_string(report.slotsKept) + "}";
  }
  std::printf(
      "{\"database\": %s, \"sound\": %s, \"rebuilt\": %s, \"kept\": %s,\n \"lost_objects\": %s,\n"
      " \"lost_slots\": %s,\n \"damaged_slots\": %s,\n \"objects_damaged\": %d, "
      "\"unread_parts\": %s, \"backup\": %s}\n",
      JsonText(given).c_str(), rebuilt ? "false" : "true", rebuilt ? "true" : "false", kept.c_str(),
      LossesJson(losses, ZY_LD_LOST_OBJECT).c_str(), LossesJson(losses, ZY_LD_LOST_SLOT).c_str(),
      LossesJson(losses, ZY_LD_DAMAGED_SLOT).c_str(), report.objectsDamaged,
      report.unreadParts ? "true" : "false", rebuilt ? JsonText(report.backup).c_str() : "null");
}

// What a repair found, and each loss.
void PrintRepair(const std::string& given, const ZyStoreRepairReport& report,
                 const std::vector<Loss>& losses) {
  if (OnServer(given)) {
    std::printf("%s: sound, nothing to repair: the server keeps its own integrity\n",
                given.c_str());
    return;
  }
  if (!report.rebuilt) {
    std::printf("%s: sound, nothing to repair\n", given.c_str());
    return;
  }
  std::printf("%s: damaged, rebuilt: %d object%s kept with %d slot%s\n", given.c_str(),
              report.objectsKept, Plural(report.objectsKept), report.slotsKept,
              Plural(report.slotsKept));
  std::printf(
      "lost: %d object%s, %d slot%s, %d slot%s damaged (%d object%s kept without "
      "some slots)\n",
      report.objectsLost, Plural(report.objectsLost), report.slotsLost, Plural(report.slotsLost),
      report.slotsDamaged, Plural(report.slotsDamaged), report.objectsDamaged,
      Plural(report.objectsDamaged));
  for (const Loss& loss : losses) std::printf("%s\n", LossLine(loss).c_str());
  if (report.unreadParts) {
    std::printf("part of the file could not be read at all: more may be lost than listed\n");
  }
  std::printf("the damaged file is kept as %s\n", report.backup);
}

// The store keeps the log beside the backup, which is empty when the damaged file's log held
// nothing: a side file of a file that is never opened as a database, and no use to anyone.
void DropEmptyBackupLog(const ZyStoreRepairReport& report) {
  if (report.backup[0] == '\0') return;
  const std::string log = std::string(report.backup) + "-wal";
  if (!IsFolder(log) && FileSize(log) == 0) unlink(log.c_str());
}

}  // namespace

int RunCheck(const Invocation& invocation) {
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  std::vector<CheckDone> checks;
  std::vector<Problem> problems;
  const bool sound = CheckStore(*db, OnServer(invocation.Arg(0)), checks, problems);
  CStrList names;
  std::vector<std::string> objects;
  if (db->GetObjects(names)) {
    objects = Items(names);
    CheckObjects(*db, objects, problems);
    checks.push_back({"objects", true, static_cast<long>(objects.size()),
                      "every object's parents and slots can be read, its parents exist and it "
                      "is not its own ancestor"});
  } else {
    problems.push_back({"unlisted", "", "", "the objects cannot be listed", ""});
  }
  PrintCheck(invocation, sound, static_cast<long>(objects.size()), checks, problems);
  return problems.empty() ? kExitOk : kExitFailed;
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
  std::vector<Loss> losses;
  const bool repaired = zy_store_repair_listing(db->DB(), &report, NoteLoss, &losses) != 0;
  const int status = _zy_ld_55();
  DropEmptyBackupLog(report);
  if (!repaired) {
    if (status == ZY_LD_LOCKED || status == ZY_LD_NOT_WRITABLE || PermissionDenied(given)) {
      return ReportCannotOpen(invocation, given, true, status);
    }
    if (report.backup[0] != '\0') std::printf("the damaged file is kept as %s\n", report.backup);
    return Report(invocation, kExitFailed,
                  "cannot repair database '%s': it is not an object database of this store, "
                  "cannot be read, or could not be rebuilt",
                  given.c_str());
  }
  // The engine's integrity check reads the file on a connection of its own, whose log and
  // index stay behind it; an update open's close takes them away.
  if (db->Open(0)) db->Close(1);
  if (invocation.Has("json")) {
    PrintRepairJson(given, report, losses);
  } else {
    PrintRepair(given, report, losses);
  }
  // Damage that hid part of the file may have taken more than was named.
  return losses.empty() && !report.unreadParts ? kExitOk : kExitNotClean;
}

}  // namespace zyobx
