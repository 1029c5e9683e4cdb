// What the fuzz targets share: the input as the library's callers hand it over (a text ends at
// its first NUL byte), a check that ends the run loudly when a property fails, and silence:
// the library's messages, which some inputs call for on every run, go nowhere.
#ifndef ZYBASE_FUZZ_FUZZ_INPUT_H
#define ZYBASE_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "contracts/platform/zy_utility.h"

namespace zyfuzz {

inline void DropMessage(const char*, void*) {}

// Set before the first input: a message printed per input would slow the run to the speed of
// its log.
inline const bool kMessagesDropped = (zy_set_message_sink(DropMessage, nullptr), true);

// The bytes up to the first NUL, as a C caller would pass them.
inline std::string Text(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  return std::string(bytes, strnlen(bytes, size));
}

// Aborts with what failed, so that libFuzzer keeps the input as a crash.
#define ZYFUZZ_CHECK(condition)                                                             \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

}  // namespace zyfuzz

#endif
