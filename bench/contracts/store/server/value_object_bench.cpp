// Value object figures on a server database, each beside its raw libpq twin (see store_bench.cpp
// for the pairs, their round-trip counters and scripts/server_bench.sh):
//   - a read through a chain of 10 parents, each naming the next in its slot "type" (raw: one
//     recursive query that makes the store's search through parent lists, depth first and
//     ending at cycles, until an object holds the slot);
//   - a 150,000-character value written, which the library splits over 25 chunk slots (raw: the
//     base slot and the chunks of the value before deleted, the object's row made where it is
//     missing and the 25 chunks put, in one transaction pipelined in one round trip), and read
//     (raw: the chunks in one select).
// The long writes alternate between two texts that differ in every chunk.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/raw_server.h"
#include "bench/support/server_bench.h"
#include "zybase.h"

namespace {

using zybench::Answer;
using zybench::RawServer;
using zybench::ReportRoundTrips;
using zybench::ServerDatabase;
using zybench::ServerGiven;
using zybench::Statement;
using zybench::TimeLibraryCalls;

const unsigned long kUser = 10001;
const int kParents = 10;
const int kLongLength = 150000;
const int kChunkLength = 6000;
const int kChunks = kLongLength / kChunkLength;

// The chunk slots of the slot Notes, and the range of names that holds them all.
std::string ChunkName(int index) { return "_#SPLIT__Notes__#" + std::to_string(index) + "_"; }
const char kChunksFrom[] = "_#SPLIT__Notes__#";
const char kChunksTo[] = "_#SPLIT__Notes__$";

// The twin's tables on the bench server, with its statements prepared.
class Raw : public RawServer {
 public:
  explicit Raw(std::initializer_list<const Statement*> statements)
      : RawServer(zybench::BenchServer::Get().conninfo(), statements) {}
};

std::string ChainName(int level) { return "Level" + std::to_string(level); }

void ServerInheritedRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  ServerDatabase database("chain");
  {
    CzyGenericObject root(kUser, database.db(), ChainName(0).c_str(), 1, nullptr, 0);
    root.SetValue("Maker", "Acme", 0);
  }
  for (int level = 1; level <= kParents; ++level) {
    CzyGenericObject child(kUser, database.db(), ChainName(level).c_str(), 1,
                           ChainName(level - 1).c_str(), 0);
  }
  CzyGenericObject leaf(kUser, database.db(), ChainName(kParents).c_str(), 0, nullptr, 0);
  leaf.OpenFile();
  char buffer[CzyValueObject::kValueBufferSize];
  int inherited = 0;
  TimeLibraryCalls(state, "read", [&] {
    const bool read = leaf.GetValueWithInheritance("Maker", buffer, &inherited) != 0;
    benchmark::DoNotOptimize(buffer[0]);
    return read;
  });
  leaf.CloseFile(1, 0);
}
BENCHMARK(ServerInheritedRead)->UseRealTime();

// The search that the store defines, which a raw client must make as well: from $1 through each
// object's parents (the lines of its slot "type", in their order, the bytes of each name kept),
// depth first, each object's own value first, a cycle ending where it closes; the first value
// of the slot $2 in that order.
const Statement kRawInherited{
    "inherited",
    "WITH RECURSIVE tree(object, path) AS (SELECT $1::bytea, ARRAY[]::bigint[] UNION ALL"
    " SELECT decode(l.line, 'escape'), tree.path || l.n FROM tree JOIN slots parent"
    " ON parent.object = tree.object AND parent.name = 'type'::bytea CROSS JOIN LATERAL"
    " unnest(string_to_array(encode(parent.value, 'escape'), E'\\n')) WITH ORDINALITY AS l(line, n)"
    " WHERE l.line <> '' AND NOT EXISTS (SELECT 1 FROM slots own WHERE own.object = tree.object"
    " AND own.name = $2::bytea AND length(own.value) > 0)) CYCLE object SET cycle USING trail"
    " SELECT found.value FROM tree JOIN slots found ON found.object = tree.object"
    " AND found.name = $2::bytea AND length(found.value) > 0 ORDER BY tree.path LIMIT 1"};

void RawInheritedRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  Raw raw({&kRawInherited});
  bool filled = raw.ready() && raw.Run(zybench::kRawPutObject, {ChainName(0)}) &&
                raw.Run(zybench::kRawPut, {ChainName(0), "Maker", "Acme"});
  for (int level = 1; filled && level <= kParents; ++level) {
    filled = raw.Run(zybench::kRawPutObject, {ChainName(level)}) &&
             raw.Run(zybench::kRawPut, {ChainName(level), "type", ChainName(level - 1)});
  }
  if (!filled || !raw.Analyze()) return state.SkipWithError("the twin's tables");
  const std::string leaf = ChainName(kParents);
  std::string out;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    Answer found = raw.Run(kRawInherited, {leaf, "Maker"});
    if (!found || PQntuples(found.get()) != 1) state.SkipWithError("read");
    if (found) out = zybench::Bytes(found.get(), 0, 0);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != "Acme") state.SkipWithError("the twin read another value");
  ReportRoundTrips(state, raw.round_trips() - before);
}
BENCHMARK(RawInheritedRead)->UseRealTime();

