/*
** Texts in byte order, as the engines sort names: the bounds of the names that begin with a
** prefix.
*/
#ifndef ZYBASE_CONTRACTS_STORE_BYTE_ORDER_H
#define ZYBASE_CONTRACTS_STORE_BYTE_ORDER_H

#include <string>

namespace zystore {

// The least text that follows every text beginning with prefix; empty when none does.
inline std::string PrefixEnd(std::string prefix) {
  while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
  if (!prefix.empty()) prefix.back() = static_cast<char>(prefix.back() + 1);
  return prefix;
}

}  // namespace zystore

#endif
