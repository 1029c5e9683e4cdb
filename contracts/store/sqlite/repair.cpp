#include "contracts/store/sqlite/repair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "contracts/store/files.h"
#include "contracts/store/sqlite/database.h"
#include "contracts/store/sqlite/path.h"
#include "contracts/store/sqlite/tree_walk.h"
#include "contracts/text/bounded_copy.h"

namespace zystore {
namespace sqlite {

namespace {

// A file cut short makes SQLite refuse even its schema. Padding it with zeros back to the size
// its header gives turns the lost pages into damaged ones, and the rest becomes readable.
void PadToHeaderSize(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return;
  unsigned char header[100];
  bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
  std::fclose(in);
  if (!read) return;
  long long pageSize = (header[16] << 8) | header[17];
  if (pageSize == 1) pageSize = 65536;
  long long pages = (static_cast<long long>(header[28]) << 24) | (header[29] << 16) |
                    (header[30] << 8) | header[31];
  struct stat info;
  if (pageSize < 512 || stat(file.c_str(), &info) != 0) return;
  // A damaged header may claim any size; the lost part of a real store is never that large.
  const long long kMostPadding = 1LL << 30;
  long long want = pageSize * pages;
  if (info.st_size < want && want - info.st_size <= kMostPadding) truncate(file.c_str(), want);
}

// What the salvage could not keep, for the report.
struct Findings {
  int objectsLost = 0;
  int objectsDamaged = 0;
  int slotsLost = 0;
  int slotsDamaged = 0;
  bool unreadParts = false;
  std::vector<RepairLoss> losses;  // in the order of the objects, each one's slots by name
};

// The b-trees of a store file: every route of the salvage reads one of them.
enum Tree { kObjectRows, kObjectNames, kSlotTable, kSlotOrder, kTreeCount };

// What the routes found of one object.
struct Sighting {
  std::bitset<kTreeCount> trees;  // the trees that named it
  long long id = -1;              // its row in the object table, when a route read it
  std::set<std::string> slots;    // the slot names that some route gave
};

// A slot value as a row gave it. No write of the store puts a zero byte into a value (texts
// come in as C strings, and documents that hold one are refused), while a lost overflow page
// reads as zeros: a value with a zero byte was cut short by damage.
enum class Value { kWhole, kCut, kNone };

Value ValueOf(sqlite3_stmt* row, int column) {
  if (sqlite3_column_type(row, column) != SQLITE_TEXT) return Value::kNone;
  const void* text = sqlite3_column_text(row, column);
  if (text == nullptr) return Value::kNone;
  size_t length = static_cast<size_t>(sqlite3_column_bytes(row, column));
  return std::memchr(text, '\0', length) == nullptr ? Value::kWhole : Value::kCut;
}

// Reads what it can from a damaged file. The slot names come from walks of the pages of both
// slot trees (tree_walk.h), which reach every row that a lookup could; the object table is
// read forwards and backwards by its rows and by its name index, since a statement stops at
// the first damage it meets. Values are read by each object's own range, both ways, and by a
// lookup of each named slot that those missed.
class Salvage {
 public:
  explicit Salvage(const std::string& file) : file_(file) {
    PadToHeaderSize(file);
    if (sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      return;
    }
    opened_ = true;
    for (int i = 0; i < kQueryCount; ++i) {
      // A statement that cannot be prepared (its table or index is unreadable) stays null and
      // reads nothing.
      sqlite3_prepare_v2(connection_, kQueries[i], -1, &statements_[i], nullptr);
    }
  }
  ~Salvage() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(connection_);
  }
  Salvage(const Salvage&) = delete;
  Salvage& operator=(const Salvage&) = delete;

  // False when the file could not be opened at all: there is then nothing to judge it by, and
  // it must not be replaced.
  bool opened() const { return opened_; }

