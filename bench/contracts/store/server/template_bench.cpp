// A cost-API template of 500 entries built from raw entries on a server database, beside its raw
// libpq twin (see store_bench.cpp for the pairs, their round-trip counters and
// scripts/server_bench.sh). The twin writes the rows that the library writes, in its order
// (bench/support/template_rows.h, which the file engine's template benchmark checks against the
// library's rows): the template's object row in a commit of its own, then the build's one
// transaction, one round trip per entry, each entry's rows pipelined (the first entry's with the
// object row and the begin, the last one's with the fixed fields and the commit). Besides the
// round trips per build, both report them per entry (round_trips_per_item).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/raw_server.h"
#include "bench/support/server_bench.h"
#include "bench/support/template_rows.h"
#include "zybase.h"

namespace {

using zybench::LibraryRoundTrips;
using zybench::RawInput;
using zybench::RawServer;
using zybench::ReportRoundTrips;
using zybench::ServerGiven;

const unsigned long kUser = 10001;
const int kEntries = 500;

void DropMessage(const char*, void*) {}

// A database on the server for the builds, closed; the messages of the builds dropped (every
// entry looks for the cross-reference database and reports its absence).
class Forms : public zybench::ServerDatabase {
 public:
  Forms() : ServerDatabase("forms") {
    zy_set_message_sink(DropMessage, nullptr);
    _zy_ld_34(db());
  }
  ~Forms() { zy_set_message_sink(nullptr, nullptr); }
};

void ServerTemplateBuild(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  Forms forms;
  int round = 0;
  const auto before = LibraryRoundTrips();
  for (auto _ : state) {
    state.PauseTiming();
    RawInput raw(kEntries, ++round);
    state.ResumeTiming();
    CzyTemplateObject form(kUser, forms.db(), zybench::Template(round).c_str(), 8000, 1, 1, 0);
    if (!form.CreateInfoFromRaw(raw.names, raw.entries)) {
      state.SkipWithError("build failed");
      break;
    }
  }
  ReportRoundTrips(state, LibraryRoundTrips() - before, kEntries);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(ServerTemplateBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of a build, as the twin sends them: queued, and sent once an entry's rows are in.
class ServerRows {
 public:
  explicit ServerRows(RawServer& raw) : raw_(raw) {}

  void PutObject(const char* name) { raw_.Add(zybench::kRawPutObject, {name}); }
  // The object row before it commits on its own.
  void BeginWrite() {
    raw_.AddSync();
    raw_.Add(zybench::kRawBegin, {});
  }
  void Put(const char* object, const char* slot, const char* value) {
    raw_.Add(zybench::kRawPut, {object, slot, value});
  }
  void Commit() {
    raw_.Add(zybench::kRawCommit, {});
    Send();
  }
  // The last entry's rows go with the fixed fields and the commit.
  void AfterEntry(int entry) {
    if (entry < kEntries - 1) Send();
  }
  bool ok() const { return ok_; }

 private:
  void Send() { ok_ = raw_.Send() && ok_; }

  RawServer& raw_;
  bool ok_ = true;
};

void RawTemplateBuild(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  RawServer raw(zybench::BenchServer::Get().conninfo(), {});
  if (!raw.ready()) return state.SkipWithError("the twin's tables");
  int round = 0;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    ServerRows rows(raw);
    zybench::WriteBuildRows(rows, kEntries, ++round, [&](int entry) { rows.AfterEntry(entry); });
    if (!rows.ok()) {
      state.SkipWithError("build failed");
      break;
    }
  }
  ReportRoundTrips(state, raw.round_trips() - before, kEntries);
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(RawTemplateBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
