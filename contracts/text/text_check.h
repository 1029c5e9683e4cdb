/*
** The tests of a given text that every module shares: a caller's text counts as given when it
** is present and not empty, and a name fits the store's one-name-a-line listings when it is
** given and holds no line feed. Internal to the library; not exported.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_TEXT_CHECK_H
#define ZYBASE_CONTRACTS_TEXT_TEXT_CHECK_H

#include <cstring>

namespace zytext {

// True when text is present and not empty.
inline bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// True when name may name a stored object or slot: given, and without a line feed.
inline bool IsOneLineName(const char* name) {
  return HasText(name) && std::strchr(name, '\n') == nullptr;
}

}  // namespace zytext

#endif
