/*
** The texts that the template modules share: typed attribute values ("_$T$_", a type letter,
** the value text), the test that refuses a name given to a reader, leading-marker tests and
** the whole-number reading of raw fields and pointers. Internal to the library; not exported.
*/
#ifndef ZYBASE_TEMPLATES_TEMPLATE_TEXT_H
#define ZYBASE_TEMPLATES_TEMPLATE_TEXT_H

#include "contracts/text/zy_string.h"

namespace zytemplate {

// The typed-text prefix and the type letters of attribute values.
constexpr const char* kTypedPrefix = "_$T$_";
constexpr char kNumber = 'N';
constexpr char kText = 'C';
constexpr char kFlag = 'B';
constexpr char kLimit = 'D';
// The flag values as typed attribute texts.
constexpr const char* kTrue = "_$T$_B1";
constexpr const char* kFalse = "_$T$_B0";

// "_$T$_" + letter + text (null text as empty).
CzyString Typed(char letter, const char* text);
// text without "_$T$_" and its type letter when it begins with the prefix; else unchanged.
CzyString Untyped(const CzyString& text);

// True when a name given to a template reader is usable: not null and not beginning with a
// line feed.
bool IsGivenName(const char* name);
// True when text begins with marker, compared with letter case.
bool StartsWith(const CzyString& text, const char* marker);

// The whole number at the start of text (blanks before it and a sign allowed), clamped to the
// range of an int; 0 for null, empty or a text that does not begin with a number.
long WholeNumber(const char* text);

}  // namespace zytemplate

#endif
