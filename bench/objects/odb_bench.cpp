// CzyODB::GetObjects of 1,000, 100,000 and 1,000,000 objects beside its raw twin: SQLite stepping
// the same listing of the same file (the objects in creation order) into a list, with its
// statement prepared once, as the store keeps its own.
#include <sqlite3.h>

#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;

// A database of count objects, made by the store and closed again.
class Objects {
 public:
  explicit Objects(int count) : db_(folder_.file("plant")) {
    _zy_ld_3();
    _zy_ld_22(db_.c_str());
    zy_store_begin(db_.c_str());
    for (int i = 0; i < count; ++i) {
      _zy_ld_20(db_.c_str(), ("Equipment item " + std::to_string(i)).c_str(), "");
    }
    zy_store_commit(db_.c_str());
    _zy_ld_34(db_.c_str());
  }
  ~Objects() { _zy_ld_4(); }
  const std::string& db() const { return db_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
};

void GetObjects(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Objects objects(count);
  CzyODB handle(kUser, objects.db().c_str(), 0);
  handle.Open(1);
  for (auto _ : state) {
    CStrList names;
    if (!handle.GetObjects(names) || names.GetLength() != count) state.SkipWithError("list");
  }
}
BENCHMARK(GetObjects)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void RawObjectListing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Objects objects(count);
  sqlite3* db = nullptr;
  sqlite3_open_v2((objects.db() + ".obx").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM objects ORDER BY id", -1, &list, nullptr);
  for (auto _ : state) {
    CStrList names;
    while (sqlite3_step(list) == SQLITE_ROW) {
      names.Append(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    }
    sqlite3_reset(list);
    if (names.GetLength() != count) state.SkipWithError("list");
  }
  sqlite3_finalize(list);
  sqlite3_close(db);
}
BENCHMARK(RawObjectListing)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
