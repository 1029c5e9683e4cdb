// The server engine's figures, each beside its raw libpq twin (bench/support/raw_server.h), which
// does the same logical work on tables of the store's shape in the round trips that the library
// aims at. Every pair is named Server<Work> and Raw<Work>, and each figure carries its round
// trips per call (the counter round_trips: the library's counted by the round-trip hook, the
// twin's by its own count). scripts/server_bench.sh runs the pairs in one run and prints each
// library/raw ratio.
//
// In this file, on an object Pump of a database on the server, through a value object (the
// listing through the store's lo_load_list2):
//   - a point read of a short slot on an open database (raw: one prepared select of the slot and
//     of a long value's chunks, which a value object's read must find as well);
//   - a slot write on an open database (raw: one upsert that makes the object's row where it
//     is missing and writes nothing over a long value's first chunk, as the store must);
//   - a slot write on a database that no process has open (the value object's call bracket
//     opens it for the call; raw: begin, the database's transaction try-lock, that upsert and
//     the commit, pipelined in one round trip);
//   - a listing of its 10,000 slot names into a list (raw: one select in the slots' order).
// Every write writes bytes that differ from the round before.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/raw_server.h"
#include "bench/support/server_bench.h"
#include "zybase.h"

namespace {

using zybench::Answer;
using zybench::Bytes;
using zybench::RawServer;
using zybench::ReportRoundTrips;
using zybench::ServerDatabase;
using zybench::ServerGiven;
using zybench::Statement;
using zybench::TimeLibraryCalls;

const unsigned long kUser = 10001;
const int kListLength = 10000;

std::string Price(long round) { return "centrifugal pump, " + std::to_string(round) + " stages"; }

// A short value written as the store must write one whatever the slot held before: the object's
// row made where it has none, the change counter moved, and nothing written while the first
// chunk of a long value of the slot ($4) is there, which would then go first (it never is here:
// the twin checks that its row was written).
const Statement kRawPutShort{
    "put_short",
    zybench::kRawBump +
        ", free AS (SELECT NOT EXISTS (SELECT 1 FROM slots WHERE object = $1::bytea AND name ="
        " $4::bytea) AS ok), made AS (INSERT INTO objects(name) SELECT $1::bytea FROM free, bump"
        " WHERE ok AND NOT EXISTS (SELECT 1 FROM objects WHERE name = $1::bytea) ON CONFLICT DO"
        " NOTHING) INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea,"
        " $3::bytea, (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = $1::bytea AND"
        " seq > 0) FROM free, bump WHERE ok ON CONFLICT (object, name) DO UPDATE SET value ="
        " EXCLUDED.value"};
const char kPriceFirstChunk[] = "_#SPLIT__Price__#1_";

// True when the answer of kRawPutShort wrote its row.
bool Written(const zybench::Answer& answer) {
  return answer && std::string(PQcmdTuples(answer.get())) == "1";
}

// A database on the server with the object Pump and its slot Price, open for update.
class PumpDatabase : public ServerDatabase {
 public:
  PumpDatabase() : ServerDatabase("pumps") {
    if (made()) _zy_ld_13(db(), "Pump", "Price", Price(0).c_str());
  }
};

// The twin's tables with the object Pump and its slot Price.
class RawPump : public RawServer {
 public:
  RawPump() : RawServer(zybench::BenchServer::Get().conninfo(), {}) {
    ok_ = ready() && Run(zybench::kRawPutObject, {"Pump"}) &&
          Run(zybench::kRawPut, {"Pump", "Price", "0"}) && Analyze();
  }
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

void ServerPointRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  PumpDatabase database;
  CzyGenericObject pump(kUser, database.db(), "Pump", 0, nullptr, 0);
  pump.OpenFile();
  char buffer[CzyValueObject::kValueBufferSize];
  TimeLibraryCalls(state, "read", [&] {
    const bool read = pump.GetValue("Price", buffer) != 0;
    benchmark::DoNotOptimize(buffer[0]);
    return read;
  });
  pump.CloseFile(1, 0);
}
BENCHMARK(ServerPointRead)->UseRealTime();

// A value read as a value object must read it in one round trip, not knowing whether it is long:
// the slot $2 and the chunks of a long value of it (named from $3 up to $4), which the value is
// when the slot has none (it always has one here).
const Statement kRawReadValue{
    "read_value",
    "SELECT name, value FROM slots WHERE object = $1::bytea AND name = $2::bytea UNION ALL"
    " SELECT name, value FROM slots WHERE object = $1::bytea AND name >= $3::bytea"
    " AND name < $4::bytea"};

void RawPointRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  RawPump raw;
  if (!raw.ok() || !raw.Prepare({&kRawReadValue})) return state.SkipWithError("the twin's tables");
  std::string out;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    Answer rows =
        raw.Run(kRawReadValue, {"Pump", "Price", "_#SPLIT__Price__#", "_#SPLIT__Price__$"});
    if (!rows || PQntuples(rows.get()) != 1 || Bytes(rows.get(), 0, 0) != "Price") {
      state.SkipWithError("read");
    }
    if (rows) out = Bytes(rows.get(), 0, 1);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRoundTrips(state, raw.round_trips() - before);
}
BENCHMARK(RawPointRead)->UseRealTime();

