/*
** The text form of numbers and the comparisons shared by the slot and facet records.
**
** A number line is "%lf" (six decimals) whenever that text reads back to the same double. A
** number that six decimals would change (1e-7 would become 0.000000) or whose "%lf" text
** passes the 255 characters of a number line (1e300) is written in the shortest text that
** reads back to it instead, so writing a value never alters it.
*/
#include "values/value_text.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "contracts/platform/zy_utility.h"
#include "contracts/text/text_check.h"
#include "contracts/text/zy_string.h"
#include "contracts/text/zy_text_lib.h"
#include "contracts/units/zy_units.h"

namespace zyvalue {

namespace {

const int kNumberLineSize = 256;  // 255 characters and the terminator
const int kResultUnitsSize = 256;

// Writes the number line of number into line (kNumberLineSize characters).
void PrintNumberLine(double number, char (&line)[kNumberLineSize]) {
  int length = snprintf(line, sizeof line, "%lf", number);
  double readBack = 0;
  bool fits = length >= 0 && length < kNumberLineSize;
  if (fits && CzyStringLib::APIConvertToDouble(line, readBack) && readBack == number) return;
  char shortest[kNumberLineSize];
  if (compiler_float_to_string(number, shortest, sizeof shortest)) {
    memcpy(line, shortest, sizeof shortest);
  } else if (!fits) {
    line[0] = '\0';
  }
}

}  // namespace

int CopyTerminated(char* buffer, unsigned long size, const char* text) {
  if (buffer == nullptr || size == 0) return 0;
  if (text == nullptr) text = "";
  size_t length = strlen(text);
  if (length > size - 1) length = size - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
  return 1;
}

unsigned int TextBufferLength(const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) + 1 : 1;
  return length < UINT_MAX ? static_cast<unsigned int>(length) : UINT_MAX;
}

unsigned int LinesBufferLength(const CStrList& lines) {
  const int length = lines.GetTextListLen("\n");
  return length > 0 ? static_cast<unsigned int>(length) : 0;
}

int JoinLines(const CStrList& lines, char* buffer, unsigned long size) {
  if (buffer == nullptr || size == 0) return 0;
  int clamped = size > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(size);
  return lines.GetTextList(buffer, clamped, "\n");
}

CStrList NumberLines(const char* keptText, double number, const char* units) {
  CStrList lines;
  if (zytext::HasText(keptText)) {
    lines.Append(keptText);
  } else {
    char line[kNumberLineSize];
    PrintNumberLine(number, line);
    lines.Append(line);
  }
  if (units != nullptr) lines.Append(units);
  return lines;
}

int TextsEqualIgnoringCase(const char* text, const char* other) {
  if (text == nullptr || other == nullptr) return 0;
  return CzyString(text).Compare(other, 1) == 0 ? 1 : 0;
}

int NumbersEqual(double number, const char* units, double otherNumber, const char* otherUnits) {
  if (!(number == otherNumber)) return 0;
  if (units == nullptr) return 1;
  return TextsEqualIgnoringCase(units, otherUnits);
}

bool IsNoUnits(const char* units) { return units == nullptr || units[0] == '\n'; }

int ConvertUnits(const char* from, const char* to, double value, double& converted) {
  // Result units that come back empty would otherwise match an empty target.
  if (!zytext::HasText(to)) return 0;
  const int wasOpen = units_is_open();
  if (!wasOpen) units_open();
  char resultUnits[kResultUnitsSize] = "";
  double result = value;
  units_adjust(from, to, &value, &result, resultUnits, "", "b", kResultUnitsSize);
  resultUnits[kResultUnitsSize - 1] = '\0';
  if (!wasOpen) units_close();
  if (!TextsEqualIgnoringCase(resultUnits, to)) return 0;
  converted = result;
  return 1;
}

}  // namespace zyvalue
