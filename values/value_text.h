/*
** Helpers that CzySlot and CzyFacet share: the text form of a value and of a number, the first
** step of the text setters, terminated copies into callers' buffers, the units bracket, and
** the comparisons both records make. Internal to the library (not exported, not part of
** zybase.h).
*/
#ifndef ZYBASE_VALUES_VALUE_TEXT_H
#define ZYBASE_VALUES_VALUE_TEXT_H

#include <new>

#include "contracts/text/zy_str_list.h"
#include "contracts/text/zy_string.h"

namespace zyvalue {

// The text form of a slot or facet value into out (emptied first): GetValue into a buffer of
// GetValueBufferLength() characters. GetValue's result; 0 when the value needs no buffer.
template <typename Value>
int TextFormInto(const Value& value, CzyString& out) {
  out.Empty();
  const unsigned int length = value.GetValueBufferLength();
  if (length == 0) return 0;
  char* buffer = new (std::nothrow) char[length];
  if (buffer == nullptr) return 0;
  const int result = value.GetValue(buffer, length);
  if (result) out = buffer;
  delete[] buffer;
  return result;
}

// The first step of a text setter: clears value; false when text is null, which leaves nothing
// to read. Otherwise text is copied into copy and pointed at it first: it may be value's own
// text, which clearing frees.
template <typename Value>
bool ClearForText(Value& value, const char*& text, CzyString& copy) {
  if (text == nullptr) {
    value.Clear();
    return false;
  }
  copy = text;
  text = copy;
  value.Clear();
  return true;
}

// Copies text (null as "") into buffer, cut to size - 1 characters and always terminated.
// 1, or 0 with nothing written for a null buffer or size 0.
int CopyTerminated(char* buffer, unsigned long size, const char* text);

// The buffer a text (null as "") needs with its terminator; clamped to the largest unsigned
// int, which no stored text reaches.
unsigned int TextBufferLength(const char* text);

// The buffer the lines joined with line feeds need with their terminator.
unsigned int LinesBufferLength(const CStrList& lines);

// Joins lines with line feeds into buffer (CStrList::GetTextList); 0 for a null buffer or
// size 0. Sizes beyond an int are clamped: no join is that long.
int JoinLines(const CStrList& lines, char* buffer, unsigned long size);

// The lines of a number's text form: the kept text when present and not empty, else the
// number printed with "%lf" (or, when "%lf" would not read back to the same number, its
// shortest exact text); then the units when present.
CStrList NumberLines(const char* keptText, double number, const char* units);

// 1 when both texts are present and equal ignoring letter case.
int TextsEqualIgnoringCase(const char* text, const char* other);

// Number equality: equal numbers (NaN equals nothing) and, when units is present, the other
// units present and equal ignoring case.
int NumbersEqual(double number, const char* units, double otherNumber, const char* otherUnits);

// Null, or a text that begins with a line feed.
bool IsNoUnits(const char* units);

// Converts value from units `from` (null for none) to units `to` through the units library,
// opening it for the call when it was closed. 1 with converted set when the result units are
// `to`; 0 for a null or empty `to`.
int ConvertUnits(const char* from, const char* to, double value, double& converted);

}  // namespace zyvalue

#endif
