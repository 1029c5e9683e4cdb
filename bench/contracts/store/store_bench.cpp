// Object store figures, each beside raw SQLite doing the same logical work on the same schema
// (the raw side opens a file that the store made, in WAL mode with synchronous=NORMAL, with its
// statements prepared once):
//   - a slot write and a slot read on an open database;
//   - a slot write on a closed database, opened and closed for the one call as the value
//     objects' call bracket does, and a read likewise (raw: the connection and its statements
//     kept, as the store keeps its own across closes);
//   - listing the 10,000 slot names of one object into a list.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const char kValue[] = "centrifugal pump, 12 stages";
const char kOther[] = "centrifugal pump, 14 stages";
const int kListLength = 10000;

void Resave(const std::string& db) {
  _zy_ld_34(db.c_str());
  _zy_ld_32(db.c_str());
}

// A database made by the store, open for update, with one object Pump; saved, so that both
// sides start from a file with an empty log.
std::string MakeStore(const zybench::ScratchFolder& folder, const char* name) {
  std::string db = folder.file(name);
  _zy_ld_3();
  _zy_ld_22(db.c_str());
  _zy_ld_13(db.c_str(), "Pump", "Price", kValue);
  Resave(db);
  return db;
}

// The same file worked on directly.
class Raw {
 public:
  explicit Raw(const std::string& db) : file_(db + ".obx") {
    _zy_ld_34(db.c_str());
    _zy_ld_4();  // the store keeps no connection beside the raw one
    Open();
  }
  ~Raw() { Close(); }

  void Open() {
    sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                 nullptr);
  }
  void Close() {
    sqlite3_finalize(update_);
    sqlite3_finalize(select_);
    sqlite3_finalize(names_);
    update_ = select_ = names_ = nullptr;
    sqlite3_close(db_);
  }
  void Prepare() {
    sqlite3_prepare_v2(db_, "UPDATE slots SET value = ?3 WHERE object = ?1 AND name = ?2", -1,
                       &update_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT value FROM slots WHERE object = ?1 AND name = ?2", -1, &select_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT name FROM slots WHERE object = ?1 ORDER BY seq", -1, &names_,
                       nullptr);
  }

  bool Write(const char* obj, const char* slot, const char* text) {
    sqlite3_bind_text(update_, 1, obj, -1, SQLITE_STATIC);
    sqlite3_bind_text(update_, 2, slot, -1, SQLITE_STATIC);
    sqlite3_bind_text(update_, 3, text, -1, SQLITE_STATIC);
    bool done = sqlite3_step(update_) == SQLITE_DONE && sqlite3_changes(db_) == 1;
    sqlite3_reset(update_);
    return done;
  }
  bool Read(const char* obj, const char* slot, char* buffer, int size) {
    sqlite3_bind_text(select_, 1, obj, -1, SQLITE_STATIC);
    sqlite3_bind_text(select_, 2, slot, -1, SQLITE_STATIC);
    bool found = sqlite3_step(select_) == SQLITE_ROW;
    if (found) {
      const unsigned char* text = sqlite3_column_text(select_, 0);
      int length = sqlite3_column_bytes(select_, 0);
      found = length < size;
      if (found) std::memcpy(buffer, text, length + 1);
    }
    sqlite3_reset(select_);
    return found;
  }
  CStrList* Names(const char* obj) {
    CStrList* list = new CStrList;
    sqlite3_bind_text(names_, 1, obj, -1, SQLITE_STATIC);
    while (sqlite3_step(names_) == SQLITE_ROW) {
      list->Append(reinterpret_cast<const char*>(sqlite3_column_text(names_, 0)));
    }
    sqlite3_reset(names_);
    return list;
  }

 private:
  std::string file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* names_ = nullptr;
};

void StoreWriteOpen(benchmark::State& state) {
  zybench::ScratchFolder folder;
  std::string db = MakeStore(folder, "plant");
  int i = 0;
  for (auto _ : state) {
    if (!_zy_ld_13(db.c_str(), "Pump", "Price", ++i % 2 ? kOther : kValue))
      state.SkipWithError("write");
  }
  _zy_ld_4();
}
BENCHMARK(StoreWriteOpen);