  // Every object that some route names, in creation order as far as the object table gives
  // it, with the slots that could be read whole. A damaged page can read as rows of garbage:
  // a name that one tree alone gives, with no slot that can be read, is not kept but counted
  // lost (every object stands in the object table twice, by its row and in the name index).
  std::vector<ObjectRecord> Objects(Findings& findings) {
    FindObjects(findings);
    std::vector<std::pair<const std::string*, Sighting*>> found;
    for (auto& object : sightings_) found.emplace_back(&object.first, &object.second);
    // Objects without a row of the object table (id -1) go last, by name.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
      return static_cast<unsigned long long>(x.second->id) <
             static_cast<unsigned long long>(y.second->id);
    });
    std::vector<ObjectRecord> records;
    for (const auto& object : found) {
      ObjectRecord record;
      record.name = *object.first;
      Missing missing = ReadSlots(record, *object.second);
      if (object.second->trees.count() == 1 && record.slots.empty()) {
        ++findings.objectsLost;
        findings.losses.push_back(RepairLoss{record.name, std::string(), ZY_LD_LOST_OBJECT});
        continue;
      }
      Count(record.name, missing, findings);
      records.push_back(std::move(record));
    }
    return records;
  }

 private:
  enum Query {
    kObjectsByRow,
    kObjectsByRowBack,
    kObjectsByName,
    kObjectsByNameBack,
    kRootPages,
    kCheckpoint,
    kSlotsOf,
    kSlotsOfBack,
    kSlotByKey,
    kQueryCount
  };
  static constexpr const char* kQueries[kQueryCount] = {
      "SELECT name, id FROM objects NOT INDEXED ORDER BY id",
      "SELECT name, id FROM objects NOT INDEXED ORDER BY id DESC",
      "SELECT name FROM objects INDEXED BY sqlite_autoindex_objects_1 ORDER BY name",
      "SELECT name FROM objects INDEXED BY sqlite_autoindex_objects_1 ORDER BY name DESC",
      "SELECT name, rootpage FROM sqlite_schema WHERE name IN ('slots', 'slots_order')",
      "PRAGMA wal_checkpoint(TRUNCATE)",
      "SELECT name, seq, value FROM slots NOT INDEXED WHERE object = ?1 ORDER BY name",
      "SELECT name, seq, value FROM slots NOT INDEXED WHERE object = ?1 ORDER BY name DESC",
      "SELECT name, seq, value FROM slots WHERE object = ?1 AND name = ?2",
  };
  using Slot = std::pair<long long, std::string>;  // seq, value

