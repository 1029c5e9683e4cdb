// Facets of one object of N slots (100 to 100,000), on a database file held open: the cost of
// one GetFacet and of one SetFacet on a slot whose holder exists, each beside a GetValue of the
// same object (their reference: facet presence is a point question, so none of them should
// grow with N), and a slot's first facet, on a slot with a value and on a new one, beside one
// write of a new slot; each of these three beside its raw twin, the same rows written by raw
// SQLite.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/raw_store.h"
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
  const std::string& db() const { return db_; }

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

// The first-facet figures run a fixed number of rounds, each on a slot of its own: "Valued<i>"
// has a value written before the timing starts, "Fresh<i>" does not exist.
const int kFirstFacetRounds = 5000;

class FirstFacetObject : public FacetObject {
 public:
  FirstFacetObject() : FacetObject(100) {
    zy_store_begin(db().c_str());
    for (int i = 1; i <= kFirstFacetRounds; ++i) {
      _zy_ld_13(db().c_str(), "Pump", Valued(i).c_str(), "10");
    }
    zy_store_commit(db().c_str());
  }
  static std::string Valued(long round) { return "Valued" + std::to_string(round); }
  static std::string Fresh(long round) { return "Fresh" + std::to_string(round); }
};

// One row written on a slot that has a value (the holder), two on a new slot (the holder and
// the slot's blank value, which sort apart).
void FirstFacet(benchmark::State& state, std::string (*slotOfRound)(long)) {
  FirstFacetObject pump;
  long round = 0;
  for (auto _ : state) {
    const std::string slot = slotOfRound(++round);
    if (!pump.object().SetFacet(slot.c_str(), "Source", "catalog", 0)) state.SkipWithError("set");
  }
}
BENCHMARK_CAPTURE(FirstFacet, OnAValuedSlot, &FirstFacetObject::Valued)
    ->Iterations(kFirstFacetRounds);
BENCHMARK_CAPTURE(FirstFacet, OnANewSlot, &FirstFacetObject::Fresh)->Iterations(kFirstFacetRounds);

// The reference of both: one row written, a new slot's value.
void SlotWriteOnANewSlot(benchmark::State& state) {
  FirstFacetObject pump;
  long round = 0;
  for (auto _ : state) {
    const std::string slot = FirstFacetObject::Fresh(++round);
    if (!pump.object().SetValue(slot.c_str(), "catalog", 0)) state.SkipWithError("set");
  }
}
BENCHMARK(SlotWriteOnANewSlot)->Iterations(kFirstFacetRounds);

// The raw twins: the same rows written into a table of the store's schema holding the same
// slots, each round one transaction.
class RawFirstFacetTable {
 public:
  RawFirstFacetTable() : raw_(folder_.file("raw.db"), zybench::RawSchema::kStoreSlots) {
    raw_.BeginWrite();
    for (int i = 0; i < 100; ++i) raw_.Put("Pump", ("Slot" + std::to_string(i)).c_str(), "10");
    for (int i = 1; i <= kFirstFacetRounds; ++i) {
      raw_.Put("Pump", FirstFacetObject::Valued(i).c_str(), "10");
    }
    raw_.Commit();
  }
  zybench::RawStore& raw() { return raw_; }
  static std::string Holder(const std::string& slot) { return "__$$_SLOT_" + slot + "_FACET__"; }

 private:
  zybench::ScratchFolder folder_;
  zybench::RawStore raw_;
};

const char kStoredFacet[] = "Source#@!@#_$_F_TYPE__Tcatalog";

void RawHolderRowOfAValuedSlot(benchmark::State& state) {
  RawFirstFacetTable table;
  long round = 0;
  for (auto _ : state) {
    table.raw().BeginWrite();
    const std::string holder = RawFirstFacetTable::Holder(FirstFacetObject::Valued(++round));
    if (!table.raw().Put("Pump", holder.c_str(), kStoredFacet)) state.SkipWithError("write");
    table.raw().Commit();
  }
}
BENCHMARK(RawHolderRowOfAValuedSlot)->Iterations(kFirstFacetRounds);

void RawHolderAndBlankRowsOfANewSlot(benchmark::State& state) {
  RawFirstFacetTable table;
  long round = 0;
  for (auto _ : state) {
    const std::string slot = FirstFacetObject::Fresh(++round);
    table.raw().BeginWrite();
    if (!table.raw().Put("Pump", RawFirstFacetTable::Holder(slot).c_str(), kStoredFacet) ||
        !table.raw().Put("Pump", slot.c_str(), " ")) {
      state.SkipWithError("write");
    }
    table.raw().Commit();
  }
}
BENCHMARK(RawHolderAndBlankRowsOfANewSlot)->Iterations(kFirstFacetRounds);

void RawNewSlotRow(benchmark::State& state) {
  RawFirstFacetTable table;
  long round = 0;
  for (auto _ : state) {
    const std::string slot = FirstFacetObject::Fresh(++round);
    if (!table.raw().Put("Pump", slot.c_str(), "catalog")) state.SkipWithError("write");
  }
}
BENCHMARK(RawNewSlotRow)->Iterations(kFirstFacetRounds);

}  // namespace
