// One client of the teams benchmark (scripts/teams_bench.sh runs one on each client host): it
// makes one kind of store call on one database over and over, during a window of time that all
// the clients of a round share, and tells how many it made.
//
//   teams_load make DB                     creates DB with the object Pump and its slot Price
//   teams_load write DB START_MS SECONDS   slot writes, DB open for update
//   teams_load read DB START_MS SECONDS    point reads, DB open read-only
//
// START_MS is the window's start in milliseconds since the epoch (the clients of a round run on
// one machine and share its clock); a client opens its database before then and waits. A write
// or read answers one line, "calls N seconds S round_trips R failures F": the calls that
// succeeded in the window, the seconds of the window that the client took part in (fewer when
// it opened late), the round trips to the server that it waited for then, and the calls that
// failed. The library's messages go to standard error. The exit status is 0 when the database
// was made or opened, 1 when not, 2 for bad arguments.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "zybase.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kObject = "Pump";
const char* const kSlot = "Price";
// Another process's update open of the database may still be ending when this one starts.
const auto kOpenPatience = std::chrono::seconds(10);

std::atomic<std::uint64_t> roundTrips{0};

std::string Price(std::uint64_t round) {
  return "centrifugal pump, " + std::to_string(round) + " stages";
}

bool WholeNumber(const char* text, long long& number) {
  char* end = nullptr;
  number = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && number >= 0;
}

int Make(const char* db) {
  const bool made = _zy_ld_22(db) != 0 && _zy_ld_13(db, kObject, kSlot, Price(0).c_str()) != 0;
  _zy_ld_34(db);
  if (!made) std::fprintf(stderr, "teams_load: %s was not made (status %d)\n", db, _zy_ld_55());
  return made ? 0 : 1;
}

bool OpenForUpdate(const char* db) {
  const auto giveUp = Clock::now() + kOpenPatience;
  while (_zy_ld_32(db) == 0) {
    if (_zy_ld_55() != ZY_LD_LOCKED || Clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct Tally {
  std::uint64_t calls = 0;
  std::uint64_t failures = 0;
  std::uint64_t roundTrips = 0;
  double seconds = 0;
};

// Runs call(round) from the window's start to its end; a client that comes late joins for the
// rest of the window.
template <typename Call>
Tally RunWindow(long long startMs, long long seconds, Call call) {
  const auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(startMs));
  std::this_thread::sleep_until(start);
  const auto end = start + std::chrono::seconds(seconds);
  const auto steadyEnd = Clock::now() + (end - std::chrono::system_clock::now());
  Tally tally;
  const auto joined = Clock::now();
  const auto tripsBefore = roundTrips.load();
  for (std::uint64_t round = 1; Clock::now() < steadyEnd; ++round) {
    if (call(round)) {
      ++tally.calls;
    } else {
      ++tally.failures;
    }
  }
  tally.roundTrips = roundTrips.load() - tripsBefore;
  tally.seconds = std::chrono::duration<double>(Clock::now() - joined).count();
  return tally;
}

int Load(const std::string& mode, const char* db, long long startMs, long long seconds) {
  const bool writes = mode == "write";
  if (!(writes ? OpenForUpdate(db) : _zy_ld_31(db) != 0)) {
    std::fprintf(stderr, "teams_load: %s did not open (status %d)\n", db, _zy_ld_55());
    return 1;
  }
  char value[6144];
  const Tally tally = RunWindow(startMs, seconds, [&](std::uint64_t round) {
    if (writes) return _zy_ld_13(db, kObject, kSlot, Price(round).c_str()) != 0;
    return _zy_ld_10(db, kObject, kSlot, value, "") != 0;
  });
  _zy_ld_34(db);
  std::printf("calls %llu seconds %.3f round_trips %llu failures %llu\n",
              static_cast<unsigned long long>(tally.calls), tally.seconds,
              static_cast<unsigned long long>(tally.roundTrips),
              static_cast<unsigned long long>(tally.failures));
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: teams_load make DB | teams_load write|read DB START_MS SECONDS\n");
  return 2;
}

}  // namespace

// The library tells of each wait for a server's answer (it refers to this weakly).
extern "C" void zybase_note_round_trip(const char*) { ++roundTrips; }

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  const char* db = argv[2];
  long long startMs = 0;
  long long seconds = 0;
  const bool made = mode == "make" && argc == 3;
  const bool loads = (mode == "write" || mode == "read") && argc == 5 &&
                     WholeNumber(argv[3], startMs) && WholeNumber(argv[4], seconds) &&
                     seconds <= 3600;
  if (!made && !loads) return Usage();
  _zy_ld_3();
  const int status = made ? Make(db) : Load(mode, db, startMs, seconds);
  _zy_ld_4();
  return status;
}
