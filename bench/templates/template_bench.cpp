// A cost-API template built from raw entries, and read back: every entry a field of the sixteen
// raw lines with a pick list of four picks (one with a second-level list of two names) and two
// note lines. Sizes 50 to 5,000 entries show how the work per entry grows.
//
// Each figure stands beside its raw twin, raw SQLite doing the same rows and commits on the
// store's own file with prepared statements kept:
//   TemplateBuild <-> RawTemplateBuild: the template's object row in a commit of its own (the
//     constructor makes it), then the build's one transaction: the "Title" field; per entry the
//     pick list's object row, the second-level list's row, the four pick rows, the note list's
//     row and the field's row; the object rows of the second-level and note list objects at the
//     first entry; and the three fixed fields. Before it is timed, the rows that two rounds of
//     the twin leave are compared with those of two rounds of the library, object ids and slot
//     order included.
//   TemplateRead <-> RawTemplateRead: every attribute of every field, through GetSlotAttribute
//     / by reading each field's row once and looking its pairs up.
// Each round writes different values (the round number is in them), so both sides write pages.
// Both builds report the SQL statements they step per entry (statements_per_item): the
// library's as its file engine tells them, the twin's as it makes them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/raw_store.h"
#include "bench/support/scratch_folder.h"
#include "bench/support/template_rows.h"
#include "zybase.h"

namespace {

using zybench::Field;
using zybench::kAttributes;
using zybench::RawInput;
using zybench::Template;

const unsigned long kUser = 10001;

std::uint64_t libraryStatements = 0;

void DropMessage(const char*, void*) {}

// A scratch database made by the store; the store started and ended with it.
class Scratch {
 public:
  Scratch() : db_(folder_.file("forms")) {
    _zy_ld_3();
    // Every entry looks for the cross-reference database and reports its absence.
    zy_set_message_sink(DropMessage, nullptr);
    _zy_ld_22(db_.c_str());
    _zy_ld_34(db_.c_str());
  }
  ~Scratch() {
    zy_set_message_sink(nullptr, nullptr);
    _zy_ld_4();
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& db() const { return db_; }
  std::string file() const { return db_ + ".obx"; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
};

// One round of the library: the template made, then built from the raw entries.
bool LibraryBuild(const std::string& db, int round, RawInput& raw) {
  CzyTemplateObject form(kUser, db.c_str(), Template(round).c_str(), 8000, 1, 1, 0);
  return form.CreateInfoFromRaw(raw.names, raw.entries) != 0;
}

// The statements per entry of the timed loop, as the counter "statements_per_item".
void ReportStatements(benchmark::State& state, std::uint64_t statements, int n) {
  state.counters["statements_per_item"] =
      benchmark::Counter(static_cast<double>(statements) / n, benchmark::Counter::kAvgIterations);
}

// ---- the raw side ----

// The twin's rows, each call one statement, counted.
class CountedRows {
 public:
  explicit CountedRows(zybench::RawStore& raw) : raw_(raw) {}
  void PutObject(const char* object) {
    raw_.PutObject(object);
    ++statements_;
  }
  void Put(const char* object, const char* slot, const char* value) {
    raw_.Put(object, slot, value);
    ++statements_;
  }
  void BeginWrite() {
    raw_.BeginWrite();
    ++statements_;
  }
  void Commit() {
    raw_.Commit();
    ++statements_;
  }
  std::uint64_t statements() const { return statements_; }

 private:
  zybench::RawStore& raw_;
  std::uint64_t statements_ = 0;
};

// The rows of a build, written in one transaction of the file's; the statements it took.
std::uint64_t RawBuild(zybench::RawStore& raw, int n, int round) {
  CountedRows rows(raw);
  zybench::WriteBuildRows(rows, n, round, [](int) {});
  return rows.statements();
}

// Every object and slot row of the file, in id and in object and slot order.
std::string Rows(const std::string& file) {
  sqlite3* db = nullptr;
  std::string rows;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (const char* sql : {"SELECT id, name FROM objects ORDER BY id",
                          "SELECT object, seq, name, value FROM slots ORDER BY object, seq"}) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        rows += text != nullptr ? reinterpret_cast<const char*>(text) : "";
        rows += '\t';
      }
      rows += '\n';
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return rows;
}

// True when two rounds of the twin leave the rows that two rounds of the library leave.
bool TwinWritesTheLibrarysRows(int n) {
  std::string library;
  {
    Scratch scratch;
    for (int round = 1; round <= 2; ++round) {
      RawInput input(n, round);
      if (!LibraryBuild(scratch.db(), round, input)) return false;
    }
    library = Rows(scratch.file());
  }
  Scratch scratch;
  {
    zybench::RawStore raw(scratch.file(), zybench::RawSchema::kStoreSlots);
    for (int round = 1; round <= 2; ++round) RawBuild(raw, n, round);
  }
  return Rows(scratch.file()) == library;
}

// The value of attribute in a dictionary text, prefix and letter dropped.
std::string Lookup(const std::string& text, const std::string& attribute) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("#$!$#", start);
    if (end == std::string::npos) end = text.size();
    std::size_t split = text.find("#@!@#", start);
    if (split != std::string::npos && split < end &&
        text.compare(start, split - start, attribute) == 0) {
      return text.substr(split + 5 + 6, end - split - 11);
    }
    start = end + 5;
  }
  return std::string();
}

