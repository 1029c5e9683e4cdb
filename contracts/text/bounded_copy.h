/*
** The one bounded copy that the stand-ins fill their callers' buffers with: a text goes in
** whole with its terminator or not at all, so a caller never reads a cut text as a whole one.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_BOUNDED_COPY_H
#define ZYBASE_CONTRACTS_TEXT_BOUNDED_COPY_H

#include <cstring>
#include <string_view>

namespace zytext {

// Copies text and a terminator into buffer (size characters) and returns 1 when they fit;
// otherwise empties the buffer and returns 0. A null buffer or a size below 1 takes nothing.
inline int CopyIfFits(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  if (text.size() >= static_cast<size_t>(size)) {
    buffer[0] = '\0';
    return 0;
  }
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return 1;
}

}  // namespace zytext

#endif