  static std::string Text(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(row, column)));
  }

  // Runs the query with a and b bound to ?1 and ?2 (when given); true when it ran to its end.
  template <typename Each>
  bool Rows(Query query, const char* a, const char* b, Each each) {
    sqlite3_stmt* statement = statements_[query];
    if (statement == nullptr) return false;
    if (a != nullptr) sqlite3_bind_text(statement, 1, a, -1, SQLITE_STATIC);
    if (b != nullptr) sqlite3_bind_text(statement, 2, b, -1, SQLITE_STATIC);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) each(statement);
    sqlite3_reset(statement);
    return result == SQLITE_DONE;
  }

  // Runs a route forwards and, when that stopped at damage, backwards, which reaches the far
  // side of it; true when the forward run read all of it.
  template <typename Each>
  bool BothWays(Query forwards, Query backwards, const char* a, Each each) {
    if (Rows(forwards, a, nullptr, each)) return true;
    Rows(backwards, a, nullptr, each);
    return false;
  }

  Sighting& Sight(const std::string& object, Tree tree) {
    Sighting& sighting = sightings_[object];
    sighting.trees.set(tree);
    return sighting;
  }

  // Names every object, and the slots of each, that a route of any tree reaches.
  void FindObjects(Findings& findings) {
    bool objectsWhole = BothWays(kObjectsByRow, kObjectsByRowBack, nullptr, [&](sqlite3_stmt* row) {
      std::string name = Text(row, 0);
      if (!name.empty()) Sight(name, kObjectRows).id = sqlite3_column_int64(row, 1);
    });
    objectsWhole |= BothWays(kObjectsByName, kObjectsByNameBack, nullptr, [&](sqlite3_stmt* row) {
      std::string name = Text(row, 0);
      if (!name.empty()) Sight(name, kObjectNames);
    });
    bool slotsWhole = WalkSlotTrees();
    findings.unreadParts = !objectsWhole || !slotsWhole;
  }

  // Walks the pages of the slot table (object, name, ...) and of its order index (object, seq,
  // name); true when one of them met no damage, so that every slot was named. The walks read
  // the file itself, so the log is first folded into it; when that fails they cannot be
  // trusted and are not made.
  bool WalkSlotTrees() {
    bool folded = false;
    Rows(kCheckpoint, nullptr, nullptr,
         [&](sqlite3_stmt* row) { folded = sqlite3_column_int(row, 0) == 0; });
    if (!folded) return false;
    std::map<std::string, long long> roots;
    Rows(kRootPages, nullptr, nullptr,
         [&](sqlite3_stmt* row) { roots[Text(row, 0)] = sqlite3_column_int64(row, 1); });
    // Both trees begin with the object's name; the slot's name follows at its own column.
    struct SlotTree {
      const char* name;
      Tree tree;
      size_t slotColumn;
    };
    const SlotTree kSlotTrees[] = {{"slots", kSlotTable, 1}, {"slots_order", kSlotOrder, 2}};
    bool whole = false;
    for (const SlotTree& tree : kSlotTrees) {
      auto root = roots.find(tree.name);
      if (root == roots.end()) continue;
      const size_t slot = tree.slotColumn;
      whole |=
          WalkIndexTree(file_, root->second, static_cast<int>(slot) + 1,
                        [&](const std::vector<WalkField>& fields) {
                          if (fields.size() <= slot || !fields[0].isText || !fields[slot].isText ||
                              fields[0].text.empty() || fields[slot].text.empty()) {
                            return;
                          }
                          Sight(fields[0].text, tree.tree).slots.insert(fields[slot].text);
                        });
    }
    return whole;
  }

  // The slots of one object that some route named but none read whole.
  struct Missing {
    std::vector<std::string> lost;     // not read at all
    std::vector<std::string> damaged;  // read only cut short
  };

  // Into record, the object's slots that some route read whole, in creation order; what was
  // named but not read whole.
  Missing ReadSlots(ObjectRecord& record, Sighting& sighting) {
    const char* obj = record.name.c_str();
    std::set<std::string>& named = sighting.slots;
    std::map<std::string, Slot> read;
    std::set<std::string> cut;
    auto take = [&](sqlite3_stmt* row) {
      std::string name = Text(row, 0);
      if (name.empty()) return;
      named.insert(name);
      Value value = ValueOf(row, 2);
      if (value == Value::kWhole) {
        read[name] = Slot(sqlite3_column_int64(row, 1), Text(row, 2));
      } else if (value == Value::kCut) {
        cut.insert(name);
      }
    };
    BothWays(kSlotsOf, kSlotsOfBack, obj, take);
    Missing missing;
    for (const std::string& name : named) {
      if (read.count(name) == 0) Rows(kSlotByKey, obj, name.c_str(), take);
      if (read.count(name) != 0) continue;
      (cut.count(name) != 0 ? missing.damaged : missing.lost).push_back(name);
    }
    std::vector<std::pair<Slot, std::string>> ordered;
    for (auto& slot : read) ordered.emplace_back(std::move(slot.second), slot.first);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& x, const auto& y) { return x.first.first < y.first.first; });
    for (auto& slot : ordered) record.slots.emplace_back(slot.second, std::move(slot.first.second));
    return missing;
  }

  // Counts and names what a kept object is missing.
  static void Count(const std::string& object, const Missing& missing, Findings& findings) {
    for (const std::string& slot : missing.lost) {
      findings.losses.push_back(RepairLoss{object, slot, ZY_LD_LOST_SLOT});
    }
    for (const std::string& slot : missing.damaged) {
      findings.losses.push_back(RepairLoss{object, slot, ZY_LD_DAMAGED_SLOT});
    }
    findings.slotsLost += static_cast<int>(missing.lost.size());
    findings.slotsDamaged += static_cast<int>(missing.damaged.size());
    if (!missing.lost.empty() || !missing.damaged.empty()) ++findings.objectsDamaged;
  }

  std::string file_;
  sqlite3* connection_ = nullptr;
  bool opened_ = false;
  sqlite3_stmt* statements_[kQueryCount] = {};
  std::map<std::string, Sighting> sightings_;
};

// Copies from into the empty draft and syncs it; false when that fails.
bool CopyInto(const std::string& from, const std::string& draft) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(draft.c_str(), O_WRONLY | O_CLOEXEC);
  bool copied = out >= 0;
  char block[65536];
  ssize_t got = 0;
  while (copied && (got = read(in, block, sizeof block)) > 0) {
    copied = WriteAll(out, block, static_cast<size_t>(got));
  }
  copied = copied && got == 0 && fsync(out) == 0;
  if (out >= 0) copied = close(out) == 0 && copied;
  close(in);
  return copied;
}