// ---- the benchmarks ----

void TemplateBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scratch scratch;
  int round = 0;
  const std::uint64_t before = libraryStatements;
  for (auto _ : state) {
    state.PauseTiming();
    RawInput raw(n, ++round);
    state.ResumeTiming();
    if (!LibraryBuild(scratch.db(), round, raw)) {
      state.SkipWithError("build failed");
      break;
    }
  }
  ReportStatements(state, libraryStatements - before, n);
  state.SetItemsProcessed(state.iterations() * n);
}

void RawTemplateBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!TwinWritesTheLibrarysRows(n)) {
    state.SkipWithError("the twin's rows differ from the library's");
    return;
  }
  Scratch scratch;
  zybench::RawStore raw(scratch.file(), zybench::RawSchema::kStoreSlots);
  int round = 0;
  std::uint64_t statements = 0;
  for (auto _ : state) statements += RawBuild(raw, n, ++round);
  ReportStatements(state, statements, n);
  state.SetItemsProcessed(state.iterations() * n);
}

void TemplateRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scratch scratch;
  RawInput input(n, 1);
  if (!LibraryBuild(scratch.db(), 1, input)) {
    state.SkipWithError("build failed");
    return;
  }
  CzyTemplateObject form(kUser, scratch.db().c_str(), Template(1).c_str(), 8000, 1, 0, 0);
  form.OpenFile();
  CzyString value;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      for (const char* attribute : kAttributes) {
        benchmark::DoNotOptimize(form.GetSlotAttribute(Field(i).c_str(), attribute, value));
      }
    }
  }
  form.CloseFile(0, 0);
  state.SetItemsProcessed(state.iterations() * n);
}

void RawTemplateRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scratch scratch;
  zybench::RawStore raw(scratch.file(), zybench::RawSchema::kStoreSlots);
  RawBuild(raw, n, 1);
  const std::string name = Template(1);
  std::string text;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      raw.Get(name.c_str(), Field(i).c_str(), text);
      for (const char* attribute : kAttributes) benchmark::DoNotOptimize(Lookup(text, attribute));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(50)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
}

}  // namespace

// The library's file engine calls this before it steps a statement.
extern "C" void zybase_note_statement(const char*) { ++libraryStatements; }

BENCHMARK(TemplateBuild)->Apply(Sizes);
BENCHMARK(RawTemplateBuild)->Apply(Sizes);
BENCHMARK(TemplateRead)->Apply(Sizes);
BENCHMARK(RawTemplateRead)->Apply(Sizes);
