// Memory mode and the bulk load beside the work they replace, on one object of 10,000 and of
// 100,000 slots in a database held open across the calls:
//   - a memory-mode round: load the object into memory, change 1 % of its slots there and write
//     it back; beside it its raw twin, SQLite loading the same rows from the store's own schema
//     into memory and making the same updates in one transaction, and the same changes made in
//     store mode, one commit per call, as an application makes them;
//   - LoadAllSlots of every slot, beside listing them and reading each with GetValue.
// Every round writes texts of its own, so every side writes new pages.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/raw_store.h"
#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const int kChangedPercent = 1;

using zybench::RawSchema;
using zybench::RawStore;

std::string Name(int i) { return "Slot" + std::to_string(i); }
std::string Value(int i) { return "value " + std::to_string(i); }

// The database with the object Pump of a number of slots, its file open for the whole run.
class BigObject {
 public:
  explicit BigObject(int slots) : db_(folder_.file("plant")) {
    holder_.reset(new CzyGenericObject(kUser, db_.c_str(), "Pump", 1, nullptr, 0));
    holder_->OpenFile();
    CStrList names, values;
    for (int i = 0; i < slots; ++i) {
      names.Append(Name(i).c_str());
      values.Append(Value(i).c_str());
    }
    holder_->UnLoadAllSlots(names, values, 1);
  }
  ~BigObject() { holder_->CloseFile(1, 0); }

  const std::string& db() const { return db_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
  std::unique_ptr<CzyGenericObject> holder_;
};

// The same rows on the store's schema for the raw twin.
class RawObject {
 public:
  explicit RawObject(int slots) : store_(folder_.file("raw"), RawSchema::kStoreSlots) {
    store_.BeginWrite();
    for (int i = 0; i < slots; ++i) store_.Put("Pump", Name(i).c_str(), Value(i).c_str());
    store_.Commit();
  }
  RawStore& store() { return store_; }

 private:
  zybench::ScratchFolder folder_;
  RawStore store_;
};

// The store is started once for the run; each size's objects are made at their first use.
template <typename Object>
Object& Shared(int slots) {
  static const int started = _zy_ld_3();
  static_cast<void>(started);
  static std::map<int, std::unique_ptr<Object>> objects;
  std::unique_ptr<Object>& object = objects[slots];
  if (!object) object.reset(new Object(slots));
  return *object;
}

// The changed slots of one round: every hundredth slot, each with a text of that round.
template <typename Write>
void ChangeSlots(int slots, long round, Write write) {
  const int step = 100 / kChangedPercent;
  for (int i = 0; i < slots; i += step) {
    const std::string text = "round " + std::to_string(round) + " value " + std::to_string(i);
    write(Name(i).c_str(), text.c_str());
  }
}

void MemoryModeRound(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  BigObject& big = Shared<BigObject>(slots);
  long round = 0;
  for (auto _ : state) {
    CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 1);
    ChangeSlots(slots, ++round,
                [&](const char* slot, const char* text) { pump.SetValue(slot, text, 0); });
    benchmark::DoNotOptimize(pump.UnLoadObject());
  }
}
BENCHMARK(MemoryModeRound)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The raw twin: every row into memory, then the same updates in one transaction.
void RawLoadAndUpdates(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  RawStore& raw = Shared<RawObject>(slots).store();
  long round = 0;
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> loaded;
    raw.ListSlots("Pump",
                  [&](const char* name, const char* value) { loaded.emplace_back(name, value); });
    raw.BeginWrite();
    ChangeSlots(slots, ++round, [&](const char* slot, const char* text) {
      benchmark::DoNotOptimize(raw.Put("Pump", slot, text));
    });
    raw.Commit();
    benchmark::DoNotOptimize(loaded.size());
  }
}
BENCHMARK(RawLoadAndUpdates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void StoreModeSameChanges(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  BigObject& big = Shared<BigObject>(slots);
  CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 0);
  long round = 1000000;
  for (auto _ : state) {
    ChangeSlots(slots, ++round, [&](const char* slot, const char* text) {
      benchmark::DoNotOptimize(pump.SetValue(slot, text, 0));
    });
  }
}
BENCHMARK(StoreModeSameChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void LoadAllSlots(benchmark::State& state) {
  BigObject& big = Shared<BigObject>(static_cast<int>(state.range(0)));
  CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 0);
  for (auto _ : state) {
    CStrList names, values, facets;
    benchmark::DoNotOptimize(pump.LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE));
  }
}
BENCHMARK(LoadAllSlots)->Arg(10000)->Unit(benchmark::kMillisecond);

void ReadSlotsOneByOne(benchmark::State& state) {
  BigObject& big = Shared<BigObject>(static_cast<int>(state.range(0)));
  CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 0);
  char text[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    CStrList names, values;
    pump.GetSlots(names, 0, 0);
    for (int i = 0; i < names.GetLength(); ++i) {
      if (pump.GetValue(names.GetTextAt(i), text)) values.Append(text);
    }
    benchmark::DoNotOptimize(values.GetLength());
  }
}
BENCHMARK(ReadSlotsOneByOne)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
