// The lists of raw template input as the applications hand it over: parallel names and entries,
// whose data words hold the addresses of further lists (pick lists, second-level lists) that
// this object owns for as long as it lives. Shared by the template tests and the raw-entry
// fuzz target.
#ifndef ZYBASE_TESTS_SUPPORT_RAW_LISTS_H
#define ZYBASE_TESTS_SUPPORT_RAW_LISTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zybase.h"

namespace zytest {

class RawLists {
 public:
  RawLists() = default;
  RawLists(const RawLists&) = delete;
  RawLists& operator=(const RawLists&) = delete;

  // A new empty list owned here, alive as long as this object.
  CStrList* Own() {
    lists_.push_back(std::make_unique<CStrList>());
    return lists_.back().get();
  }
  // The data word that hands a list over: its address.
  static std::uint64_t Address(const CStrList* list) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(list));
  }
  // One entry; the data words carry the entry's pick names and values (0: none).
  void AddEntry(const std::string& name, const std::string& entry, std::uint64_t pickNames,
                std::uint64_t pickValues) {
    names.Append(name.c_str(), pickNames);
    entries.Append(entry.c_str(), pickValues);
  }

  CStrList names;
  CStrList entries;

 private:
  std::vector<std::unique_ptr<CStrList>> lists_;
};

}  // namespace zytest

#endif
