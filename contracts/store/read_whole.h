/*
** Reading a text of any length from the store into a buffer of the caller's own.
**
** The store fills a buffer only within the size it is given; when the text needs more it fails
** with ZY_LD_TOO_SMALL and tells the size needed (zy_store_needed_size). ReadWhole starts with
** the usual buffer size and reads again with the size asked for, so that no listing or value is
** ever capped by a buffer the library chose. A listing can grow between two reads (another
** process writing), so the read is repeated while the store keeps asking for more, a few times
** at most.
*/
#ifndef ZYBASE_CONTRACTS_STORE_READ_WHOLE_H
#define ZYBASE_CONTRACTS_STORE_READ_WHOLE_H

#include <new>
#include <string>
#include <vector>

#include "contracts/store/zy_store.h"

namespace zystore {

// Runs read(buffer, size), a store call that fills buffer, until the whole text fits, and puts
// the text into text (empty after a failure). The store's result; 0 when no buffer can be had,
// since nothing may throw out of the library.
template <typename Read>
int ReadWhole(Read read, std::string& text, int firstSize = ZY_LD_NAME_LIST_SIZE) {
  const int kAttempts = 8;
  text.clear();
  try {
    std::vector<char> buffer(static_cast<std::size_t>(firstSize), '\0');
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      int result = read(buffer.data(), static_cast<int>(buffer.size()));
      int needed = zy_store_needed_size();
      if (result || _zy_ld_55() != ZY_LD_TOO_SMALL || needed <= static_cast<int>(buffer.size())) {
        buffer.back() = '\0';
        if (result) text = buffer.data();
        return result;
      }
      buffer.assign(static_cast<std::size_t>(needed), '\0');
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

}  // namespace zystore

#endif
