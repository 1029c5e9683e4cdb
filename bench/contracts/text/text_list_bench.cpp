// The text and list library on its hot paths: membership scans of big name lists, pair list
// lookups and writes, the dictionary text form, splitting and joining.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zybase.h"

namespace {

// The names share their first 22 characters and differ only from the number on, so a comparison
// that runs from the start passes a long equal prefix before it can tell two names apart.
std::string SlotName(int i) { return "__$$_SLOT_Slot number " + std::to_string(i) + "_FACET__"; }

CStrList NameList(int count) {
  CStrList list;
  for (int i = 0; i < count; ++i) list.Append(SlotName(i).c_str());
  return list;
}

// Worst case: the name is absent, every item is looked at.
void BM_StrListIsMemberAbsent(benchmark::State& state) {
  const CStrList list = NameList(static_cast<int>(state.range(0)));
  // NameList numbers its names from 0 up, so -1 gives a well-formed name that can't be in the
  // list.
  const std::string absent = SlotName(-1);
  for (auto _ : state) benchmark::DoNotOptimize(list.IsMember(absent.c_str()));
}
BENCHMARK(BM_StrListIsMemberAbsent)->Arg(1000)->Arg(10000);

void BM_StrListAppend(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  // Built before the timed loop, so that formatting the names isn't counted as append time.
  for (int i = 0; i < count; ++i) names.push_back(SlotName(i));
  for (auto _ : state) {
    // A new list each round makes every round start from empty; its destruction is timed as well.
    CStrList list;
    for (const std::string& name : names) list.Append(name.c_str());
    benchmark::DoNotOptimize(list.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StrListAppend)->Arg(10000);

void BM_StrListSplitAndJoin(benchmark::State& state) {
  CzyString joined;
  NameList(static_cast<int>(state.range(0))).GetTextList(joined, "\n");
  for (auto _ : state) {
    CStrList list;
    list.AddTextList(joined, '\n');
    CzyString back;
    list.GetTextList(back, "\n");
    benchmark::DoNotOptimize(back.GetLength());
  }
  // Times 2 because each round passes over the text twice, once to split it and once to join it
  // again.
  state.SetBytesProcessed(state.iterations() * joined.GetLength() * 2);
}
BENCHMARK(BM_StrListSplitAndJoin)->Arg(10000);

void BM_List2AppendLists(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const CStrList own = NameList(count);
  CStrList parent;
  // The parent starts halfway through the list's own names: with count 10000 it holds 5000 to
  // 14999, so 5000 names are duplicates and 5000 are new.
  for (int i = count / 2; i < count + count / 2; ++i) parent.Append(SlotName(i).c_str());
  for (auto _ : state) {
    // Each round works on a copy, so names added in one round can't turn into duplicates in the
    // next. The copying is part of the measured time.
    CStrList list(own);
    benchmark::DoNotOptimize(list2_append_lists(&list, &parent));
  }
}
BENCHMARK(BM_List2AppendLists)->Arg(10000);

CzyStrListPair PairList(int count) {
  CzyStrListPair pairs;
  pairs.SetDelimiters("#@!@#", "#$!$#");
  for (int i = 0; i < count; ++i) pairs.SetValue(SlotName(i).c_str(), "12.5\nUSD");
  return pairs;
}

void BM_PairListGetValue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const CzyStrListPair pairs = PairList(count);
  // A name from the middle, number 5000 of 10000, so a scan from either end would pass about half
  // of the pairs.
  const std::string name = SlotName(count / 2);
  CzyString value;
  for (auto _ : state) benchmark::DoNotOptimize(pairs.GetValue(name.c_str(), value));
}
BENCHMARK(BM_PairListGetValue)->Arg(10)->Arg(10000);

void BM_PairListReplaceValue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CzyStrListPair pairs = PairList(count);
  const std::string name = SlotName(count / 2);
  for (auto _ : state) benchmark::DoNotOptimize(pairs.SetValue(name.c_str(), "13\nEUR"));
}
BENCHMARK(BM_PairListReplaceValue)->Arg(10000);

void BM_PairListDeleteAndRestore(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CzyStrListPair pairs = PairList(count);
  const std::string name = SlotName(0);
  for (auto _ : state) {
    pairs.DeleteSlot(name.c_str());
    // Puts the name back so that the next round has a pair to delete; the figure covers both
    // calls.
    pairs.SetValue(name.c_str(), "1");
  }
}
BENCHMARK(BM_PairListDeleteAndRestore)->Arg(10000);

// A facet holder or value slot dictionary read and written back, as every facet write does.
void BM_PairListTextRoundTrip(benchmark::State& state) {
  CzyString blob;
  // The text is made once, outside the timing; each round then parses it into an empty pair list
  // and writes it out again.
  PairList(static_cast<int>(state.range(0))).GetTextBlob(blob);
  for (auto _ : state) {
    CzyStrListPair pairs;
    pairs.AddTextBlob(blob);
    CzyString back;
    pairs.GetTextBlob(back);
    benchmark::DoNotOptimize(back.GetLength());
  }
  state.SetBytesProcessed(state.iterations() * blob.GetLength() * 2);
}
BENCHMARK(BM_PairListTextRoundTrip)->Arg(8)->Arg(1000);

void BM_ConvertToDouble(benchmark::State& state) {
  double value = 0;
  // The text has outer spaces, a sign, a fraction and an exponent; it denotes -1.2345678.
  for (auto _ : state)
    benchmark::DoNotOptimize(CzyStringLib::APIConvertToDouble(" -1234.5678e-3 ", value));
}
BENCHMARK(BM_ConvertToDouble);

}  // namespace