// Two long texts that differ in every chunk.
std::vector<std::string> LongTexts() {
  return {std::string(kLongLength, 'n'), std::string(kLongLength, 'm')};
}

// A database on the server with the object Pump, open; its file opened by the object too.
class OpenPump {
 public:
  OpenPump() : database_("notes"), pump_(kUser, database_.db(), "Pump", 1, nullptr, 0) {
    pump_.OpenFile();
  }
  ~OpenPump() { pump_.CloseFile(1, 0); }
  CzyGenericObject& pump() { return pump_; }

 private:
  ServerDatabase database_;
  CzyGenericObject pump_;
};

void ServerLongValueWrite(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  OpenPump open;
  const std::vector<std::string> texts = LongTexts();
  long round = 0;
  TimeLibraryCalls(state, "write", [&] {
    return open.pump().SetValue("Notes", texts[++round % 2].c_str(), 0) != 0;
  });
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(ServerLongValueWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The value of the slot $2 of the object $1, whole or in chunks (named from $3 up to $4), gone.
const Statement kRawDeleteValue{
    "delete_value",
    zybench::kRawBump +
        "DELETE FROM slots USING bump WHERE object = $1::bytea AND (name = $2::bytea"
        " OR (name >= $3::bytea AND name < $4::bytea))"};

void RawLongValueWrite(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  Raw raw({&kRawDeleteValue});
  if (!raw.ready() || !raw.Run(zybench::kRawPutObject, {"Pump"})) {
    return state.SkipWithError("the twin's tables");
  }
  const std::vector<std::string> texts = LongTexts();
  std::vector<std::string> names;
  for (int i = 1; i <= kChunks; ++i) names.push_back(ChunkName(i));
  long round = 0;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    const std::string_view text = texts[++round % 2];
    raw.Add(zybench::kRawBegin, {});
    raw.Add(kRawDeleteValue, {"Pump", "Notes", kChunksFrom, kChunksTo});
    raw.Add(zybench::kRawPutObject, {"Pump"});
    for (int i = 0; i < kChunks; ++i) {
      raw.Add(zybench::kRawPut,
              {"Pump", names[static_cast<std::size_t>(i)],
               text.substr(static_cast<std::size_t>(i) * kChunkLength, kChunkLength)});
    }
    raw.Add(zybench::kRawCommit, {});
    if (!raw.Send()) state.SkipWithError("write");
  }
  ReportRoundTrips(state, raw.round_trips() - before);
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(RawLongValueWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ServerLongValueRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  OpenPump open;
  open.pump().SetValue("Notes", LongTexts()[0].c_str(), 0);
  std::vector<char> buffer(CzyValueObject::kLongValueBufferSize);
  TimeLibraryCalls(state, "read", [&] {
    const bool read = open.pump().GetValue("Notes", buffer.data()) != 0;
    benchmark::DoNotOptimize(buffer[0]);
    return read;
  });
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(ServerLongValueRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The chunks of a value (named from $2 up to $3) of the object $1, in their order.
const Statement kRawReadChunks{
    "read_chunks",
    "SELECT value FROM slots WHERE object = $1::bytea AND name >= $2::bytea AND name < $3::bytea"
    " ORDER BY seq"};

void RawLongValueRead(benchmark::State& state) {
  if (!ServerGiven(state)) return;
  Raw raw({&kRawReadChunks});
  const std::string text = LongTexts()[0];
  bool filled = raw.ready() && raw.Run(zybench::kRawPutObject, {"Pump"});
  for (int i = 0; filled && i < kChunks; ++i) {
    filled = static_cast<bool>(raw.Run(
        zybench::kRawPut,
        {"Pump", ChunkName(i + 1),
         std::string_view(text).substr(static_cast<std::size_t>(i) * kChunkLength, kChunkLength)}));
  }
  if (!filled || !raw.Analyze()) return state.SkipWithError("the twin's tables");
  std::string joined;
  const auto before = raw.round_trips();
  for (auto _ : state) {
    Answer chunks = raw.Run(kRawReadChunks, {"Pump", kChunksFrom, kChunksTo});
    joined.clear();
    joined.reserve(kLongLength);
    for (int i = 0; chunks && i < PQntuples(chunks.get()); ++i) {
      joined += zybench::Bytes(chunks.get(), i, 0);
    }
    if (joined.size() != static_cast<std::size_t>(kLongLength)) state.SkipWithError("read");
    benchmark::DoNotOptimize(joined.data());
  }
  ReportRoundTrips(state, raw.round_trips() - before);
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(RawLongValueRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
