// Memory mode and the bulk load beside the store-mode work they replace, on one object of
// 10,000 slots in a database held open across the calls:
//   - load the object into memory, change 1,000 of its slots there and write it back, beside
//     the same 1,000 changes written one by one in store mode;
//   - LoadAllSlots of the 10,000 slots, beside listing them and reading each with GetValue.
// Every round writes texts of its own, so both sides of a pair write new pages.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const int kSlots = 10000;
const int kChanged = 1000;

// The database with the object Pump of kSlots slots, its file open for the whole run.
class BigObject {
 public:
  BigObject() : db_(folder_.file("plant")) {
    _zy_ld_3();
    holder_ = new CzyGenericObject(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
    holder_->OpenFile();
    CStrList names, values;
    for (int i = 0; i < kSlots; ++i) {
      names.Append(Name(i).c_str());
      values.Append(("value " + std::to_string(i)).c_str());
    }
    holder_->UnLoadAllSlots(names, values, 1);
  }
  ~BigObject() {
    holder_->CloseFile(1, 0);
    delete holder_;
    _zy_ld_4();
  }

  static std::string Name(int i) { return "Slot" + std::to_string(i); }
  const std::string& db() const { return db_; }
  CzyGenericObject& holder() { return *holder_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
  CzyGenericObject* holder_ = nullptr;
};

BigObject& Shared() {
  static BigObject object;
  return object;
}

// The changed slots of one round: every tenth slot, each with a text of that round.
template <typename Write>
void ChangeSlots(int round, Write write) {
  for (int i = 0; i < kChanged; ++i) {
    const std::string text = "round " + std::to_string(round) + " value " + std::to_string(i);
    write(BigObject::Name(i * (kSlots / kChanged)).c_str(), text.c_str());
  }
}

void MemoryModeLoadChangeWriteBack(benchmark::State& state) {
  BigObject& big = Shared();
  int round = 0;
  for (auto _ : state) {
    CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 1);
    ChangeSlots(++round, [&](const char* slot, const char* text) { pump.SetValue(slot, text, 0); });
    benchmark::DoNotOptimize(pump.UnLoadObject());
  }
}
BENCHMARK(MemoryModeLoadChangeWriteBack)->Unit(benchmark::kMillisecond);

void StoreModeSameChanges(benchmark::State& state) {
  BigObject& big = Shared();
  CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 0);
  int round = 1000000;
  for (auto _ : state) {
    ChangeSlots(++round, [&](const char* slot, const char* text) {
      benchmark::DoNotOptimize(pump.SetValue(slot, text, 0));
    });
  }
}
BENCHMARK(StoreModeSameChanges)->Unit(benchmark::kMillisecond);

void LoadAllSlots(benchmark::State& state) {
  BigObject& big = Shared();
  CzyGenericObject pump(kUser, big.db().c_str(), "Pump", 0, nullptr, 0);
  for (auto _ : state) {
    CStrList names, values, facets;
    benchmark::DoNotOptimize(pump.LoadAllSlots(names, values, facets, 0, ZY_SLOT_NONE));
  }
}
BENCHMARK(LoadAllSlots)->Unit(benchmark::kMillisecond);

void ReadSlotsOneByOne(benchmark::State& state) {
  BigObject& big = Shared();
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
BENCHMARK(ReadSlotsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
