#include "contracts/store/repair.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "contracts/store/database.h"
#include "contracts/store/path.h"
#include "contracts/store/zy_store.h"

namespace zystore {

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

// Reads what it can from a damaged file through statements that stop at the first error.
class Salvage {
 public:
  explicit Salvage(const std::string& file) {
    PadToHeaderSize(file);
    if (sqlite3_open_v2(file.c_str(), &connection_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      return;
    }
    opened_ = true;
    for (int i = 0; i < kQueryCount; ++i) {
      // A statement that cannot be prepared (its table is unreadable) stays null and reads
      // nothing.
      sqlite3_prepare_v2(connection_, kQueries[i], -1, &statements_[i], nullptr);
    }
  }
  ~Salvage() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close_v2(connection_);
  }
  Salvage(const Salvage&) = delete;
  Salvage& operator=(const Salvage&) = delete;

  // False when the file could not be opened at all (no permission, say): there is then nothing
  // to judge it by, and it must not be replaced.
  bool opened() const { return opened_; }

  std::vector<ObjectRecord> Objects() {
    std::vector<std::string> names;
    std::set<std::string> seen;
    auto add = [&](sqlite3_stmt* row) {
      std::string name = Text(row, 0);
      if (!name.empty() && seen.insert(name).second) names.push_back(name);
    };
    Rows(kObjectNames, nullptr, add);
    Rows(kSlotObjects, nullptr, add);
    std::vector<ObjectRecord> records(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      records[i].name = names[i];
      Slots(names[i], records[i]);
    }
    return records;
  }

 private:
  enum Query { kObjectNames, kSlotObjects, kOrderedSlots, kScannedSlots, kQueryCount };
  static constexpr const char* kQueries[kQueryCount] = {
      "SELECT name FROM objects ORDER BY id",
      "SELECT DISTINCT object FROM slots",
      "SELECT name, value, seq FROM slots WHERE object = ?1 ORDER BY seq",
      "SELECT name, value, seq FROM slots WHERE object = ?1",
  };
  using Row = std::pair<long long, std::pair<std::string, std::string>>;

  static std::string Text(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text),
                                         sqlite3_column_bytes(row, column));
  }

  // Runs the query with obj bound to ?1 (when given); true when it ran to its end.
  template <typename Each>
  bool Rows(Query query, const char* obj, Each each) {
    sqlite3_stmt* statement = statements_[query];
    if (statement == nullptr) return false;
    if (obj != nullptr) sqlite3_bind_text(statement, 1, obj, -1, SQLITE_STATIC);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) each(statement);
    sqlite3_reset(statement);
    return result == SQLITE_DONE;
  }

  // The slots in creation order: through the order index, or, when that is damaged, through
  // the table itself, sorted here; whichever read more.
  void Slots(const std::string& obj, ObjectRecord& record) {
    auto into = [](std::vector<Row>& rows) {
      return [&rows](sqlite3_stmt* row) {
        rows.push_back({sqlite3_column_int64(row, 2), {Text(row, 0), Text(row, 1)}});
      };
    };
    std::vector<Row> ordered, scanned;
    if (!Rows(kOrderedSlots, obj.c_str(), into(ordered))) {
      Rows(kScannedSlots, obj.c_str(), into(scanned));
      std::stable_sort(scanned.begin(), scanned.end(),
                       [](const Row& a, const Row& b) { return a.first < b.first; });
      if (scanned.size() > ordered.size()) ordered.swap(scanned);
    }
    for (Row& row : ordered) {
      if (!row.second.first.empty()) record.slots.push_back(std::move(row.second));
    }
  }

  sqlite3* connection_ = nullptr;
  bool opened_ = false;
  sqlite3_stmt* statements_[kQueryCount] = {};
};

bool IsSound(const std::string& file) {
  int status = ZY_LD_OK;
  std::unique_ptr<Database> database = Database::Open(file, &status);
  return database && database->CheckIntegrity() == ZY_LD_OK;
}

// A sound SQLite file of another program (tables, none of them this store's): repair must not
// replace it by an empty store.
bool IsForeign(const std::string& file) {
  sqlite3* connection = nullptr;
  sqlite3_stmt* statement = nullptr;
  bool foreign =
      sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                      nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(connection,
                         "SELECT count(*), total(name IN ('objects', 'slots'))"
                         " FROM sqlite_schema",
                         -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0 &&
      sqlite3_column_int(statement, 1) == 0;
  sqlite3_finalize(statement);
  sqlite3_close_v2(connection);
  return foreign;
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

}  // namespace

int RepairFile(const std::string& file) {
  if (!FileExists(file)) return ZY_LD_NOT_OPEN;
  struct stat info;
  // A folder or device where the file should be is nothing to rebuild over.
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ZY_LD_ERROR;
  if (IsSound(file)) return ZY_LD_OK;
  if (IsForeign(file)) return ZY_LD_ERROR;
  std::vector<ObjectRecord> records;
  {
    Salvage salvage(file);
    if (!salvage.opened()) return ZY_LD_ERROR;
    records = salvage.Objects();
  }
  std::string rebuilt = file + "-rebuild";
  int status = Rebuild(rebuilt, records);
  if (status != ZY_LD_OK) {
    unlink(rebuilt.c_str());
    return status;
  }
  // The old log belongs to the old file: left in place it would be read into the new one.
  unlink(WalFile(file).c_str());
  unlink(ShmFile(file).c_str());
  if (std::rename(rebuilt.c_str(), file.c_str()) != 0) {
    unlink(rebuilt.c_str());
    return ZY_LD_ERROR;
  }
  SyncFolderOf(file);
  return IsSound(file) ? ZY_LD_OK : ZY_LD_ERROR;
}

}  // namespace zystore
