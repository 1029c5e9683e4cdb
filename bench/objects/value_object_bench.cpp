// Value object figures, each beside its raw twin: SQLite doing the same logical work with
// prepared statements kept, in WAL mode with synchronous=NORMAL. Every write alternates between
// two values (or writes a new slot each round), so that both sides really write pages.
//   - a short text written to an existing slot and to a new slot on an open database (raw: the
//     upsert on the store's own schema, and on a plain two-key table);
//   - the same written and read back on a closed database, which the call bracket opens and
//     closes for each call (raw: the connection kept, as the store keeps its own);
//   - a 150,000-character value written (the library splits it over 25 chunks; raw: the same
//     chunks deleted and inserted again in one transaction) and read (raw: the same rows read in
//     one read transaction: the absent base slot, the 25 chunks and the absent 26th);
//   - a read through a chain of 10 and of 100 parents (raw: the same walk, own lookup then the
//     parent's "type" per level, inside one read transaction).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/raw_store.h"
#include "bench/support/scratch_folder.h"
#include "zybase.h"

namespace {

const unsigned long kUser = 10001;
const char kShortText[] = "centrifugal pump, 12 stages";
const char kOtherText[] = "centrifugal pump, 14 stages";
const int kLongLength = 150000;
const int kChunkLength = 6000;

using zybench::RawSchema;
using zybench::RawStore;
using zybench::ScratchFolder;

const char* Alternate(long round) { return round % 2 ? kOtherText : kShortText; }

// ---- library set-up ----

class Library {
 public:
  Library() : db_(folder_.file("plant")) { _zy_ld_3(); }
  ~Library() { _zy_ld_4(); }
  const std::string& db() const { return db_; }

 private:
  ScratchFolder folder_;
  std::string db_;
};

// An object Pump with the slot Price, its file open.
class OpenPump {
 public:
  OpenPump() : pump_(kUser, library_.db().c_str(), "Pump", 1, nullptr, 0) {
    pump_.OpenFile();
    pump_.SetValue("Price", kShortText, 0);
  }
  ~OpenPump() { pump_.CloseFile(1, 0); }
  CzyGenericObject& pump() { return pump_; }

 private:
  Library library_;
  CzyGenericObject pump_;
};

void SlotWriteExisting(benchmark::State& state) {
  OpenPump open;
  long round = 0;
  for (auto _ : state) {
    if (!open.pump().SetValue("Price", Alternate(++round), 0)) state.SkipWithError("write");
  }
}
BENCHMARK(SlotWriteExisting);

void RawUpsertExisting(benchmark::State& state, RawSchema schema) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), schema);
  raw.Put("Pump", "Price", kShortText);
  long round = 0;
  for (auto _ : state) {
    if (!raw.Put("Pump", "Price", Alternate(++round))) state.SkipWithError("write");
  }
}
BENCHMARK_CAPTURE(RawUpsertExisting, RawUpsertStoreSchema, RawSchema::kStoreSlots);
BENCHMARK_CAPTURE(RawUpsertExisting, RawUpsertTwoKeyTable, RawSchema::kTwoKeys);

void SlotWriteNew(benchmark::State& state) {
  OpenPump open;
  long round = 0;
  std::string slot;
  for (auto _ : state) {
    slot = "Slot" + std::to_string(++round);
    if (!open.pump().SetValue(slot.c_str(), kShortText, 0)) state.SkipWithError("write");
  }
}
BENCHMARK(SlotWriteNew);

void RawUpsertNew(benchmark::State& state, RawSchema schema) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), schema);
  raw.Put("Pump", "Price", kShortText);
  long round = 0;
  std::string slot;
  for (auto _ : state) {
    slot = "Slot" + std::to_string(++round);
    if (!raw.Put("Pump", slot.c_str(), kShortText)) state.SkipWithError("write");
  }
}
BENCHMARK_CAPTURE(RawUpsertNew, RawUpsertStoreSchema, RawSchema::kStoreSlots);
BENCHMARK_CAPTURE(RawUpsertNew, RawUpsertTwoKeyTable, RawSchema::kTwoKeys);

void ShortTextClosed(benchmark::State& state) {
  Library library;
  CzyGenericObject pump(kUser, library.db().c_str(), "Pump", 1, nullptr, 0);
  char buffer[CzyValueObject::kValueBufferSize];
  long round = 0;
  for (auto _ : state) {
    pump.SetValue("Price", Alternate(++round), 0);
    pump.GetValue("Price", buffer);
    benchmark::DoNotOptimize(buffer[0]);
  }
}
BENCHMARK(ShortTextClosed);

