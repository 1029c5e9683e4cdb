/*
** CzyString over std::string.
**
** Positions and counts arrive as ints from callers that compute them freely (Find results of
** -1, lengths of other texts), so every entry point clamps them to the held text before it
** touches std::string, whose own checks would throw. Blanks are the four characters
** " \t\r\n" everywhere in this file. Letter case is ASCII only: comparisons must not change
** with the process locale, since their results order stored names.
*/
#include "contracts/text/zy_string.h"

#include <cstring>

#include "contracts/text/number_text.h"

namespace {

// Wraps one std::string and turns int positions and possibly null C strings into calls that
// std::string accepts. Positions and counts for searching or slicing pass through ClampIndex, and
// Left, Right and the one-argument Mid all end in the two-argument Mid, the one place that copies
// a part out. Searches report a miss as -1 instead of npos. Assignment, += and trimming work in
// place and return the string itself, while the free + operators copy the left side and append to
// the copy with +=, which also gives them its null rule.
const char kBlanks[] = " \t\r\n";

// The sign is tested before the cast, since -1 as a size_t is huge and would end up at length
// instead of 0. With length 5, -1 gives 0 and 9 gives 5. The result may equal length, which is a
// valid start for a search or slice but not the index of a character.
int ClampIndex(int i, std::size_t length) {
  if (i < 0) return 0;
  if (static_cast<std::size_t>(i) > length) return static_cast<int>(length);
  return i;
}

unsigned char FoldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Bytes are compared unsigned, as strcmp does, so bytes above 127 sort after ASCII in both modes
// of Compare. Folding to lower case affects order: 'A' becomes 97 and sorts after '_' (95), though
// with case it is 65 and sorts before.
int CompareIgnoringCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int d = FoldCase(*x) - FoldCase(*y);
    if (d != 0 || *x == 0) return d;
  }
}

}  // namespace

CzyString::CzyString() = default;
CzyString::CzyString(const char* text) : text_(text != nullptr ? text : "") {}
CzyString::CzyString(const CzyString& other) = default;
CzyString::CzyString(CzyString&& other) noexcept = default;
CzyString::~CzyString() = default;

CzyString& CzyString::operator=(const CzyString& other) = default;
CzyString& CzyString::operator=(CzyString&& other) noexcept = default;

CzyString& CzyString::operator=(const char* text) {
  if (text == nullptr) {
    text_.clear();
  } else {
    text_.assign(text);  // safe when text points into text_
  }
  return *this;
}

CzyString& CzyString::operator+=(const CzyString& other) {
  text_ += other.text_;
  return *this;
}

CzyString& CzyString::operator+=(const char* text) {
  if (text != nullptr) text_.append(text);
  return *this;
}

CzyString& CzyString::operator+=(char c) {
  if (c != '\0') text_ += c;  // a terminator inside would hide the rest from Text() readers
  return *this;
}

const char* CzyString::Text() const { return text_.c_str(); }
CzyString::operator const char*() const { return text_.c_str(); }

int CzyString::GetLength() const { return static_cast<int>(text_.size()); }
int CzyString::IsEmpty() const { return text_.empty() ? 1 : 0; }

int CzyString::IsBlank() const {
  return text_.find_first_not_of(kBlanks) == std::string::npos ? 1 : 0;
}

int CzyString::IsNumeric() const {
  return zytext::ReadDecimalNumber(text_.data(), text_.size(), nullptr) ? 1 : 0;
}

int CzyString::Find(const char* text, int start) const {
  // std::string would report an empty text as found at start itself, so it is turned away before
  // the search.
  if (text == nullptr || *text == '\0') return -1;
  std::size_t at = text_.find(text, static_cast<std::size_t>(ClampIndex(start, text_.size())));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CzyString::Find(char c, int start) const {
  if (c == '\0') return -1;
  std::size_t at = text_.find(c, static_cast<std::size_t>(ClampIndex(start, text_.size())));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CzyString::ReverseFind(char c) const {
  if (c == '\0') return -1;
  std::size_t at = text_.rfind(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

CzyString CzyString::Left(int n) const { return Mid(0, n); }

CzyString CzyString::Right(int n) const {
  int count = ClampIndex(n, text_.size());
  return Mid(static_cast<int>(text_.size()) - count, count);
}

CzyString CzyString::Mid(int i) const { return Mid(i, GetLength()); }

// The count is clamped to what is left after the start: on "abcde", Mid(3, 10) takes 2 characters,
// "de". A negative start moves to 0 without shortening the count, so Mid(-2, 3) gives "abc".
CzyString CzyString::Mid(int i, int n) const {
  CzyString part;
  std::size_t from = static_cast<std::size_t>(ClampIndex(i, text_.size()));
  std::size_t count = static_cast<std::size_t>(ClampIndex(n, text_.size() - from));
  part.text_.assign(text_, from, count);
  return part;
}

CzyString& CzyString::Trim() {
  std::size_t first = text_.find_first_not_of(kBlanks);
  if (first == std::string::npos) {
    text_.clear();
    return *this;
  }
  // Cutting the right end first leaves first valid, because it lies at or before the last
  // character kept.
  TrimRight();
  text_.erase(0, first);
  return *this;
}

CzyString& CzyString::TrimRight() {
  std::size_t last = text_.find_last_not_of(kBlanks);
  text_.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

int CzyString::Compare(const char* text, int ignoreCase) const {
  const char* other = text != nullptr ? text : "";
  if (ignoreCase != 0) return CompareIgnoringCase(text_.c_str(), other);
  return std::strcmp(text_.c_str(), other);
}

char CzyString::GetAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= text_.size()) return '\0';
  return text_[static_cast<std::size_t>(i)];
}

void CzyString::Empty() { text_.clear(); }

CzyString operator+(const CzyString& left, const CzyString& right) {
  CzyString sum(left);
  sum += right;
  return sum;
}

CzyString operator+(const CzyString& left, const char* right) {
  CzyString sum(left);
  sum += right;
  return sum;
}

CzyString operator+(const char* left, const CzyString& right) {
  CzyString sum(left);
  sum += right;
  return sum;
}