void RawWriteOpen(benchmark::State& state) {
  zybench::ScratchFolder folder;
  Raw raw(MakeStore(folder, "plant"));
  raw.Prepare();
  int i = 0;
  for (auto _ : state) {
    if (!raw.Write("Pump", "Price", ++i % 2 ? kOther : kValue)) state.SkipWithError("write");
  }
}
BENCHMARK(RawWriteOpen);

void StoreReadOpen(benchmark::State& state) {
  zybench::ScratchFolder folder;
  std::string db = MakeStore(folder, "plant");
  char buffer[6144];
  for (auto _ : state) {
    if (!_zy_ld_10(db.c_str(), "Pump", "Price", buffer, "")) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer);
  }
  _zy_ld_4();
}
BENCHMARK(StoreReadOpen);

void RawReadOpen(benchmark::State& state) {
  zybench::ScratchFolder folder;
  Raw raw(MakeStore(folder, "plant"));
  raw.Prepare();
  char buffer[6144];
  for (auto _ : state) {
    if (!raw.Read("Pump", "Price", buffer, sizeof buffer)) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(RawReadOpen);

void StoreWriteClosed(benchmark::State& state) {
  zybench::ScratchFolder folder;
  std::string db = MakeStore(folder, "plant");
  _zy_ld_34(db.c_str());
  int i = 0;
  for (auto _ : state) {
    bool done = _zy_ld_32(db.c_str()) &&
                _zy_ld_13(db.c_str(), "Pump", "Price", ++i % 2 ? kOther : kValue) &&
                _zy_ld_33(db.c_str());
    if (!done) state.SkipWithError("write");
  }
  _zy_ld_4();
}
BENCHMARK(StoreWriteClosed);

void StoreReadClosed(benchmark::State& state) {
  zybench::ScratchFolder folder;
  std::string db = MakeStore(folder, "plant");
  _zy_ld_34(db.c_str());
  char buffer[6144];
  for (auto _ : state) {
    bool done = _zy_ld_31(db.c_str()) && _zy_ld_10(db.c_str(), "Pump", "Price", buffer, "") &&
                _zy_ld_33(db.c_str());
    if (!done) state.SkipWithError("read");
  }
  _zy_ld_4();
}
BENCHMARK(StoreReadClosed);

// The twin of the closed-database figures: the store keeps its connection and statements
// across closes, and so does this one; what the figures add is the open and close themselves.
void RawWriteKeptConnection(benchmark::State& state) {
  zybench::ScratchFolder folder;
  Raw raw(MakeStore(folder, "plant"));
  raw.Prepare();
  int i = 0;
  for (auto _ : state) {
    if (!raw.Write("Pump", "Price", ++i % 2 ? kOther : kValue)) state.SkipWithError("write");
  }
}
BENCHMARK(RawWriteKeptConnection);

void RawReadKeptConnection(benchmark::State& state) {
  zybench::ScratchFolder folder;
  Raw raw(MakeStore(folder, "plant"));
  raw.Prepare();
  char buffer[6144];
  for (auto _ : state) {
    if (!raw.Read("Pump", "Price", buffer, sizeof buffer)) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(RawReadKeptConnection);

// A database whose object Pump has kListLength slots.
std::string MakeLongObject(const zybench::ScratchFolder& folder) {
  std::string db = MakeStore(folder, "long");
  zy_store_begin(db.c_str());
  for (int i = 1; i < kListLength; ++i) {
    _zy_ld_13(db.c_str(), "Pump", ("Slot " + std::to_string(i)).c_str(), kValue);
  }
  zy_store_commit(db.c_str());
  Resave(db);
  return db;
}

void StoreListSlots(benchmark::State& state) {
  zybench::ScratchFolder folder;
  std::string db = MakeLongObject(folder);
  for (auto _ : state) {
    CStrList* names = lo_load_list2(db.c_str(), "Pump");
    if (list2_length(names) != kListLength) state.SkipWithError("list");
    list2_delete(names);
  }
  _zy_ld_4();
}
BENCHMARK(StoreListSlots)->Unit(benchmark::kMicrosecond);

void RawListSlots(benchmark::State& state) {
  zybench::ScratchFolder folder;
  Raw raw(MakeLongObject(folder));
  raw.Prepare();
  for (auto _ : state) {
    CStrList* names = raw.Names("Pump");
    if (list2_length(names) != kListLength) state.SkipWithError("list");
    list2_delete(names);
  }
}
BENCHMARK(RawListSlots)->Unit(benchmark::kMicrosecond);

}  // namespace