// Puts a synced copy of from under the new name to, which appears only when complete; a
// ZY_LD_STATUS (ZY_LD_EXISTS when to was taken meanwhile).
int CopyAs(const std::string& from, const std::string& to) {
  std::string draft = MakeDraft(to);
  if (draft.empty()) return ZY_LD_ERROR;
  if (!CopyInto(from, draft)) {
    DropDraft(draft);
    return ZY_LD_ERROR;
  }
  return PlaceDraft(draft, to);
}

// Keeps the file and its log under a backup name of their own beside it (the log first, so
// that the backup never shows without it); the backup's name, or empty when none could be
// made.
std::string KeepBackup(const std::string& file) {
  const int kMostBackups = 1000;
  for (int n = 1; n <= kMostBackups; ++n) {
    std::string backup = file + "-backup" + (n > 1 ? std::to_string(n) : std::string());
    if (FileExists(backup) || FileExists(WalFile(backup))) continue;
    bool withLog = FileExists(WalFile(file));
    int status = withLog ? CopyAs(WalFile(file), WalFile(backup)) : ZY_LD_OK;
    if (status == ZY_LD_OK) {
      status = CopyAs(file, backup);
      if (status == ZY_LD_OK) return backup;
      if (withLog) unlink(WalFile(backup).c_str());
    }
    if (status != ZY_LD_EXISTS) return std::string();
  }
  return std::string();
}

// Writes the records into a new, synced file.
int Rebuild(const std::string& file, const std::vector<ObjectRecord>& records) {
  RemoveDatabaseFiles(file);
  int status = ZY_LD_OK;
  std::unique_ptr<Database> database = Database::Create(file, &status);
  if (!database) return status;
  status = database->WriteObjects(records);
  if (status == ZY_LD_OK) status = database->Save();
  database.reset();
  if (status == ZY_LD_OK && !SyncFile(file)) status = ZY_LD_ERROR;
  return status;
}

void Report(const std::vector<ObjectRecord>& records, const Findings& findings,
            ZyStoreRepairReport* report) {
  if (report == nullptr) return;
  report->rebuilt = 1;
  report->objectsKept = static_cast<int>(records.size());
  report->slotsKept = 0;
  for (const ObjectRecord& record : records)
    report->slotsKept += static_cast<int>(record.slots.size());
  report->objectsLost = findings.objectsLost;
  report->objectsDamaged = findings.objectsDamaged;
  report->slotsLost = findings.slotsLost;
  report->slotsDamaged = findings.slotsDamaged;
  report->unreadParts = findings.unreadParts ? 1 : 0;
}

}  // namespace

int RepairFile(const std::string& file, ZyStoreRepairReport* report,
               std::vector<RepairLoss>* losses) {
  if (!FileExists(file)) return ZY_LD_NOT_OPEN;
  struct stat info;
  // A folder or device where the file should be is nothing to rebuild over; a file without
  // the mark (or that cannot be read) is not this store's.
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ZY_LD_ERROR;
  if (!HasStoreMark(file)) return ZY_LD_ERROR;
  if (FileIsSound(file)) return ZY_LD_OK;
  std::string backup = KeepBackup(file);
  if (backup.empty()) return ZY_LD_ERROR;
  if (report != nullptr) {
    zytext::CopyIfFits(backup, report->backup, static_cast<int>(sizeof report->backup));
  }
  Findings findings;
  std::vector<ObjectRecord> records;
  {
    Salvage salvage(file);
    if (!salvage.opened()) return ZY_LD_ERROR;
    records = salvage.Objects(findings);
  }
  std::string rebuilt = file + "-rebuild";
  int status = Rebuild(rebuilt, records);
  if (status != ZY_LD_OK) {
    RemoveDatabaseFiles(rebuilt);
    return status;
  }
  // The old log belongs to the old file: left in place it would be read into the new one.
  unlink(WalFile(file).c_str());
  unlink(ShmFile(file).c_str());
  if (std::rename(rebuilt.c_str(), file.c_str()) != 0) {
    RemoveDatabaseFiles(rebuilt);
    return ZY_LD_ERROR;
  }
  SyncFolderOf(file);
  Report(records, findings, report);
  if (losses != nullptr) *losses = std::move(findings.losses);
  return FileIsSound(file) ? ZY_LD_OK : ZY_LD_ERROR;
}

}  // namespace sqlite
}  // namespace zystore
