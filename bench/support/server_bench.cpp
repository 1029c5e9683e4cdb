#include "bench/support/server_bench.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/scratch_folder.h"
#include "zybase.h"

namespace zybench {

namespace {

std::atomic<std::uint64_t> roundTrips{0};

// The folder that holds the program's own mapping, removed at the end of the program.
std::unique_ptr<zyscratch::Folder>& OwnMappingFolder() {
  static std::unique_ptr<zyscratch::Folder> folder;
  return folder;
}

// The first line of a mapping that is neither blank nor a comment, split into its prefix and
// its connection string; false when there is none.
bool FirstLine(const char* file, std::string& prefix, std::string& conninfo) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) return false;
    prefix = line.substr(start, end - start);
    const std::size_t rest = line.find_first_not_of(" \t", end);
    const std::size_t last = line.find_last_not_of(" \t\r");
    conninfo = rest == std::string::npos ? std::string() : line.substr(rest, last + 1 - rest);
    return !conninfo.empty();
  }
  return false;
}

// Made before main, so that the store, which reads its mapping at its first call, sees it.
[[maybe_unused]] const BenchServer& kMadeBeforeMain = BenchServer::Get();

}  // namespace

const BenchServer& BenchServer::Get() {
  static const BenchServer server;
  return server;
}

BenchServer::BenchServer() {
  const char* mapping = std::getenv("ZYBASE_SERVERS");
  const char* test = std::getenv("ZYBASE_TEST_SERVER");
  if (mapping != nullptr && mapping[0] != '\0') {
    if (!FromMapping(mapping)) {
      std::fprintf(stderr, "server benchmarks: the mapping %s has no usable line\n", mapping);
    }
  } else if (test != nullptr && test[0] != '\0') {
    if (!FromTestServer(test))
      std::fprintf(stderr, "server benchmarks: no mapping could be made\n");
  }
  if (given()) {
    std::fprintf(stderr, "server benchmarks: databases under %s on the server %s names\n",
                 prefix_.c_str(), prefix_ == scratch_ ? "ZYBASE_TEST_SERVER" : "ZYBASE_SERVERS");
  } else {
    std::fprintf(stderr,
                 "server benchmarks: no server given (ZYBASE_TEST_SERVER or ZYBASE_SERVERS); "
                 "they are skipped\n");
  }
}

bool BenchServer::FromMapping(const char* file) {
  if (!FirstLine(file, prefix_, conninfo_)) conninfo_.clear();
  return given();
}

// Maps a scratch folder of the program's own to the server, through a mapping file in it.
bool BenchServer::FromTestServer(const char* conninfo) {
  auto& folder = OwnMappingFolder();
  folder = std::make_unique<zyscratch::Folder>("zybase-bench-server");
  if (!folder->made()) return false;
  const std::string map = folder->file("servers.map");
  std::ofstream out(map);
  scratch_ = std::filesystem::absolute(folder->path()).string() + "/";
  out << scratch_ << ' ' << conninfo << '\n';
  out.close();
  if (!out || setenv("ZYBASE_SERVERS", map.c_str(), 1) != 0) return false;
  prefix_ = scratch_;
  conninfo_ = conninfo;
  return true;
}

std::string BenchServer::Database(const std::string& name) const {
  static std::atomic<int> made{0};
  return prefix_ + "bench-" + std::to_string(getpid()) + "/" + name + "-" + std::to_string(++made);
}

bool ServerGiven(benchmark::State& state) {
  if (BenchServer::Get().given()) return true;
  state.SkipWithError("no server given: set ZYBASE_TEST_SERVER or ZYBASE_SERVERS");
  return false;
}

std::uint64_t LibraryRoundTrips() { return roundTrips.load(); }

void ReportRoundTrips(benchmark::State& state, std::uint64_t trips, int itemsPerCall) {
  const double total = static_cast<double>(trips);
  state.counters["round_trips"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
  if (itemsPerCall > 0) {
    state.counters["round_trips_per_item"] =
        benchmark::Counter(total / itemsPerCall, benchmark::Counter::kAvgIterations);
  }
}

ServerDatabase::ServerDatabase(const std::string& name) : db_(BenchServer::Get().Database(name)) {
  _zy_ld_3();
  made_ = _zy_ld_22(db_.c_str()) != 0;
}

ServerDatabase::~ServerDatabase() {
  _zy_ld_26(db_.c_str());
  _zy_ld_4();
}

}  // namespace zybench

// The library tells of each wait for a server's answer (it refers to this weakly).
extern "C" void zybase_note_round_trip(const char*) { ++zybench::roundTrips; }
