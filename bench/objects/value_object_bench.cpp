// Value object figures beside raw SQLite doing the same logical work on a table of the same
// shape (object, slot, value; WAL journal, synchronous NORMAL, prepared statements kept):
//   - a short text written and read back on an open database;
//   - the same on a closed database, which the call bracket opens and closes for each call
//     (raw: open, statement, close per call);
//   - a 150,000-character value written and read (the library splits it over 25 chunks);
//   - a read through a chain of 10 parents (raw: own lookup, then one parent lookup and one
//     value lookup per level).
#include <sqlite3.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const char kShortText[] = "centrifugal pump, 12 stages";
const int kLongLength = 150000;
const int kChainLength = 10;

using zybench::ScratchFolder;

// ---- raw SQLite ----

class RawStore {
 public:
  explicit RawStore(const std::string& file) : file_(file) {
    Open();
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS slots(object TEXT NOT NULL, name TEXT NOT NULL,"
                 " value TEXT NOT NULL, PRIMARY KEY(object, name)) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    Prepare();
  }
  ~RawStore() { Close(); }

  void Open() {
    sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                 nullptr);
  }
  void Prepare() {
    sqlite3_prepare_v2(db_,
                       "INSERT INTO slots(object, name, value) VALUES(?1, ?2, ?3)"
                       " ON CONFLICT(object, name) DO UPDATE SET value = excluded.value",
                       -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT value FROM slots WHERE object = ?1 AND name = ?2", -1, &get_,
                       nullptr);
  }
  void Close() {
    sqlite3_finalize(put_);
    sqlite3_finalize(get_);
    put_ = get_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
  }

  void Put(const char* object, const char* slot, const std::string& value) {
    sqlite3_bind_text(put_, 1, object, -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, slot, -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_step(put_);
    sqlite3_reset(put_);
  }
  // The value into out; false when absent.
  bool Get(const char* object, const char* slot, std::string& out) {
    sqlite3_bind_text(get_, 1, object, -1, SQLITE_STATIC);
    sqlite3_bind_text(get_, 2, slot, -1, SQLITE_STATIC);
    bool found = sqlite3_step(get_) == SQLITE_ROW;
    if (found) out.assign(reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)));
    sqlite3_reset(get_);
    return found;
  }

 private:
  std::string file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
};

// ---- library set-up ----

class Library {
 public:
  Library() : db_(folder_.file("plant")) { _zy_ld_3(); }
  ~Library() { _zy_ld_4(); }
  const std::string& db() const { return db_; }

 private:
  ScratchFolder folder_;
  std::string db_;
};

void ShortTextOpen(benchmark::State& state) {
  Library library;
  CzyGenericObject pump(kUser, library.db().c_str(), "Pump", 1, nullptr, 0);
  pump.OpenFile();
  char buffer[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    pump.SetValue("Price", kShortText, 0);
    pump.GetValue("Price", buffer);
    benchmark::DoNotOptimize(buffer[0]);
  }
  pump.CloseFile(1, 0);
}
BENCHMARK(ShortTextOpen);

void RawShortTextOpen(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"));
  const std::string text = kShortText;
  std::string out;
  for (auto _ : state) {
    raw.Put("Pump", "Price", text);
    raw.Get("Pump", "Price", out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RawShortTextOpen);

void ShortTextClosed(benchmark::State& state) {
  Library library;
  CzyGenericObject pump(kUser, library.db().c_str(), "Pump", 1, nullptr, 0);
  char buffer[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    pump.SetValue("Price", kShortText, 0);
    pump.GetValue("Price", buffer);
    benchmark::DoNotOptimize(buffer[0]);
  }
}
BENCHMARK(ShortTextClosed);

void RawShortTextClosed(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"));
  raw.Close();
  const std::string text = kShortText;
  std::string out;
  for (auto _ : state) {
    raw.Open();
    raw.Prepare();
    raw.Put("Pump", "Price", text);
    raw.Close();
    raw.Open();
    raw.Prepare();
    raw.Get("Pump", "Price", out);
    raw.Close();
    benchmark::DoNotOptimize(out.data());
  }
  raw.Open();
  raw.Prepare();
}
BENCHMARK(RawShortTextClosed);

void LongValue(benchmark::State& state) {
  Library library;
  CzyGenericObject pump(kUser, library.db().c_str(), "Pump", 1, nullptr, 0);
  pump.OpenFile();
  const std::string text(kLongLength, 'n');
  std::vector<char> buffer(CzyValueObject::kLongValueBufferSize);
  for (auto _ : state) {
    pump.SetValue("Notes", text.c_str(), 0);
    pump.GetValue("Notes", buffer.data());
    benchmark::DoNotOptimize(buffer[0]);
  }
  pump.CloseFile(1, 0);
  state.SetBytesProcessed(state.iterations() * kLongLength * 2);
}
BENCHMARK(LongValue);

void RawLongValue(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"));
  const std::string text(kLongLength, 'n');
  std::string out;
  for (auto _ : state) {
    raw.Put("Pump", "Notes", text);
    raw.Get("Pump", "Notes", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kLongLength * 2);
}
BENCHMARK(RawLongValue);

std::string ChainName(int level) { return "Level" + std::to_string(level); }

void InheritedThroughTenParents(benchmark::State& state) {
  Library library;
  {
    CzyGenericObject root(kUser, library.db().c_str(), ChainName(0).c_str(), 1, nullptr, 0);
    root.SetValue("Maker", "Acme", 0);
  }
  for (int level = 1; level <= kChainLength; ++level) {
    CzyGenericObject child(kUser, library.db().c_str(), ChainName(level).c_str(), 1,
                           ChainName(level - 1).c_str(), 0);
  }
  CzyGenericObject leaf(kUser, library.db().c_str(), ChainName(kChainLength).c_str(), 0, nullptr,
                        0);
  leaf.OpenFile();
  char buffer[CzyValueObject::kValueBufferSize];
  int inherited = 0;
  for (auto _ : state) {
    leaf.GetValueWithInheritance("Maker", buffer, &inherited);
    benchmark::DoNotOptimize(buffer[0]);
  }
  leaf.CloseFile(1, 0);
}
BENCHMARK(InheritedThroughTenParents);

void RawInheritedThroughTenParents(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"));
  raw.Put(ChainName(0).c_str(), "Maker", "Acme");
  for (int level = 1; level <= kChainLength; ++level) {
    raw.Put(ChainName(level).c_str(), "type", ChainName(level - 1));
  }
  const std::string leaf = ChainName(kChainLength);
  std::string object;
  std::string out;
  for (auto _ : state) {
    object = leaf;
    while (!raw.Get(object.c_str(), "Maker", out)) {
      std::string parent;
      if (!raw.Get(object.c_str(), "type", parent)) break;
      object = parent;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RawInheritedThroughTenParents);

}  // namespace
