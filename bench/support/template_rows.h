// The rows that a cost-API template's build writes, for the twins of the template benchmarks: its
// raw input (every entry a field of the sixteen raw lines with a pick list of four picks, one with
// a second-level list of two names, and two note lines) and the object and slot rows that the
// library makes of it, in the order it writes them. Each round's values carry the round number,
// so that each round writes different bytes.
#ifndef ZYBASE_BENCH_SUPPORT_TEMPLATE_ROWS_H
#define ZYBASE_BENCH_SUPPORT_TEMPLATE_ROWS_H

#include <cstdint>
#include <string>
#include <vector>

#include "zybase.h"

namespace zybench {

inline const char* const kAttributes[] = {
    "Length",      "Units",      "Unit ID",        "Slot Type",
    "Card Number", "Card Pos",   "Data Length",    "Min",
    "Max",         "Default",    "Req Ind",        "Row Num",
    "Old Number",  "New Number", "Scroll Pointer", "Notes Pointer"};

inline std::string Field(int i) { return "F" + std::to_string(i); }
inline std::string Template(int round) { return "Pump" + std::to_string(round); }

// The raw entry of field i in round: its values carry the round, so each round differs.
inline std::string RawEntry(int i, int round) {
  const std::string r = std::to_string(round);
  return "10\nFT\n2\n1\n" + std::to_string(i / 20) + "\n" + std::to_string(i % 20) + "\n8\n0\n" +
         r + "\n5\n1\n1\n1200\n1300\n" + std::to_string(i + 1) + "\n" + std::to_string(i + 1) +
         "\n__#NOTE#__Check round " + r + "\nsecond line";
}

// The raw input of n entries with their pick lists, owning the lists its data words point at.
class RawInput {
 public:
  RawInput(int n, int round) : picks_(n), values_(n), subs_(n) {
    names.Append("Title");
    entries.Append(("Pump " + std::to_string(round)).c_str());
    const std::string r = std::to_string(round);
    for (int i = 0; i < n; ++i) {
      auto index = static_cast<std::size_t>(i);
      subs_[index].Append("Carbon", static_cast<std::uint64_t>(1001 + i));
      subs_[index].Append("Stainless");
      picks_[index].Append("1_POS#Steel", Address(subs_[index]));
      picks_[index].Append("2_POS#Bronze");
      picks_[index].Append("3_POS#Cast iron");
      picks_[index].Append("__$BLANK_1");
      for (const char* value : {"ST", "BR", "CI", "0"}) values_[index].Append((value + r).c_str());
      names.Append(Field(i).c_str(), Address(picks_[index]));
      entries.Append(RawEntry(i, round).c_str(), Address(values_[index]));
    }
  }

  CStrList names;
  CStrList entries;

 private:
  static std::uint64_t Address(const CStrList& list) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&list));
  }
  std::vector<CStrList> picks_;
  std::vector<CStrList> values_;
  std::vector<CStrList> subs_;
};

// The fixed fields of a cost-API template, as the build stores them.
inline const char* const kFixedFields[][2] = {
    {"__zy__REFERENCE_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N2#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Row Num#@!@#_$T$_N1#$!$#"
     "Display Name#@!@#_$T$_CItem Reference Number#$!$#Read Only#@!@#_$T$_B1"},
    {"__zy__INTERNAL_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N45#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Display Name#@!@#_$T$_CInternal Number#$!$#"
     "Read Only#@!@#_$T$_B1#$!$#Hidden#@!@#_$T$_B1"},
    {"__zy__ORDER_NUMBER",
     "Slot Type#@!@#_$T$_N5#$!$#Card Pos#@!@#_$T$_N71#$!$#Card Number#@!@#_$T$_N0#$!$#"
     "Data Length#@!@#_$T$_N4#$!$#Display Name#@!@#_$T$_COrder Number#$!$#"
     "Read Only#@!@#_$T$_B1#$!$#Hidden#@!@#_$T$_B1"},
};

// The dictionary text of a field's raw entry, as the build stores it.
inline std::string Dictionary(const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = entry.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(entry.substr(start, end - start));
  }
  lines.push_back(entry.substr(start));
  const char letters[] = "NCNNCNNDDCNNNNNN";
  std::string text;
  for (std::size_t k = 0; k < 16; ++k) {
    if (!text.empty()) text += "#$!$#";
    text += std::string(kAttributes[k]) + "#@!@#_$T$_" + letters[k] + lines[k];
  }
  return text;
}

// The rows of a build in the order the library writes them, to rows (a twin that has PutObject,
// Put, BeginWrite and Commit); afterEntry(i) runs once the rows of entry i are written.
template <typename Rows, typename AfterEntry>
void WriteBuildRows(Rows& raw, int n, int round, AfterEntry afterEntry) {
  const std::string r = std::to_string(round);
  const std::string name = Template(round);
  raw.PutObject(name.c_str());
  raw.BeginWrite();
  raw.Put(name.c_str(), "Title", ("Title#@!@#_$T$_CPump " + r + "#$!$#Hidden#@!@#_$T$_B1").c_str());
  for (int i = 0; i < n; ++i) {
    const std::string pointer = std::to_string(i + 1);
    const std::string list = "S-" + pointer;
    const std::string sub = std::to_string(1001 + i);
    raw.PutObject(list.c_str());
    if (i == 0) raw.PutObject("Sub Scroll Lists");
    raw.Put("Sub Scroll Lists", sub.c_str(), "Carbon#@!@# #$!$#Stainless#@!@# ");
    raw.Put(list.c_str(), ("1_POS#__#SUB#__" + sub + "__#NUM#__Steel").c_str(), ("ST" + r).c_str());
    raw.Put(list.c_str(), "2_POS#Bronze", ("BR" + r).c_str());
    raw.Put(list.c_str(), "3_POS#Cast iron", ("CI" + r).c_str());
    raw.Put(list.c_str(), "__$BLANK_1", ("0" + r).c_str());
    if (i == 0) raw.PutObject("Note Lists");
    raw.Put("Note Lists", ("N-" + pointer).c_str(), ("Check round " + r + "\nsecond line").c_str());
    raw.Put(name.c_str(), Field(i).c_str(), Dictionary(RawEntry(i, round)).c_str());
    afterEntry(i);
  }
  for (const auto& field : kFixedFields) raw.Put(name.c_str(), field[0], field[1]);
  raw.Commit();
}

}  // namespace zybench

#endif
