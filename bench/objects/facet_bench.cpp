// Facets of one object of N slots (100 to 100,000), on a database file held open: the cost of
// one GetFacet and of one SetFacet on a slot whose holder exists, each beside a GetValue of the
// same object (their reference: facet presence is a point question, so none of them should
// grow with N), and a slot's first facet beside one slot write (each round on a new slot).
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;

// An object Pump of count slots with a value each and a facet on "Price", its file open.
class FacetObject {
 public:
  explicit FacetObject(int count) : db_(folder_.file("plant")) {
    _zy_ld_3();
    _zy_ld_22(db_.c_str());
    zy_store_begin(db_.c_str());
    for (int i = 0; i < count; ++i) {
      _zy_ld_13(db_.c_str(), "Pump", ("Slot" + std::to_string(i)).c_str(), "10");
    }
    zy_store_commit(db_.c_str());
    object_ = new CzyGenericObject(kUser, db_.c_str(), "Pump", 1, nullptr, 0);
    object_->SetValue("Price", "12", 0);
    object_->SetFacet("Price", "Source", "catalog", 0);
  }
  ~FacetObject() {
    delete object_;
    _zy_ld_4();
  }
  CzyGenericObject& object() { return *object_; }

 private:
  zybench::ScratchFolder folder_;
  std::string db_;
  CzyGenericObject* object_ = nullptr;
};

void SlotCounts(benchmark::internal::Benchmark* bench) {
  for (int count : {100, 1000, 10000, 100000}) bench->Arg(count);
}

void GetFacet(benchmark::State& state) {
  FacetObject pump(static_cast<int>(state.range(0)));
  char text[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    if (!pump.object().GetFacet("Price", "Source", text)) state.SkipWithError("get");
    benchmark::DoNotOptimize(text[0]);
  }
}
BENCHMARK(GetFacet)->Apply(SlotCounts);

void SetFacetHolderExists(benchmark::State& state) {
  FacetObject pump(static_cast<int>(state.range(0)));
  long round = 0;
  for (auto _ : state) {
    if (!pump.object().SetFacet("Price", "Source", ++round % 2 ? "list" : "catalog", 0)) {
      state.SkipWithError("set");
    }
  }
}
BENCHMARK(SetFacetHolderExists)->Apply(SlotCounts);

void GetValueBesideFacets(benchmark::State& state) {
  FacetObject pump(static_cast<int>(state.range(0)));
  char text[CzyValueObject::kValueBufferSize];
  for (auto _ : state) {
    if (!pump.object().GetValue("Price", text)) state.SkipWithError("get");
    benchmark::DoNotOptimize(text[0]);
  }
}
BENCHMARK(GetValueBesideFacets)->Apply(SlotCounts);

void FirstFacetOnANewSlot(benchmark::State& state) {
  FacetObject pump(100);
  long round = 0;
  std::string slot;
  for (auto _ : state) {
    slot = "Fresh" + std::to_string(++round);
    if (!pump.object().SetFacet(slot.c_str(), "Source", "catalog", 0)) state.SkipWithError("set");
  }
}
BENCHMARK(FirstFacetOnANewSlot);

void SlotWriteOnANewSlot(benchmark::State& state) {
  FacetObject pump(100);
  long round = 0;
  std::string slot;
  for (auto _ : state) {
    slot = "Fresh" + std::to_string(++round);
    if (!pump.object().SetValue(slot.c_str(), "catalog", 0)) state.SkipWithError("set");
  }
}
BENCHMARK(SlotWriteOnANewSlot);

}  // namespace
