/*
** Decimal number texts.
**
** The grammar is checked by hand first, because the standard readers each accept more than a
** number (hex, "inf", "nan", a leading '+' or blanks, depending on the reader) or depend on the
** locale. Only the checked digits go to std::from_chars, which is locale-independent and exact.
** from_chars reports both overflow and underflow as out of range; the decimal magnitude seen
** during the check tells them apart.
*/
#include "contracts/text/number_text.h"

#include <charconv>
#include <system_error>

namespace zytext {
namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are all the same to a double; saturating keeps the sum from overflowing.
constexpr long kExponentCap = 100000;

}  // namespace

bool ReadDecimalNumber(const char* text, std::size_t length, double* value) {
  if (text == nullptr) return false;
  const char* p = text;
  const char* end = text + length;
  while (p < end && IsBlankChar(*p)) ++p;
  while (end > p && IsBlankChar(end[-1])) --end;

  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  const char* number = p;  // from_chars takes '-' but not '+': hand it the unsigned part

  // Decimal magnitude of the first significant digit, to tell overflow from underflow.
  long magnitude = 0;
  bool seenSignificant = false;
  bool seenDigit = false;
  while (p < end && IsDigit(*p)) {
    seenDigit = true;
    if (*p != '0') seenSignificant = true;
    if (seenSignificant) ++magnitude;
    ++p;
  }
  if (p < end && *p == '.') {
    ++p;
    while (p < end && IsDigit(*p)) {
      seenDigit = true;
      if (*p != '0') seenSignificant = true;
      if (!seenSignificant) --magnitude;
      ++p;
    }
  }
  if (!seenDigit) return false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = (*p++ == '-');
    if (p == end || !IsDigit(*p)) return false;
    long exponent = 0;
    while (p < end && IsDigit(*p)) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    magnitude += negativeExponent ? -exponent : exponent;
  }
  if (p != end) return false;

  double parsed = 0.0;
  std::from_chars_result r = std::from_chars(number, end, parsed, std::chars_format::general);
  if (r.ptr != end) return false;
  if (r.ec == std::errc::result_out_of_range) {
    if (seenSignificant && magnitude > 0) return false;  // beyond the largest double
    parsed = 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  if (value != nullptr) *value = negative ? -parsed : parsed;
  return true;
}

}  // namespace zytext
