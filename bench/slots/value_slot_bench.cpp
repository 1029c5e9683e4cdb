// A dictionary slot loaded, changed and committed: one store read, every pair changed in
// memory, one store write. Sizes 100, 1,000 and 10,000 pairs show how the work grows. Names
// are four digits and values one digit, so that 10,000 pairs (149,995 characters) still fit
// the longest value a slot can hold (156,000 characters, over 26 chunk slots).
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const char kObject[] = "Pump";
const char kSlot[] = "Attrs";

std::string PairName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", i);
  return name;
}

// A fresh database in a scratch folder holding one dictionary slot of pairs pairs; removed
// with the folder at the end.
class Scratch {
 public:
  explicit Scratch(int pairs) : db_(folder_.file("plant")) {
    _zy_ld_3();
    CzyGenericSlot slot(kUser, db_.c_str(), kObject, kSlot, 1, 0);
    for (int i = 0; i < pairs; ++i) slot.SetValue(PairName(i).c_str(), "0", 0);
    ok_ = slot.Commit() != 0;
  }
  ~Scratch() { _zy_ld_4(); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const char* db() const { return db_.c_str(); }
  bool ok() const { return ok_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
  bool ok_ = false;
};

// Load, change every pair, commit. keepOpen: the application holds the file open across the
// round, as callers that make many calls do; else each store call opens and closes it.
void RunRound(benchmark::State& state, bool keepOpen) {
  const int pairs = static_cast<int>(state.range(0));
  Scratch scratch(pairs);
  if (!scratch.ok()) {
    state.SkipWithError("cannot build the dictionary slot");
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < pairs; ++i) names.push_back(PairName(i));
  if (keepOpen) _zy_ld_32(scratch.db());
  int round = 0;
  for (auto _ : state) {
    const char value[2] = {static_cast<char>('1' + round++ % 9), '\0'};
    CzyGenericSlot slot(kUser, scratch.db(), kObject, kSlot, 0, 0);
    for (const std::string& name : names) slot.SetValue(name.c_str(), value, 0);
    if (!slot.Commit()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
  if (keepOpen) _zy_ld_33(scratch.db());
  state.SetItemsProcessed(state.iterations() * pairs);
}

void BM_DictionaryRoundFileOpen(benchmark::State& state) { RunRound(state, true); }
void BM_DictionaryRoundFileClosed(benchmark::State& state) { RunRound(state, false); }

}  // namespace

BENCHMARK(BM_DictionaryRoundFileOpen)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryRoundFileClosed)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
