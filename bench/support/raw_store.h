// Raw SQLite beside the library: the twin of a benchmark does the same logical work with
// prepared statements kept, in WAL mode with synchronous=NORMAL, as the store runs.
#ifndef ZYBASE_BENCH_SUPPORT_RAW_STORE_H
#define ZYBASE_BENCH_SUPPORT_RAW_STORE_H

#include <sqlite3.h>

#include <string>

namespace zybench {

// The store's own table of slots, or a plain table of two keys and a value.
enum class RawSchema { kStoreSlots, kTwoKeys };

class RawStore {
 public:
  RawStore(const std::string& file, RawSchema schema) : file_(file), schema_(schema) {
    Open();
    // IF NOT EXISTS keeps the table and rows of a file that already has them. WITHOUT ROWID stores
    // each row in the primary-key tree itself, so a lookup by both keys needs one search.
    sqlite3_exec(
        db_,
        schema_ == RawSchema::kStoreSlots
            ? "CREATE TABLE IF NOT EXISTS slots(object TEXT NOT NULL, name TEXT NOT NULL,"
              " value TEXT NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(object, name))"
              " WITHOUT ROWID; CREATE INDEX IF NOT EXISTS slots_order ON slots(object, seq);"
            : "CREATE TABLE IF NOT EXISTS slots(object TEXT NOT NULL, name TEXT NOT NULL,"
              " value TEXT NOT NULL, PRIMARY KEY(object, name)) WITHOUT ROWID;",
        nullptr, nullptr, nullptr);
    // Comes after the table is created, because SQLite resolves table and column names while
    // preparing.
    Prepare();
  }
  ~RawStore() { Close(); }

  void Open() {
    sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Sorts in memory, as the store's connections make them.
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 " PRAGMA temp_store = MEMORY;",
                 nullptr, nullptr, nullptr);
  }
  void Prepare() {
    sqlite3_prepare_v2(db_,
                       schema_ == RawSchema::kStoreSlots
                           ? "INSERT INTO slots(object, name, value, seq) VALUES(?1, ?2, ?3,"
                             " (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = ?1))"
                             " ON CONFLICT(object, name) DO UPDATE SET value = excluded.value"
                           : "INSERT INTO slots(object, name, value) VALUES(?1, ?2, ?3)"
                             " ON CONFLICT(object, name) DO UPDATE SET value = excluded.value",
                       -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT value FROM slots WHERE object = ?1 AND name = ?2", -1, &get_,
                       nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM slots WHERE object = ?1 AND name = ?2", -1, &delete_,
                       nullptr);
    // The store's objects table, on a file the store made (the two-key table has none).
    sqlite3_prepare_v2(db_, "INSERT INTO objects(name) VALUES(?1) ON CONFLICT(name) DO NOTHING", -1,
                       &putObject_, nullptr);
    sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &beginWrite_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
  }
  void Close() {
    for (sqlite3_stmt* statement :
         {put_, get_, delete_, putObject_, begin_, beginWrite_, commit_, list_}) {
      sqlite3_finalize(statement);
    }
    put_ = get_ = delete_ = putObject_ = begin_ = beginWrite_ = commit_ = list_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }
  // A read / write transaction and its commit, through statements prepared once.
  void BeginRead() { Step(begin_); }
  void BeginWrite() { Step(beginWrite_); }
  void Commit() { Step(commit_); }

  bool Put(const char* object, const char* slot, const char* value, int length = -1) {
    sqlite3_bind_text(put_, 1, object, -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, slot, -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 3, value, length, SQLITE_STATIC);
    bool done = sqlite3_step(put_) == SQLITE_DONE;
    sqlite3_reset(put_);
    return done;
  }
  // The object's row, as the store makes it for a new object.
  bool PutObject(const char* object) {
    sqlite3_bind_text(putObject_, 1, object, -1, SQLITE_STATIC);
    bool done = sqlite3_step(putObject_) == SQLITE_DONE;
    sqlite3_reset(putObject_);
    return done;
  }
  bool Delete(const char* object, const char* slot) {
    sqlite3_bind_text(delete_, 1, object, -1, SQLITE_STATIC);
    sqlite3_bind_text(delete_, 2, slot, -1, SQLITE_STATIC);
    bool done = sqlite3_step(delete_) == SQLITE_DONE;
    sqlite3_reset(delete_);
    return done;
  }
  // Hands every slot of object, name and value, to each in the order of their making.
  template <typename Each>
  bool ListSlots(const char* object, Each each) {
    if (list_ == nullptr) {
      sqlite3_prepare_v2(db_, "SELECT name, value FROM slots WHERE object = ?1 ORDER BY +seq, name",
                         -1, &list_, nullptr);
    }
    sqlite3_bind_text(list_, 1, object, -1, SQLITE_STATIC);
    int result;
    while ((result = sqlite3_step(list_)) == SQLITE_ROW) {
      each(reinterpret_cast<const char*>(sqlite3_column_text(list_, 0)),
           reinterpret_cast<const char*>(sqlite3_column_text(list_, 1)));
    }
    sqlite3_reset(list_);
    return result == SQLITE_DONE;
  }
  // The value into out; false when absent.
  bool Get(const char* object, const char* slot, std::string& out) {
    sqlite3_bind_text(get_, 1, object, -1, SQLITE_STATIC);
    sqlite3_bind_text(get_, 2, slot, -1, SQLITE_STATIC);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    if (found) {
      out.assign(reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)),
                 static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    return found;
  }

 private:
  std::string file_;
  RawSchema schema_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* putObject_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* beginWrite_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* list_ = nullptr;  // prepared at the first listing

  static void Step(sqlite3_stmt* statement) {
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }
};

}  // namespace zybench

#endif
