#include "contracts/store/sqlite/database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "contracts/store/files.h"
#include "contracts/store/serial.h"
#include "contracts/store/sqlite/filesystem.h"
#include "contracts/store/sqlite/path.h"
#include "contracts/store/zy_status.h"

// Told of every statement the store steps (its SQL text); defined only by test programs that
// count the store's work. The library refers to it weakly and exports nothing for it.
extern "C" __attribute__((weak, visibility("default"))) void zybase_note_statement(const char* sql);

namespace zystore {
namespace sqlite {

namespace {

// Marks the files of this store ("ZYOB"), so that another program's SQLite file is refused.
constexpr int kApplicationId = 0x5A594F42;

// Written into a draft in the rollback journal, so that no log side files are left under the
// draft's name; the first open sets the journal that the file's place allows.
constexpr const char* kSchema =
    "PRAGMA synchronous = FULL;"
    "BEGIN IMMEDIATE;"
    "PRAGMA application_id = 1515802434;"
    "PRAGMA user_version = 1;"
    "CREATE TABLE objects(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE slots(object TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
    " seq INTEGER NOT NULL, PRIMARY KEY(object, name)) WITHOUT ROWID;"
    "CREATE INDEX slots_order ON slots(object, seq);"
    "COMMIT;";
static_assert(kApplicationId == 1515802434, "the schema text spells the application id");

constexpr const char* kIntegrityCheck = "PRAGMA integrity_check";

// A new slot takes the place after the object's last one.
#define INSERT_SLOT                                                \
  "INSERT INTO slots(object, name, value, seq) VALUES(?1, ?2, ?3," \
  " (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = ?1))"

// The place of a new slot, or null while the slot ?4 stands.
#define SEQ_UNLESS_BLOCKED                                                           \
  "CASE WHEN EXISTS (SELECT 1 FROM slots WHERE object = ?1 AND name = ?4) THEN NULL" \
  " ELSE (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = ?1) END"

// A slot's object comes into being with its first slot, in the same statement: so that a put
// is one statement whether or not the slot or its object exists. The trigger belongs to the
// connection, not to the file.
constexpr const char* kObjectWithItsFirstSlot =
    "CREATE TEMP TRIGGER zy_object_of_slot AFTER INSERT ON main.slots BEGIN"
    " INSERT INTO objects(name) VALUES(new.object) ON CONFLICT(name) DO NOTHING; END";

// Indexed by Database::StatementId.
constexpr const char* kStatements[] = {
    // The value, else a null when the object exists (so a miss needs no second question).
    "SELECT value FROM slots WHERE object = ?1 AND name = ?2 AND value <> ''"
    " UNION ALL SELECT NULL FROM objects WHERE name = ?1 LIMIT 1",
    "SELECT value FROM slots WHERE object = ?1 AND name = ?2",
    INSERT_SLOT " ON CONFLICT(object, name) DO UPDATE SET value = excluded.value",
    // The put made only while the slot ?4 is absent, the question and the write in one
    // statement: with ?4 present the new row's seq is null, which the NOT NULL constraint and
    // OR IGNORE skip (nothing else can fail that way: the other columns are bound texts, the key
    // is the upsert's). The upsert's update keeps the same condition, read from the row it
    // would write, so that it costs no second look-up of ?4.
    "INSERT OR IGNORE INTO slots(object, name, value, seq) VALUES(?1, ?2, ?3, " SEQ_UNLESS_BLOCKED
    ") ON CONFLICT(object, name) DO UPDATE SET value = excluded.value"
    " WHERE excluded.seq IS NOT NULL",
    // The same put in two steps, for inside a transaction: there the upsert, whose update may
    // abort half-way through the object trigger's work, takes a statement journal at every
    // step, and these take none. A slot that stands is rewritten in place, else it is added.
    "UPDATE slots SET value = ?3 WHERE object = ?1 AND name = ?2"
    " AND NOT EXISTS (SELECT 1 FROM slots WHERE object = ?1 AND name = ?4)",
    "INSERT OR IGNORE INTO slots(object, name, value, seq) VALUES(?1, ?2, ?3, " SEQ_UNLESS_BLOCKED
    ")",
    INSERT_SLOT
    " ON CONFLICT(object, name) DO UPDATE SET value ="
    " CASE value WHEN '' THEN excluded.value ELSE value || char(10) || excluded.value END",
    INSERT_SLOT " ON CONFLICT(object, name) DO NOTHING",
    "DELETE FROM slots WHERE object = ?1 AND name = ?2",
    "DELETE FROM slots WHERE object = ?1",
    "SELECT name FROM slots WHERE object = ?1 ORDER BY seq",
    // The first name, else a null when the object exists, as the slot read does.
    "SELECT * FROM (SELECT name FROM slots WHERE object = ?1 ORDER BY seq LIMIT 1)"
    " UNION ALL SELECT NULL FROM objects WHERE name = ?1 LIMIT 1",
    "SELECT name FROM slots WHERE object = ?1 AND name >= ?2 AND name < ?3 ORDER BY name",
    "SELECT 1 FROM slots WHERE object = ?1 AND name = ?2",
    // In the key's range, sorted after: through the order index every row would cost a
    // second lookup. Ties of seq (never written here) go by name, as in the index.
    "SELECT name, value FROM slots WHERE object = ?1 ORDER BY +seq, name",
    "SELECT 1 FROM objects WHERE name = ?1",
    "INSERT INTO objects(name) VALUES(?1) ON CONFLICT(name) DO NOTHING",
    "DELETE FROM objects WHERE name = ?1",
    "SELECT name FROM objects ORDER BY id",
    "SAVEPOINT zy_write",
    "RELEASE zy_write",
    "ROLLBACK TO zy_write",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
    "PRAGMA wal_checkpoint(TRUNCATE)",
    "VACUUM INTO ?1",
    kIntegrityCheck,
    "PRAGMA data_version",
    // The right edge of every b-tree: a truncated or cut-short file fails here.
    "SELECT (SELECT max(id) FROM objects),"
    " (SELECT name FROM objects ORDER BY name DESC LIMIT 1),"
    " (SELECT name FROM slots ORDER BY object DESC, name DESC LIMIT 1),"
    " (SELECT seq FROM slots INDEXED BY slots_order ORDER BY object DESC, seq DESC LIMIT 1)",
};
#undef INSERT_SLOT

}  // namespace

int StatusOf(int sqliteResult) {
  switch (sqliteResult & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ZY_LD_OK;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ZY_LD_LOCKED;
    case SQLITE_READONLY: return ZY_LD_READ_ONLY;
    default: return ZY_LD_ERROR;
  }
}

bool HasStoreMark(const std::string& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return false;
  unsigned char header[72];
  bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
  std::fclose(in);
  if (!read || std::memcmp(header, "SQLite format 3", 16) != 0) return false;
  // The application id: four bytes at offset 68, most significant first.
  unsigned long id = (static_cast<unsigned long>(header[68]) << 24) |
                     (static_cast<unsigned long>(header[69]) << 16) |
                     (static_cast<unsigned long>(header[70]) << 8) | header[71];
  return id == static_cast<unsigned long>(kApplicationId);
}

namespace {

// Sets the journal that the place of file allows on a connection to it (which may be a draft
// of it); ZY_LD_LOCKED when the file must leave the log and another connection keeps it there.
int SetJournalFor(sqlite3* connection, const std::string& file) {
  bool log = JournalModeAt(file) == JournalMode::kLog;
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(
      connection, log ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE", -1,
      &statement, nullptr);
  if (result == SQLITE_OK) result = sqlite3_step(statement);
  const unsigned char* mode = result == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
  // The log is a gain for readers, not a need: a file that cannot enter it stays usable. On a
  // shared file system the log would be unsafe: a file that another connection keeps in it
  // is refused.
  int status = ZY_LD_OK;
  if (!log && result != SQLITE_ROW) {
    status = StatusOf(result);
  } else if (!log &&
             (mode == nullptr || std::strcmp(reinterpret_cast<const char*>(mode), "delete") != 0)) {
    status = ZY_LD_LOCKED;
  }
  sqlite3_finalize(statement);
  sqlite3_exec(connection, log ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
               nullptr, nullptr, nullptr);
  return status;
}

// Writes the schema into the empty draft and syncs it.
int WriteSchema(const std::string& draft) {
  sqlite3* connection = nullptr;
  int result = sqlite3_open_v2(draft.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result == SQLITE_OK) result = sqlite3_exec(connection, kSchema, nullptr, nullptr, nullptr);
  if (sqlite3_close(connection) != SQLITE_OK && result == SQLITE_OK) result = SQLITE_ERROR;
  if (result == SQLITE_OK && !SyncFile(draft)) result = SQLITE_IOERR;
  return StatusOf(result);
}

// A draft copy made by VACUUM INTO comes in the rollback journal: it gets the journal of the
// place it goes to, and is synced.
int FinishCopy(const std::string& draft, const std::string& file) {
  sqlite3* connection = nullptr;
  int status = sqlite3_open_v2(draft.c_str(), &connection,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
                   ? SetJournalFor(connection, file)
                   : ZY_LD_ERROR;
  if (sqlite3_close(connection) != SQLITE_OK) status = ZY_LD_ERROR;
  if (status == ZY_LD_OK && !SyncFile(draft)) status = ZY_LD_ERROR;
  return status;
}

// True when this process may write the file and the side files of its journal: made in the
// folder, or a log's, there already and writable.
bool MayWrite(const std::string& file) {
  if (access(file.c_str(), W_OK) != 0) return false;
  if (access(FolderOf(file).c_str(), W_OK) == 0) return true;
  return JournalModeAt(file) == JournalMode::kLog && access(WalFile(file).c_str(), W_OK) == 0 &&
         access(ShmFile(file).c_str(), W_OK) == 0 && access(LockFile(file).c_str(), W_OK) == 0;
}

// True when the log beside the file holds frames (commits, perhaps not yet in the file).
bool LogHoldsFrames(const std::string& file) {
  struct stat info;
  return stat(WalFile(file).c_str(), &info) == 0 && info.st_size > 0;
}

}  // namespace

// One use of a prepared statement: binds texts, steps, and resets it when it goes, which ends
// the read it made (so the next statement sees the latest commit of any process). A step that
// fails may have ended the caller's transaction; while that one is lost, no statement runs.
class Database::Use {
 public:
  Use(Database& database, StatementId id)
      : database_(database), statement_(database.statements_[id]), id_(id) {}
  ~Use() { sqlite3_reset(statement_); }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  // The text stays the caller's: it must outlive the step.
  Use& Bind(int index, const char* text) {
    if (result_ == SQLITE_OK && text != nullptr) {
      result_ = sqlite3_bind_text(statement_, index, text, -1, SQLITE_STATIC);
    }
    return *this;
  }
  int Step() {
    if (database_.transactionLost_) return SQLITE_ERROR;
    if (result_ != SQLITE_OK) return result_;
    if (zybase_note_statement != nullptr) zybase_note_statement(sqlite3_sql(statement_));
    // Counted before the step: a write that fails half-way may still have changed something.
    if (database_.MayChange(id_)) database_.NoteChange();
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) database_.NoteAutocommit();
    return result;
  }
  const char* Text(int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  }
  int Bytes(int column) { return sqlite3_column_bytes(statement_, column); }
  int Integer(int column) { return sqlite3_column_int(statement_, column); }
  std::int64_t Integer64(int column) { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  // Steps every row, handing its first column to each; a text SQLite cannot deliver (out of
  // memory) ends the listing with ZY_LD_ERROR.
  int EachText(const std::function<void(const char*)>& each) {
    int result;
    while ((result = Step()) == SQLITE_ROW) {
      const char* text = Text(0);
      if (text == nullptr) return ZY_LD_ERROR;
      each(text);
    }
    return StatusOf(result);
  }

 private:
  Database& database_;
  sqlite3_stmt* statement_;
  StatementId id_;
  int result_ = SQLITE_OK;
};

// A savepoint: the writes made while it stands land together on Finish(ZY_LD_OK), or not at
// all. Outside the caller's transaction it is a transaction of its own.
class Database::Scope {
 public:
  explicit Scope(Database& database) : database_(database) { status_ = database_.Run(kSavepoint); }
  ~Scope() { Finish(ZY_LD_ERROR); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  int status() const { return status_; }
  // Releases the savepoint when status is ZY_LD_OK, else rolls back to it; returns status, or
  // the failure of the release.
  int Finish(int status) {
    if (finished_ || status_ != ZY_LD_OK) return status_ != ZY_LD_OK ? status_ : status;
    finished_ = true;
    if (status == ZY_LD_OK) {
      status = database_.Run(kRelease);
      if (status == ZY_LD_OK) return status;
    }
    database_.Run(kRollbackTo);
    database_.Run(kRelease);
    database_.NoteAutocommit();
    return status;
  }

 private:
  Database& database_;
  int status_;
  bool finished_ = false;
};

namespace {

// The last value handed out as a change counter by any connection of the process.
std::atomic<std::uint64_t> lastChange{0};

std::uint64_t NextChange() { return ++lastChange; }

}  // namespace

Database::Database(sqlite3* connection, std::string file, bool writable, bool frozen)
    : connection_(connection),
      file_(std::move(file)),
      writable_(writable),
      frozen_(frozen),
      changes_(NextChange()) {}

Database::~Database() {
  if (inTransaction_ || snapshot_) Run(kRollback);
  SetTransaction(false, false);
  SetSnapshot(false);
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(connection_);
}

// The file name as an SQLite URI asking for an immutable file: every byte but the unreserved
// ones escaped, so that no character of the name can add a parameter.
static std::string ImmutableUri(const std::string& file) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file) {
    bool unreserved = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (unreserved || (c != '\0' && std::strchr("/._-~", c) != nullptr)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri + "?immutable=1";
}

std::unique_ptr<Database> Database::Connect(const std::string& file, bool frozen, int* status) {
  bool writable = !frozen && MayWrite(file);
  int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX |
              (frozen ? SQLITE_OPEN_URI : 0);
  sqlite3* connection = nullptr;
  std::string name = frozen ? ImmutableUri(file) : file;
  int result = sqlite3_open_v2(name.c_str(), &connection, flags, nullptr);
  if (result != SQLITE_OK) {
    sqlite3_close_v2(connection);
    *status = ZY_LD_ERROR;
    return nullptr;
  }
  sqlite3_busy_timeout(connection, 5000);
  return std::unique_ptr<Database>(new Database(connection, file, writable, frozen));
}

// True when the file is a database of this store.
static bool IsOurs(sqlite3* connection) {
  sqlite3_stmt* id = nullptr;
  bool ours =
      sqlite3_prepare_v2(connection, "PRAGMA application_id", -1, &id, nullptr) == SQLITE_OK &&
      sqlite3_step(id) == SQLITE_ROW && sqlite3_column_int(id, 0) == kApplicationId;
  sqlite3_finalize(id);
  return ours;
}

// True when the last failure was that a reader could not set up the log's shared-memory index.
static bool CannotShareTheLog(sqlite3* connection) {
  int result = sqlite3_extended_errcode(connection);
  return result == SQLITE_READONLY_DIRECTORY || result == SQLITE_READONLY_CANTINIT ||
         (result & 0xff) == SQLITE_CANTOPEN;
}

std::unique_ptr<Database> Database::Open(const std::string& file, int* status) {
  std::unique_ptr<Database> database = Connect(file, false, status);
  if (!database) return nullptr;
  bool ours = IsOurs(database->connection_);
  if (!ours && !database->writable_ && CannotShareTheLog(database->connection_) &&
      !FileExists(ShmFile(file))) {
    // The shared-memory index of the log cannot be made beside the file, and no writer is at
    // work (a writer would have made it). Without frames in the log the file as it stands is
    // the whole database; frames cannot be read without the index, and reading past them
    // would show values that later commits replaced.
    if (LogHoldsFrames(file)) {
      *status = ZY_LD_NOT_WRITABLE;
      return nullptr;
    }
    database = Connect(file, true, status);
    if (!database) return nullptr;
    ours = IsOurs(database->connection_);
  }
  if (!ours) {
    *status = ZY_LD_ERROR;
    return nullptr;
  }
  if (database->writable_) {
    *status = SetJournalFor(database->connection_, file);
    if (*status != ZY_LD_OK) return nullptr;
  }
  *status = database->Prepare();
  if (*status == ZY_LD_OK) *status = database->Probe();
  return *status == ZY_LD_OK ? std::move(database) : nullptr;
}

std::unique_ptr<Database> Database::Create(const std::string& file, int* status) {
  std::string draft = MakeDraft(file);
  if (draft.empty()) {
    *status = ZY_LD_ERROR;
    return nullptr;
  }
  *status = WriteSchema(draft);
  if (*status != ZY_LD_OK) {
    DropDraft(draft);
    return nullptr;
  }
  *status = PlaceDraft(draft, file);
  return *status == ZY_LD_OK ? Open(file, status) : nullptr;
}

int Database::CreateFilled(const std::string& file, const std::vector<ObjectRecord>& records) {
  const std::string draft = MakeDraft(file);
  if (draft.empty()) return ZY_LD_ERROR;
  int status = WriteSchema(draft);
  if (status == ZY_LD_OK) {
    std::unique_ptr<Database> filling = Open(draft, &status);
    if (filling) status = filling->WriteObjects(records);
  }  // closed here, its log folded into the draft
  if (status == ZY_LD_OK) status = FinishCopy(draft, file);
  if (status != ZY_LD_OK) {
    DropDraft(draft);
    return status;
  }
  return PlaceDraft(draft, file);
}

int Database::Prepare() {
  static_assert(sizeof(kStatements) / sizeof(kStatements[0]) == kStatementCount,
                "one text per statement");
  // Sorts (a whole object's listing) stay in memory, needing no temporary files; set before
  // the trigger, which a change of the setting would drop.
  if (sqlite3_exec(connection_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(connection_, kObjectWithItsFirstSlot, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return ZY_LD_ERROR;
  }
  for (int i = 0; i < kStatementCount; ++i) {
    int result = sqlite3_prepare_v3(connection_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT,
                                    &statements_[i], nullptr);
    if (result != SQLITE_OK) return ZY_LD_ERROR;
  }
  return ZY_LD_OK;
}

int Database::Probe() {
  Use use(*this, kProbe);
  return use.Step() == SQLITE_ROW ? ZY_LD_OK : ZY_LD_ERROR;
}

int Database::Run(StatementId id) {
  Use use(*this, id);
  return StatusOf(use.Step());
}

bool Database::MayChange(StatementId id) const {
  switch (id) {
    // Transaction control and the checkpoint change nothing that a read sees; a rollback
    // undoes writes that a counter read after them has seen.
    case kBegin:
    case kBeginRead:
    case kCommit:
    case kSavepoint:
    case kRelease:
    case kCheckpoint: return false;
    case kRollback:
    case kRollbackTo: return true;
    default: return sqlite3_stmt_readonly(statements_[id]) == 0;
  }
}

void Database::NoteChange() { changes_ = NextChange(); }

int Database::ChangeCounter(std::uint64_t* counter) {
  Use use(*this, kDataVersion);
  const int result = use.Step();
  if (result != SQLITE_ROW) return StatusOf(result);
  const std::int64_t dataVersion = use.Integer64(0);
  if (dataVersion != dataVersion_) {
    dataVersion_ = dataVersion;
    NoteChange();
  }
  *counter = changes_;
  return ZY_LD_OK;
}

void Database::NoteAutocommit() {
  // SQLite ends a transaction by itself after some failures (a full disk, an I/O error); the
  // caller still thinks it runs, and its next writes would each commit on their own: it stays
  // lost until the caller rolls it back.
  if (!sqlite3_get_autocommit(connection_)) return;
  if (inTransaction_) SetTransaction(false, true);
  SetSnapshot(false);
}

void Database::SetTransaction(bool running, bool lost) {
  const bool was = inTransaction_ || transactionLost_;
  inTransaction_ = running;
  transactionLost_ = lost;
  if (running || lost) {
    if (!was) HoldStore();
  } else if (was) {
    ReleaseStore();
  }
}

void Database::SetSnapshot(bool held) {
  if (held == snapshot_) return;
  snapshot_ = held;
  if (held) {
    HoldStore();
  } else {
    readDepth_ = 0;
    ReleaseStore();
  }
}

int Database::Change(StatementId id, const char* a, const char* b, const char* c, int* changed) {
  Use use(*this, id);
  use.Bind(1, a).Bind(2, b).Bind(3, c);
  int result = use.Step();
  if (changed != nullptr) *changed = result == SQLITE_DONE ? sqlite3_changes(connection_) : 0;
  return StatusOf(result);
}

int Database::ReadSlot(const char* obj, const char* slot, TextSink& sink) {
  return Read(kReadSlot, obj, slot, sink);
}

int Database::ReadSlotOnly(const char* obj, const char* slot, TextSink& sink) {
  return Read(kReadSlotOnly, obj, slot, sink);
}

int Database::Read(StatementId id, const char* obj, const char* slot, TextSink& sink) {
  const bool tellsWhy = id == kReadSlot;
  Use use(*this, id);
  use.Bind(1, obj).Bind(2, slot);
  int result = use.Step();
  if (result == SQLITE_DONE) return tellsWhy ? ZY_LD_NO_OBJECT : ZY_LD_NO_SLOT;
  if (result != SQLITE_ROW) return StatusOf(result);
  if (use.IsNull(0)) return ZY_LD_NO_SLOT;
  const char* text = use.Text(0);
  int length = use.Bytes(0);
  // An empty value is none; one that is not text (another program wrote it) passed the
  // statement's test.
  if (length == 0) return tellsWhy ? MissingSlotStatus(obj) : ZY_LD_NO_SLOT;
  if (text == nullptr) return ZY_LD_ERROR;  // out of memory
  return sink.Take(text, length);
}

int Database::ObjectExists(const char* obj) {
  Use use(*this, kObjectExists);
  use.Bind(1, obj);
  int result = use.Step();
  if (result == SQLITE_ROW) return ZY_LD_OK;
  return result == SQLITE_DONE ? ZY_LD_NO_OBJECT : StatusOf(result);
}

int Database::SlotExists(const char* obj, const char* slot) {
  Use use(*this, kSlotExists);
  use.Bind(1, obj).Bind(2, slot);
  int result = use.Step();
  if (result == SQLITE_ROW) return ZY_LD_OK;
  return result == SQLITE_DONE ? ZY_LD_NO_SLOT : StatusOf(result);
}

// The listings: each row's texts to each; a text SQLite cannot deliver (out of memory) ends
// the listing with ZY_LD_ERROR.
int Database::ListObjects(const std::function<void(const char*)>& each) {
  Use use(*this, kListObjects);
  return use.EachText(each);
}

int Database::ListSlotNames(const char* obj, const std::function<void(const char*)>& each) {
  Use use(*this, kListSlotNames);
  use.Bind(1, obj);
  return use.EachText(each);
}

int Database::FirstSlotName(const char* obj, std::string& name) {
  name.clear();
  Use use(*this, kFirstSlotName);
  use.Bind(1, obj);
  const int result = use.Step();
  if (result == SQLITE_DONE) return ZY_LD_NO_OBJECT;
  if (result != SQLITE_ROW) return StatusOf(result);
  if (use.IsNull(0)) return ZY_LD_NO_SLOT;
  const char* text = use.Text(0);
  if (text == nullptr) return ZY_LD_ERROR;  // out of memory
  name = text;                              // as the listing hands it over
  return ZY_LD_OK;
}

int Database::ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                                   const std::function<void(const char*)>& each) {
  Use use(*this, kListSlotRange);
  use.Bind(1, obj).Bind(2, first).Bind(3, end);
  return use.EachText(each);
}

int Database::ListSlots(const char* obj,
                        const std::function<void(const char*, const char*)>& each) {
  Use use(*this, kListSlots);
  use.Bind(1, obj);
  int result;
  while ((result = use.Step()) == SQLITE_ROW) {
    const char* name = use.Text(0);
    const char* value = use.Text(1);
    if (name == nullptr || value == nullptr) return ZY_LD_ERROR;
    each(name, value);
  }
  return StatusOf(result);
}

int Database::SetSlot(const char* obj, const char* slot, const char* text) {
  return Change(kPutSlot, obj, slot, text, nullptr);
}

int Database::PutUnless(StatementId id, const char* obj, const char* slot, const char* text,
                        const char* blocker, int* put) {
  Use use(*this, id);
  use.Bind(1, obj).Bind(2, slot).Bind(3, text).Bind(4, blocker);
  const int result = use.Step();
  *put = result == SQLITE_DONE && sqlite3_changes(connection_) > 0 ? 1 : 0;
  return StatusOf(result);
}

int Database::SetSlotUnless(const char* obj, const char* slot, const char* text,
                            const char* blocker, int* put) {
  if (sqlite3_get_autocommit(connection_) != 0) {
    return PutUnless(kPutSlotUnless, obj, slot, text, blocker, put);
  }
  int status = PutUnless(kRewriteSlotUnless, obj, slot, text, blocker, put);
  if (status == ZY_LD_OK && *put == 0)
    status = PutUnless(kAddSlotUnless, obj, slot, text, blocker, put);
  return status;
}

int Database::AppendSlot(const char* obj, const char* slot, const char* text) {
  return Change(kAppendSlot, obj, slot, text, nullptr);
}

int Database::AddSlot(const char* obj, const char* slot) {
  return Change(kInsertSlot, obj, slot, "", nullptr);
}

int Database::DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted) {
  return Change(kDeleteSlot, obj, slot, nullptr, deleted);
}

int Database::CreateObject(const char* obj, const char* parents) {
  if (parents[0] == '\0') return Change(kInsertObject, obj, nullptr, nullptr, nullptr);
  Scope scope(*this);
  int changed = 0;
  int status = scope.status();
  if (status == ZY_LD_OK) status = Change(kInsertObject, obj, nullptr, nullptr, &changed);
  if (status == ZY_LD_OK && changed) {
    status = Change(kInsertSlot, obj, "type", parents, nullptr);
  }
  return scope.Finish(status);
}

int Database::DeleteObject(const char* obj) {
  Scope scope(*this);
  int changed = 0;
  int status = scope.status();
  if (status == ZY_LD_OK) status = Change(kDeleteObject, obj, nullptr, nullptr, &changed);
  if (status == ZY_LD_OK && !changed) status = ZY_LD_NO_OBJECT;
  if (status == ZY_LD_OK) status = Change(kDeleteSlots, obj, nullptr, nullptr, nullptr);
  return scope.Finish(status);
}

int Database::WriteObjectIn(const ObjectRecord& record) {
  const char* obj = record.name.c_str();
  int status = Change(kInsertObject, obj, nullptr, nullptr, nullptr);
  if (status == ZY_LD_OK) status = Change(kDeleteSlots, obj, nullptr, nullptr, nullptr);
  for (const auto& slot : record.slots) {
    if (status != ZY_LD_OK) break;
    // A name given twice keeps its first place and takes the later text.
    status = Change(kPutSlot, obj, slot.first.c_str(), slot.second.c_str(), nullptr);
  }
  return status;
}

int Database::WriteObjects(const std::vector<ObjectRecord>& records) {
  Scope scope(*this);
  int status = scope.status();
  for (const ObjectRecord& record : records) {
    if (status != ZY_LD_OK) break;
    status = WriteObjectIn(record);
  }
  return scope.Finish(status);
}

int Database::RewriteSlots(const char* obj, const char* gone, const SeriesNames& series,
                           const std::vector<std::pair<std::string, std::string>>& texts) {
  bool done = false;
  int status = RewriteAsOnePut(obj, gone, series, texts, &done);
  if (status != ZY_LD_OK || done) return status;
  Scope scope(*this);
  status = scope.status();
  if (status == ZY_LD_OK) status = RewriteSteps(obj, gone, series, texts);
  return scope.Finish(status);
}

int Database::Begin() {
  if (InTransaction()) return ZY_LD_IN_TRANSACTION;
  if (snapshot_) return ZY_LD_ERROR;
  int status = Run(kBegin);
  SetTransaction(status == ZY_LD_OK, false);
  return status;
}

int Database::Commit() {
  if (!inTransaction_) return ZY_LD_ERROR;
  int status = Run(kCommit);
  if (status == ZY_LD_OK) SetTransaction(false, false);
  NoteAutocommit();
  return status;
}

int Database::Rollback() {
  if (transactionLost_) {
    SetTransaction(false, false);  // the engine rolled it back already
    return ZY_LD_OK;
  }
  if (!inTransaction_) return ZY_LD_ERROR;
  int status = Run(kRollback);
  SetTransaction(false, false);
  return status;
}

int Database::BeginRead() {
  if (readDepth_ == 0 && !inTransaction_) {
    int status = Run(kBeginRead);
    if (status != ZY_LD_OK) return status;
    SetSnapshot(true);
  }
  ++readDepth_;
  return ZY_LD_OK;
}

int Database::EndRead() {
  if (readDepth_ == 0) return ZY_LD_ERROR;
  if (--readDepth_ > 0 || !snapshot_) return ZY_LD_OK;
  SetSnapshot(false);
  return Run(kCommit);
}

void Database::Settle() {
  if (InTransaction()) Rollback();
  readDepth_ = 0;
  if (snapshot_) {
    SetSnapshot(false);
    Run(kCommit);
  }
}

int Database::Save() {
  if (!writable_) return ZY_LD_OK;
  int status;
  {
    Use use(*this, kCheckpoint);
    int result = use.Step();
    status = StatusOf(result);
    // A reader in another process can keep the log from being emptied; syncing the log then
    // makes the same promise.
    if (result == SQLITE_ROW && use.Integer(0) != 0 && !SyncFile(WalFile(file_))) {
      status = ZY_LD_ERROR;
    }
  }
  return status;
}

int Database::CopyTo(const std::string& file) {
  std::string draft = MakeDraft(file);
  if (draft.empty()) return ZY_LD_ERROR;
  int status = Change(kCopyTo, draft.c_str(), nullptr, nullptr, nullptr);
  if (status == ZY_LD_OK) status = FinishCopy(draft, file);
  if (status != ZY_LD_OK) {
    DropDraft(draft);
    return status;
  }
  return PlaceDraft(draft, file);
}

// True when the integrity check statement gives the one row "ok".
static bool PassesIntegrityCheck(sqlite3_stmt* check) {
  if (sqlite3_step(check) != SQLITE_ROW) return false;
  const unsigned char* text = sqlite3_column_text(check, 0);
  if (text == nullptr || std::strcmp(reinterpret_cast<const char*>(text), "ok") != 0) return false;
  return sqlite3_step(check) == SQLITE_DONE;
}

int Database::CheckIntegrity(std::vector<CheckFinding>& findings) {
  Use use(*this, kIntegrity);
  findings.push_back({ZY_LD_CHECK_RAN, "integrity", -1, "", "",
                      "the storage engine's integrity check of the whole file"});
  if (PassesIntegrityCheck(statements_[kIntegrity])) return ZY_LD_OK;
  findings.push_back({ZY_LD_CHECK_PROBLEM, "integrity", -1, "", "",
                      "the file is damaged: the storage engine's integrity check failed"});
  return ZY_LD_ERROR;
}

bool FileIsSound(const std::string& file) {
  sqlite3* connection = nullptr;
  sqlite3_stmt* check = nullptr;
  bool sound = sqlite3_open_v2(file.c_str(), &connection,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(connection, kIntegrityCheck, -1, &check, nullptr) == SQLITE_OK &&
               PassesIntegrityCheck(check);
  sqlite3_finalize(check);
  sqlite3_close_v2(connection);
  return sound;
}

int Database::FormatVersion(int* version) {
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v2(connection_, "PRAGMA user_version", -1, &statement, nullptr);
  if (result == SQLITE_OK) result = sqlite3_step(statement);
  if (result == SQLITE_ROW) *version = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  return result == SQLITE_ROW ? ZY_LD_OK : StatusOf(result);
}

const char* EngineVersion() { return sqlite3_libversion(); }

}  // namespace sqlite
}  // namespace zystore