// The store keeps its connection across the call bracket's closes, as this twin does.
void RawKeptConnectionShortText(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), RawSchema::kStoreSlots);
  std::string out;
  long round = 0;
  for (auto _ : state) {
    raw.Put("Pump", "Price", Alternate(++round));
    raw.Get("Pump", "Price", out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RawKeptConnectionShortText);

// Two long texts that differ in every chunk.
std::vector<std::string> LongTexts() {
  return {std::string(kLongLength, 'n'), std::string(kLongLength, 'm')};
}

void LongValueWrite(benchmark::State& state) {
  OpenPump open;
  const std::vector<std::string> texts = LongTexts();
  long round = 0;
  for (auto _ : state) {
    if (!open.pump().SetValue("Notes", texts[++round % 2].c_str(), 0)) state.SkipWithError("write");
  }
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(LongValueWrite);

std::string ChunkName(int index) { return "_#SPLIT__Notes__#" + std::to_string(index) + "_"; }

void RawDeleteAndReinsertChunks(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), RawSchema::kStoreSlots);
  const std::vector<std::string> texts = LongTexts();
  const int chunks = kLongLength / kChunkLength;
  std::vector<std::string> names;
  for (int i = 1; i <= chunks; ++i) names.push_back(ChunkName(i));
  long round = 0;
  for (auto _ : state) {
    const std::string& text = texts[++round % 2];
    raw.BeginWrite();
    for (const std::string& name : names) raw.Delete("Pump", name.c_str());
    for (int i = 0; i < chunks; ++i) {
      raw.Put("Pump", names[static_cast<size_t>(i)].c_str(), text.data() + i * kChunkLength,
              kChunkLength);
    }
    raw.Commit();
  }
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(RawDeleteAndReinsertChunks);

void LongValueRead(benchmark::State& state) {
  OpenPump open;
  const std::string text = LongTexts()[0];
  open.pump().SetValue("Notes", text.c_str(), 0);
  std::vector<char> buffer(CzyValueObject::kLongValueBufferSize);
  for (auto _ : state) {
    if (!open.pump().GetValue("Notes", buffer.data())) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer[0]);
  }
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(LongValueRead);

// The rows the library reads: the base slot (absent), the chunks, and the first chunk name that
// is absent, in one read transaction, the chunks joined.
void RawChunkRowsReadInOneReadTransaction(benchmark::State& state) {
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), RawSchema::kStoreSlots);
  const std::string text = LongTexts()[0];
  const int chunks = kLongLength / kChunkLength;
  std::vector<std::string> names;
  for (int i = 1; i <= chunks + 1; ++i) names.push_back(ChunkName(i));
  for (int i = 0; i < chunks; ++i) {
    raw.Put("Pump", names[static_cast<size_t>(i)].c_str(), text.data() + i * kChunkLength,
            kChunkLength);
  }
  std::string piece;
  std::string joined;
  for (auto _ : state) {
    raw.BeginRead();
    if (raw.Get("Pump", "Notes", piece)) state.SkipWithError("base");
    joined.clear();
    joined.reserve(kLongLength);
    for (const std::string& name : names) {
      if (!raw.Get("Pump", name.c_str(), piece)) break;
      joined += piece;
    }
    raw.Commit();
    if (joined.size() != static_cast<size_t>(kLongLength)) state.SkipWithError("read");
    benchmark::DoNotOptimize(joined.data());
  }
  state.SetBytesProcessed(state.iterations() * kLongLength);
}
BENCHMARK(RawChunkRowsReadInOneReadTransaction);

std::string ChainName(int level) { return "Level" + std::to_string(level); }

void InheritedRead(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  Library library;
  {
    CzyGenericObject root(kUser, library.db().c_str(), ChainName(0).c_str(), 1, nullptr, 0);
    root.SetValue("Maker", "Acme", 0);
  }
  for (int level = 1; level <= length; ++level) {
    CzyGenericObject child(kUser, library.db().c_str(), ChainName(level).c_str(), 1,
                           ChainName(level - 1).c_str(), 0);
  }
  CzyGenericObject leaf(kUser, library.db().c_str(), ChainName(length).c_str(), 0, nullptr, 0);
  leaf.OpenFile();
  char buffer[CzyValueObject::kValueBufferSize];
  int inherited = 0;
  for (auto _ : state) {
    if (!leaf.GetValueWithInheritance("Maker", buffer, &inherited)) state.SkipWithError("read");
    benchmark::DoNotOptimize(buffer[0]);
  }
  leaf.CloseFile(1, 0);
}
BENCHMARK(InheritedRead)->Arg(10)->Arg(100);

void RawInheritedWalkInOneReadTransaction(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  ScratchFolder folder;
  RawStore raw(folder.file("raw.db"), RawSchema::kStoreSlots);
  raw.Put(ChainName(0).c_str(), "Maker", "Acme");
  for (int level = 1; level <= length; ++level) {
    raw.Put(ChainName(level).c_str(), "type", ChainName(level - 1).c_str());
  }
  const std::string leaf = ChainName(length);
  std::string object;
  std::string out;
  for (auto _ : state) {
    raw.BeginRead();
    object = leaf;
    while (!raw.Get(object.c_str(), "Maker", out)) {
      std::string parent;
      if (!raw.Get(object.c_str(), "type", parent)) break;
      object = parent;
    }
    raw.Commit();
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RawInheritedWalkInOneReadTransaction)->Arg(10)->Arg(100);

}  // namespace
