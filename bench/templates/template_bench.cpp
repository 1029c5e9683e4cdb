// A cost-API template built from raw entries and read back: every entry a field of the
// sixteen raw lines with a pick list of four picks (one with a second-level list of two
// names) and two note lines; then every attribute of every field read back through
// GetSlotAttribute. Sizes 50 to 500 entries show how the work grows per entry.
//
// The raw twin does the same logical work on the same schema directly in SQLite, in one
// transaction as the build is: per entry the field's dictionary text, its four pick rows, its
// second-level dictionary and its note list are written, and then each field's row is read
// and its pairs looked up. Each round writes different values (the round number is in them),
// so both sides write pages.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const char* const kAttributes[] = {"Length",      "Units",      "Unit ID",        "Slot Type",
                                   "Card Number", "Card Pos",   "Data Length",    "Min",
                                   "Max",         "Default",    "Req Ind",        "Row Num",
                                   "Old Number",  "New Number", "Scroll Pointer", "Notes Pointer"};

std::string Field(int i) { return "F" + std::to_string(i); }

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

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
};

void BM_TemplateBuildAndRead(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scratch scratch;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RawInput raw(n, ++round);
    const std::string name = "Pump" + std::to_string(round);
    state.ResumeTiming();
    CzyTemplateObject form(kUser, scratch.db().c_str(), name.c_str(), 8000, 1, 1, 0);
    if (!form.CreateInfoFromRaw(raw.names, raw.entries)) {
      state.SkipWithError("build failed");
      break;
    }
    form.OpenFile();
    CzyString value;
    for (int i = 0; i < n; ++i) {
      for (const char* attribute : kAttributes) {
        benchmark::DoNotOptimize(form.GetSlotAttribute(Field(i).c_str(), attribute, value));
      }
    }
    form.CloseFile(0, 0);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The raw side: the store's table written and read with prepared statements.
class RawStore {
 public:
  explicit RawStore(const std::string& db) {
    sqlite3_open_v2((db + ".obx").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                 nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO slots(object, name, value, seq) VALUES(?1, ?2, ?3,"
                       " (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = ?1))"
                       " ON CONFLICT(object, name) DO UPDATE SET value = ?3",
                       -1, &put_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT value FROM slots WHERE object = ?1 AND name = ?2", -1, &get_,
                       nullptr);
  }
  ~RawStore() {
    sqlite3_finalize(put_);
    sqlite3_finalize(get_);
    sqlite3_close(db_);
  }
  RawStore(const RawStore&) = delete;
  RawStore& operator=(const RawStore&) = delete;

  bool Put(const std::string& object, const std::string& slot, const std::string& value) {
    sqlite3_bind_text(put_, 1, object.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, slot.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(put_, 3, value.c_str(), -1, SQLITE_STATIC);
    bool done = sqlite3_step(put_) == SQLITE_DONE;
    sqlite3_reset(put_);
    return done;
  }
  std::string Get(const std::string& object, const std::string& slot) {
    sqlite3_bind_text(get_, 1, object.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(get_, 2, slot.c_str(), -1, SQLITE_STATIC);
    std::string value;
    if (sqlite3_step(get_) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
    }
    sqlite3_reset(get_);
    return value;
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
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

void BM_TemplateBuildAndReadRaw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scratch scratch;
  RawStore raw(scratch.db());
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string r = std::to_string(++round);
    const std::string name = "Pump" + r;
    state.ResumeTiming();
    raw.Exec("BEGIN IMMEDIATE");
    raw.Put(name, "Title", "Title#@!@#_$T$_CPump " + r + "#$!$#Hidden#@!@#_$T$_B1");
    for (int i = 0; i < n; ++i) {
      const std::string pointer = std::to_string(i + 1);
      raw.Put(name, Field(i), Dictionary(RawEntry(i, round)));
      const std::string list = "S-" + pointer;
      raw.Put(list, "1_POS#__#SUB#__" + std::to_string(1001 + i) + "__#NUM#__Steel", "ST" + r);
      raw.Put(list, "2_POS#Bronze", "BR" + r);
      raw.Put(list, "3_POS#Cast iron", "CI" + r);
      raw.Put(list, "__$BLANK_1", "0" + r);
      raw.Put("Sub Scroll Lists", std::to_string(1001 + i), "Carbon#@!@# #$!$#Stainless#@!@# ");
      raw.Put("Note Lists", "N-" + pointer, "Check round " + r + "\nsecond line");
    }
    raw.Exec("COMMIT");
    for (int i = 0; i < n; ++i) {
      const std::string text = raw.Get(name, Field(i));
      for (const char* attribute : kAttributes) benchmark::DoNotOptimize(Lookup(text, attribute));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_TemplateBuildAndRead)
    ->Arg(50)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateBuildAndReadRaw)
    ->Arg(50)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
