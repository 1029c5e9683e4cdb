// Facets of one object of N slots: one facet set on each slot, then each read back through
// GetFacet, on a database file held open across the calls. Every facet call lists the object's
// slot names once (to learn whether the slot has facets) and reads the holder's one row, so the
// work per call grows with N and the whole pass with N squared; the counters give the time per
// slot so the growth can be read directly.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;

std::vector<std::string> SlotNames(int count) {
  std::vector<std::string> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) names.push_back("Slot" + std::to_string(i));
  return names;
}

// An object of count slots with a value each, its file open.
class FacetObject {
 public:
  explicit FacetObject(int count) : db_(folder_.file("plant")), names_(SlotNames(count)) {
    _zy_ld_3();
    object_ = new CzyGenericObject(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
    object_->OpenFile();
    for (const std::string& name : names_) object_->SetValue(name.c_str(), "10", 0);
  }
  ~FacetObject() {
    object_->CloseFile(1, 0);
    delete object_;
    _zy_ld_4();
  }
  CzyGenericObject& object() { return *object_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
  std::vector<std::string> names_;
  CzyGenericObject* object_ = nullptr;
};

void SetAndGetOneFacetPerSlot(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  char text[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    state.PauseTiming();
    auto pump = std::make_unique<FacetObject>(count);
    state.ResumeTiming();
    for (const std::string& name : pump->names()) {
      pump->object().SetFacet(name.c_str(), "Source", "catalog", 0);
    }
    for (const std::string& name : pump->names()) {
      pump->object().GetFacet(name.c_str(), "Source", text);
      benchmark::DoNotOptimize(text[0]);
    }
    state.PauseTiming();
    pump.reset();
    state.ResumeTiming();
  }
  state.counters["per_slot"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(SetAndGetOneFacetPerSlot)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The read side alone, on an object whose slots already carry their facet.
void GetOneFacetPerSlot(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  FacetObject pump(count);
  for (const std::string& name : pump.names()) {
    pump.object().SetFacet(name.c_str(), "Source", "catalog", 0);
  }
  char text[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    for (const std::string& name : pump.names()) {
      pump.object().GetFacet(name.c_str(), "Source", text);
      benchmark::DoNotOptimize(text[0]);
    }
  }
  state.counters["per_slot"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(GetOneFacetPerSlot)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
