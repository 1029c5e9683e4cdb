// The server that the server benchmarks run on, and what they share: databases made there by the
// store, and the round trips that the library waits for, counted.
//
// A server is given by ZYBASE_SERVERS (a mapping file: the benchmarks use its first line's
// prefix and server) or by ZYBASE_TEST_SERVER (a libpq connection string, such as
// scripts/pg_cluster.sh prints: the program then maps a scratch folder of its own to it). Without
// either, every server benchmark says so and is skipped. Connection strings are never printed.
#ifndef ZYBASE_BENCH_SUPPORT_SERVER_BENCH_H
#define ZYBASE_BENCH_SUPPORT_SERVER_BENCH_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace zybench {

class BenchServer {
 public:
  // The one of the process, set up before main, before the store reads its mapping.
  static const BenchServer& Get();

  bool given() const { return !conninfo_.empty(); }
  // The connection string of the server, for the raw twins.
  const std::string& conninfo() const { return conninfo_; }
  // A database name that the mapping sends to the server, unique to this process and call.
  std::string Database(const std::string& name) const;

 private:
  BenchServer();
  bool FromMapping(const char* file);
  bool FromTestServer(const char* conninfo);

  std::string prefix_;  // the mapped folder, ending with "/"
  std::string conninfo_;
  std::string scratch_;  // the folder that holds this program's own mapping, when it made one
};

// False, with the benchmark skipped saying why, when no server is given.
bool ServerGiven(benchmark::State& state);

// The round trips to a server that the library has waited for so far in this process.
std::uint64_t LibraryRoundTrips();

// The round trips of the timed loop, per call, as the counter "round_trips" (and, when
// itemsPerCall is given, per item as "round_trips_per_item").
void ReportRoundTrips(benchmark::State& state, std::uint64_t roundTrips, int itemsPerCall = 0);

// The timed loop of a library benchmark: call() each round, the benchmark failed with what when
// it answers false, and the round trips per call reported.
template <typename Call>
void TimeLibraryCalls(benchmark::State& state, const char* what, Call call) {
  const std::uint64_t before = LibraryRoundTrips();
  for (auto _ : state) {
    if (!call()) state.SkipWithError(what);
  }
  ReportRoundTrips(state, LibraryRoundTrips() - before);
}

// A database on the server made empty by the store, which is started for it and left open for
// update; removed, and the store ended, when it goes.
class ServerDatabase {
 public:
  explicit ServerDatabase(const std::string& name);
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  bool made() const { return made_; }
  const char* db() const { return db_.c_str(); }

 private:
  std::string db_;
  bool made_;
};

}  // namespace zybench

#endif
