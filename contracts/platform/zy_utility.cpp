/*
** The utility library's small calls: message output through a redirectable sink, the file
** test and the number-to-text helpers.
**
** m_printf formats into a stack buffer first and only allocates when a message is longer, so
** the common short message costs no allocation and no message is ever cut or overflows. The
** sink is set and called under one lock, so that a message of any thread goes whole to the
** sink that is set (a sink may print messages itself: the lock is recursive).
** compiler_float_to_string relies on std::to_chars, whose plain form gives the shortest text
** that reads back to the same double.
*/
#include "contracts/platform/zy_utility.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "contracts/text/bounded_copy.h"
#include "contracts/text/text_check.h"

namespace {

// Each message on a line of its own, in one write: a message that lacks the line feed gets it.
void WriteToStandardError(const char* message, void*) {
  std::string line = message;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

ZyMessageSink message_sink = &WriteToStandardError;
void* message_context = nullptr;

std::recursive_mutex& SinkLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

}  // namespace

extern "C" {

int m_printf(const char* format, ...) {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  char small[512];
  int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string large;
  if (length >= 0 && static_cast<size_t>(length) >= sizeof small) {
    large.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&large[0], large.size(), format, again);
  }
  va_end(again);
  if (length < 0) return length;
  std::lock_guard<std::recursive_mutex> guard(SinkLock());
  message_sink(large.empty() ? small : large.c_str(), message_context);
  return length;
}

void zy_set_message_sink(ZyMessageSink sink, void* context) {
  std::lock_guard<std::recursive_mutex> guard(SinkLock());
  message_sink = sink != nullptr ? sink : &WriteToStandardError;
  message_context = sink != nullptr ? context : nullptr;
}

int ffile_exists(const char* name) {
  if (!zytext::HasText(name)) return 0;
  struct stat info;
  return stat(name, &info) == 0 && !S_ISDIR(info.st_mode) ? 1 : 0;
}

int compiler_float_to_string(double value, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  char text[64];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  if (end.ec != std::errc()) {  // 64 characters hold every double; kept for safety
    zytext::CopyIfFits({}, buffer, size);
    return 0;
  }
  return zytext::CopyIfFits(std::string_view(text, end.ptr - text), buffer, size);
}

char* str_del_blanks_trailing(char* text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  text[length] = '\0';
  return text;
}

}  // extern "C"
