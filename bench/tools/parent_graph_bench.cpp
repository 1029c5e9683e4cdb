// The parent graph as zyobx check and graph read and search it, on 100,000 objects that stand
// in one cycle (each names the next as its parent, the last the first): the cycle search over
// the parents already read, and the whole of it (reading every object's parents from the store,
// then the search). Each object is then its own ancestor and every edge lies on the cycle, the
// case that made both commands quadratic.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/scratch_folder.h"
#include "tools/zyobx/parents.h"
#include "zybase.h"

namespace {

const int kObjects = 100000;

std::string Name(int i) { return "Object " + std::to_string(i); }

// The database of the cycle, made once in one transaction and held open read-only.
class Cycle {
 public:
  Cycle() : name_(folder_.file("cycle")) {
    _zy_ld_3();
    _zy_ld_22(name_.c_str());
    zy_store_begin(name_.c_str());
    for (int i = 0; i < kObjects; ++i) {
      objects_.push_back(Name(i));
      _zy_ld_20(name_.c_str(), objects_.back().c_str(), Name((i + 1) % kObjects).c_str());
    }
    zy_store_commit(name_.c_str());
    _zy_ld_34(name_.c_str());
    db_ = new CzyODB(10001, name_.c_str(), 0);
    db_->Open(1);
  }
  ~Cycle() {
    delete db_;
    _zy_ld_4();
  }

  CzyODB& db() { return *db_; }
  const std::vector<std::string>& objects() const { return objects_; }

 private:
  zybench::ScratchFolder folder_;
  std::string name_;
  std::vector<std::string> objects_;
  CzyODB* db_ = nullptr;
};

Cycle& Shared() {
  static Cycle cycle;
  return cycle;
}

// What check and graph ask of the search: every object, and every edge.
int Search(const zyobx::ParentMap& parents) {
  const zyobx::ParentCycles cycles(parents);
  int found = 0;
  for (const auto& object : parents) {
    found += cycles.IsOwnAncestor(object.first) ? 1 : 0;
    for (const std::string& parent : object.second) found += cycles.OnCycle(object.first, parent);
  }
  return found;
}

void BM_CycleSearchOf100000Objects(benchmark::State& state) {
  std::vector<std::string> unreadable;
  const zyobx::ParentMap parents =
      zyobx::ReadParents(Shared().db(), Shared().objects(), unreadable);
  for (auto _ : state) benchmark::DoNotOptimize(Search(parents));
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CycleSearchOf100000Objects)->Unit(benchmark::kMillisecond);

void BM_ParentGraphOf100000ObjectsReadAndSearched(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> unreadable;
    benchmark::DoNotOptimize(
        Search(zyobx::ReadParents(Shared().db(), Shared().objects(), unreadable)));
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ParentGraphOf100000ObjectsReadAndSearched)->Unit(benchmark::kMillisecond);

}  // namespace
