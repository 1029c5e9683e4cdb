/*
** The one test of a given text that every module shares: a caller's text counts as given when
** it is present and not empty. Internal to the library; not exported.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_TEXT_CHECK_H
#define ZYBASE_CONTRACTS_TEXT_TEXT_CHECK_H

namespace zytext {

// True when text is present and not empty.
inline bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace zytext

#endif
