/*
** CzyString: the text value of the text and list library.
**
** A CzyString owns one terminated text and never holds null: a string built from null is
** empty. Positions are zero-based character indexes; every operation that takes a position
** or a count clamps it to the text, so no argument can reach outside the held characters.
** Nothing here throws for bad arguments.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_ZY_STRING_H
#define ZYBASE_CONTRACTS_TEXT_ZY_STRING_H

#include <string>

#include "../../zybase_export.h"

class ZYBASE_API CzyString {
 public:
  CzyString();
  // A copy of text; null gives an empty string.
  CzyString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  CzyString(const CzyString& other);
  CzyString(CzyString&& other) noexcept;
  ~CzyString();

  CzyString& operator=(const CzyString& other);
  CzyString& operator=(CzyString&& other) noexcept;
  CzyString& operator=(const char* text);  // null empties
  CzyString& operator+=(const CzyString& other);
  CzyString& operator+=(const char* text);  // null appends nothing
  CzyString& operator+=(char c);            // '\0' appends nothing

  // The held text, terminated; valid until the string is next changed.
  const char* Text() const;
  operator const char*() const;  // NOLINT(google-explicit-constructor)

  int GetLength() const;
  // 1 when there are no characters.
  int IsEmpty() const;
  // 1 when the text is empty or holds only blanks, tabs, carriage returns and line feeds.
  int IsBlank() const;
  // 1 when the whole text is one finite decimal number: optional blanks around it, an optional
  // sign, digits with an optional decimal point, an optional exponent. Anything else gives 0.
  int IsNumeric() const;

  // Index of the first occurrence of text (or c), at or after start; -1 when absent or when
  // text is null or empty.
  int Find(const char* text, int start = 0) const;
  int Find(char c, int start = 0) const;
  // Index of the last occurrence of c; -1 when absent.
  int ReverseFind(char c) const;

  // The first n characters, the last n, everything from i, n characters from i. Out-of-range
  // positions and counts are clamped; a negative count gives an empty string.
  CzyString Left(int n) const;
  CzyString Right(int n) const;
  CzyString Mid(int i) const;
  CzyString Mid(int i, int n) const;

  // Remove blanks, tabs, carriage returns and line feeds at both ends / at the end; in place.
  CzyString& Trim();
  CzyString& TrimRight();

  // 0 when equal; negative or positive as the text sorts before or after the other. ignoreCase
  // 0 compares with letter case, nonzero without. A null text compares as empty.
  int Compare(const char* text, int ignoreCase) const;

  // The character at i; '\0' when i is outside the text.
  char GetAt(int i) const;
  void Empty();

  // The held std::string, for code inside the library and its tests.
  const std::string& Str() const { return text_; }

 private:
  std::string text_;
};

ZYBASE_API CzyString operator+(const CzyString& left, const CzyString& right);
ZYBASE_API CzyString operator+(const CzyString& left, const char* right);
ZYBASE_API CzyString operator+(const char* left, const CzyString& right);

#endif
