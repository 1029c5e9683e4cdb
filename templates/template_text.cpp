/*
** The shared texts of the template modules; see template_text.h.
*/
#include "templates/template_text.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace zytemplate {

namespace {

// Has to match the length of kTypedPrefix, since Untyped compares exactly this many leading
// characters.
const int kTypedPrefixLength = 5;
// The prefix and the type letter after it.
const int kTypedHeadLength = 6;

}  // namespace

CzyString Typed(char letter, const char* text) {
  CzyString typed(kTypedPrefix);
  typed += letter;
  typed += text;
  return typed;
}

CzyString Untyped(const CzyString& text) {
  if (text.IsEmpty() || text.Left(kTypedPrefixLength).Compare(kTypedPrefix, 0) != 0) return text;
  // The type letter is dropped without being checked, so "_$T$_N45" gives "45", as would any other
  // letter in its place.
  return text.Mid(kTypedHeadLength);
}

bool IsGivenName(const char* name) { return name != nullptr && name[0] != '\n'; }

bool StartsWith(const CzyString& text, const char* marker) {
  const int length = static_cast<int>(std::strlen(marker));
  return text.Left(length).Compare(marker, 0) == 0 && text.GetLength() >= length;
}

long WholeNumber(const char* text) {
  if (text == nullptr) return 0;
  long value = std::strtol(text, nullptr, 10);
  // strtol itself stops at the limits of long; where long is wider than a 32-bit int, this turns
  // "3000000000" into 2147483647.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return value;
}

}  // namespace zytemplate