void ServerWriteOpen(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  PumpDatabase database;
  CzyGenericObject pump(kUser, database.db(), "Pump", 0, nullptr, 0);
  pump.OpenFile();
  long round = 0;
  TimeLibraryCalls(state, "write",
                   [&] { return pump.SetValue("Price", Price(++round).c_str(), 0) != 0; });
  pump.CloseFile(1, 0);
}
BENCHMARK(ServerWriteOpen)->UseRealTime();

void RawWriteOpen(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  RawPump raw;
  if (!raw.ok() || !raw.Prepare({&kRawPutShort})) return state.SkipWithError("the twin's tables");
  long round = 0;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    if (!Written(raw.Run(kRawPutShort, {"Pump", "Price", Price(++round), kPriceFirstChunk}))) {
      state.SkipWithError("write");
    }
  }
  ReportRoundTrips(state, raw.round_trips() - before);
}
BENCHMARK(RawWriteOpen)->UseRealTime();

void ServerWriteNotOpen(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  PumpDatabase database;
  _zy_ld_34(database.db());
  CzyGenericObject pump(kUser, database.db(), "Pump", 0, nullptr, 0);
  long round = 0;
  TimeLibraryCalls(state, "write",
                   [&] { return pump.SetValue("Price", Price(++round).c_str(), 0) != 0; });
}
BENCHMARK(ServerWriteNotOpen)->UseRealTime();

// The database's update lock, tried for the one transaction, of the store's form: a class (of
// the twins' own) and the database's number (the twin's).
Statement TryLock(const RawServer& raw) {
  return {"try_lock", "SELECT pg_try_advisory_xact_lock(1514750787, " +
                          std::to_string(raw.key() & 0x7FFFFFFF) + ")"};
}

// No rival ever holds the lock here; the twin still reads the answer, and a refusal stops the
// benchmark.
void RawWriteNotOpen(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  RawPump raw;
  const Statement tryLock = TryLock(raw);
  if (!raw.ok() || !raw.Prepare({&tryLock, &kRawPutShort})) {
    return state.SkipWithError("the twin's tables");
  }
  long round = 0;
  std::vector<Answer> answers;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    answers.clear();
    raw.Add(zybench::kRawBegin, {});
    raw.Add(tryLock, {});
    raw.Add(kRawPutShort, {"Pump", "Price", Price(++round), kPriceFirstChunk});
    raw.Add(zybench::kRawCommit, {});
    if (!raw.Send(&answers) || answers.size() != 4 || Bytes(answers[1].get(), 0, 0) != "\x01" ||
        !Written(answers[2])) {
      state.SkipWithError("write");
    }
  }
  ReportRoundTrips(state, raw.round_trips() - before);
}
BENCHMARK(RawWriteNotOpen)->UseRealTime();

void ServerListSlots(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  PumpDatabase database;
  zy_store_begin(database.db());
  for (int i = 1; i < kListLength; ++i) {
    _zy_ld_13(database.db(), "Pump", ("Slot " + std::to_string(i)).c_str(), "value");
  }
  zy_store_commit(database.db());
  TimeLibraryCalls(state, "list", [&] {
    CStrList* names = lo_load_list2(database.db(), "Pump");
    const bool whole = list2_length(names) == kListLength;
    list2_delete(names);
    return whole;
  });
}
BENCHMARK(ServerListSlots)->Unit(benchmark::kMicrosecond)->UseRealTime();

const Statement kRawNames{"names",
                          "SELECT name FROM slots WHERE object = $1::bytea AND seq > 0"
                          " ORDER BY seq, name"};

void RawListSlots(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  RawPump raw;
  const bool filled =
      raw.ok() && raw.Prepare({&kRawNames}) &&
      raw.Command(
          "INSERT INTO slots SELECT 'Pump', convert_to('Slot ' || i, 'UTF8'), 'value',"
          " i + 1 FROM generate_series(1, " +
          std::to_string(kListLength - 1) + ") AS i") &&
      raw.Analyze();
  if (!filled) return state.SkipWithError("the twin's tables");
  std::string name;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    Answer rows = raw.Run(kRawNames, {"Pump"});
    CStrList* names = new CStrList;
    for (int i = 0; rows && i < PQntuples(rows.get()); ++i) {
      name = Bytes(rows.get(), i, 0);
      names->Append(name.c_str());
    }
    if (list2_length(names) != kListLength) state.SkipWithError("list");
    list2_delete(names);
  }
  ReportRoundTrips(state, raw.round_trips() - before);
}
BENCHMARK(RawListSlots)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
