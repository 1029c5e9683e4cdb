// Line splitting and number reading. Splitting a text and joining the pieces with the same
// separator gives the text back, and every counter of pieces agrees with the splitter; a
// number that reads, printed with 17 digits, reads back as the same number, and the number
// readers never disagree.
#include <cmath>
#include <cstdio>

#include "contracts/store/zy_store.h"
#include "contracts/text/number_text.h"
#include "contracts/text/text_split.h"
#include "contracts/text/zy_str_list.h"
#include "contracts/text/zy_string.h"
#include "contracts/text/zy_text_lib.h"
#include "fuzz/fuzz_input.h"

namespace {

void CheckSplit(const std::string& text, const std::string& separator) {
  CStrList pieces;
  const int added = pieces.AddTextList(text.c_str(), separator.c_str());
  ZYFUZZ_CHECK(added == pieces.GetLength());
  const int split = zytext::SplitText(text, separator, [](std::string_view) {});
  ZYFUZZ_CHECK(added == split);
  if (text.empty()) return;
  CzyString joined;
  pieces.GetTextList(joined, separator.c_str());
  ZYFUZZ_CHECK(text == joined.Text());
  const int length = pieces.GetTextListLen(separator.c_str());
  ZYFUZZ_CHECK(length == static_cast<int>(text.size()) + 1);
  std::string buffer(static_cast<std::size_t>(length), 'x');
  ZYFUZZ_CHECK(pieces.GetTextList(&buffer[0], length, separator.c_str()));
  ZYFUZZ_CHECK(text == buffer.c_str());
  ZYFUZZ_CHECK(!pieces.GetTextList(&buffer[0], length - 1, separator.c_str()));
}

void CheckLines(const std::string& text) {
  const int count = CzyStringLib::GetTokenCount(text.c_str(), '\n');
  ZYFUZZ_CHECK(count == _zy_af3_22(text.c_str()));
  CStrList lines;
  ZYFUZZ_CHECK(lines.AddTextList(text.c_str(), '\n') == count);
  CzyString rest(text.c_str());
  CzyString first;
  int popped = 0;
  while (list_pop_first(rest, first)) {
    ZYFUZZ_CHECK(popped < count);
    ZYFUZZ_CHECK(std::string(first.Text()) == lines.GetTextAt(popped));
    ++popped;
  }
}

void CheckNumber(const std::string& text) {
  double value = 0;
  const bool reads = zytext::ReadDecimalNumber(text.c_str(), text.size(), &value);
  double viaLib = 0;
  ZYFUZZ_CHECK((CzyStringLib::APIConvertToDouble(text.c_str(), viaLib) != 0) == reads);
  CzyString asString(text.c_str());
  const int numeric = asString.IsNumeric();
  if (!reads) return;
  ZYFUZZ_CHECK(std::isfinite(value));
  ZYFUZZ_CHECK(viaLib == value);
  ZYFUZZ_CHECK(numeric);
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17g", value);
  double again = 0;
  ZYFUZZ_CHECK(zytext::ReadDecimalNumber(printed, std::strlen(printed), &again));
  ZYFUZZ_CHECK(again == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks a separator length (0 to 3 bytes taken from the input), the rest is
  // the text; the whole input is also split at line feeds and read as a number.
  const std::string all = zyfuzz::Text(data, size);
  CheckLines(all);
  CheckNumber(all);
  CheckSplit(all, "\n");
  if (size > 0) {
    const std::size_t separatorLength = std::min<std::size_t>(data[0] % 4, size - 1);
    const std::string separator = zyfuzz::Text(data + 1, separatorLength);
    const std::size_t textAt = 1 + separatorLength;
    CheckSplit(zyfuzz::Text(data + textAt, size - textAt), separator);
  }
  return 0;
}
