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
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/raw_store.h"
#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const char* const kAttributes[] = {"Length",      "Units",      "Unit ID",        "Slot Type",
                                   "Card Number", "Card Pos",   "Data Length",    "Min",
                                   "Max",         "Default",    "Req Ind",        "Row Num",
                                   "Old Number",  "New Number", "Scroll Pointer", "Notes Pointer"};

std::string Field(int i) { return "F" + std::to_string(i); }
std::string Template(int round) { return "Pump" + std::to_string(round); }

// The raw entry of field i in round: its values carry the round, so each round differs.
std::string RawEntry(int i, int round) {
  const std::string r = std::to_string(round);
  return "10\nFT\n2\n1\n" + std::to_string(i / 20) + "\n" + std::to_string(i % 20) + "\n8\n0\n" +
         r + "\n5\n1\n1\n1200\n1300\n" + std::to_string(i + 1) + "\n" + std::to_string(i + 1) +
         "\n__#NOTE#__Check round " + r + "\nsecond line";
}

// The raw input of n entries with their pick lists, owning the lists its data words point at.
class RawInput {
 public:
  RawInput(int n, int round) : picks_(n), values_(n), subs_(n) {
    names.Append("Title");
    entries.Append(("Pump " + std::to_string(round)).c_str());
    const std::string r = std::to_string(round);
    for (int i = 0; i < n; ++i) {
      auto index = static_cast<std::size_t>(i);
      subs_[index].Append("Carbon", static_cast<std::uint64_t>(1001 + i));
      subs_[index].Append("Stainless");
      picks_[index].Append("1_POS#Steel", Address(subs_[index]));
      picks_[index].Append("2_POS#Bronze");
      picks_[index].Append("3_POS#Cast iron");
      picks_[index].Append("__$BLANK_1");
      for (const char* value : {"ST", "BR", "CI", "0"}) values_[index].Append((value + r).c_str());
      names.Append(Field(i).c_str(), Address(picks_[index]));
      entries.Append(RawEntry(i, round).c_str(), Address(values_[index]));
    }
  }

  CStrList names;
  CStrList entries;

 private:
  static std::uint64_t Address(const CStrList& list) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&list));
  }
  std::vector<CStrList> picks_;
  std::vector<CStrList> values_;
  std::vector<CStrList> subs_;
};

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

// ---- the raw side ----

// The fixed fields of a cost-API template, as the build stores them.
const char* const kFixedFields[][2] = {
    {"__zy__REFERENCE_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N2#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Row Num#@!@#_$T$_N1#$!$#"
     "Display Name#@!@#_$T$_CItem Reference Number#$!$#Read Only#@!@#_$T$_B1"},
    {"__zy__INTERNAL_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N45#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Display Name#@!@#_$T$_CInternal Number#$!$#"
     "Read Only#@!@#_$T$_B1#$!$#Hidden#@!@#_$T$_B1"},
    {"__zy__ORDER_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N71#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Display Name#@!@#_$T$_COrder Number#$!$#"
     "Read Only#@!@#_$T$_B1#$!$#Hidden#@!@#_$T$_B1"},
};

// The dictionary text of a field's raw entry, as the build stores it.
std::string Dictionary(const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(entry.substr(start, end - start));
  }
  lines.push_back(entry.substr(start));
  const char letters[] = "NCNNCNNDDCNNNNNN";
  std::string text;
  for (std::size_t k = 0; k < 16; ++k) {
    if (!text.empty()) text += "#$!$#";
    text += std::string(kAttributes[k]) + "#@!@#_$T$_" + letters[k] + lines[k];
  }
  return text;
}

// The rows of a build in the order the library writes them.
void RawBuild(zybench::RawStore& raw, int n, int round) {
  const std::string r = std::to_string(round);
  const std::string name = Template(round);
  raw.PutObject(name.c_str());
  raw.BeginWrite();
  raw.Put(name.c_str(), "Title", ("Title#@!@#_$T$_CPump " + r + "#$!$#Hidden#@!@#_$T$_B1").c_str());
  for (int i = 0; i < n; ++i) {
    const std::string pointer = std::to_string(i + 1);
    const std::string list = "S-" + pointer;
    const std::string sub = std::to_string(1001 + i);
    raw.PutObject(list.c_str());
    if (i == 0) raw.PutObject("Sub Scroll Lists");
    raw.Put("Sub Scroll Lists", sub.c_str(), "Carbon#@!@# #$!$#Stainless#@!@# ");
    raw.Put(list.c_str(), ("1_POS#__#SUB#__" + sub + "__#NUM#__Steel").c_str(), ("ST" + r).c_str());
    raw.Put(list.c_str(), "2_POS#Bronze", ("BR" + r).c_str());
    raw.Put(list.c_str(), "3_POS#Cast iron", ("CI" + r).c_str());
    raw.Put(list.c_str(), "__$BLANK_1", ("0" + r).c_str());
    if (i == 0) raw.PutObject("Note Lists");
    raw.Put("Note Lists", ("N-" + pointer).c_str(), ("Check round " + r + "\nsecond line").c_str());
    raw.Put(name.c_str(), Field(i).c_str(), Dictionary(RawEntry(i, round)).c_str());
  }
  for (const auto& field : kFixedFields) raw.Put(name.c_str(), field[0], field[1]);
  raw.Commit();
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
  for (auto _ : state) {
    state.PauseTiming();
    RawInput raw(n, ++round);
    state.ResumeTiming();
    if (!LibraryBuild(scratch.db(), round, raw)) {
      state.SkipWithError("build failed");
      break;
    }
  }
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
  for (auto _ : state) RawBuild(raw, n, ++round);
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

BENCHMARK(TemplateBuild)->Apply(Sizes);
BENCHMARK(RawTemplateBuild)->Apply(Sizes);
BENCHMARK(TemplateRead)->Apply(Sizes);
BENCHMARK(RawTemplateRead)->Apply(Sizes);
