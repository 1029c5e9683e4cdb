// Texts that are not UTF-8 or look like the form that stands for such bytes, for the tests
// that carry stored bytes through documents, dumps and JSON, and a strict check of UTF-8.
#ifndef ZYBASE_TESTS_SUPPORT_AWKWARD_BYTES_H
#define ZYBASE_TESTS_SUPPORT_AWKWARD_BYTES_H

#include <string>
#include <vector>

namespace zytest {

// Whether text is well-formed UTF-8, by the table of well-formed byte sequences.
inline bool IsUtf8(const std::string& text) {
  struct Row {
    unsigned char first[2];  // lead byte range
    unsigned char second[2];
    int length;
  };
  const Row rows[] = {{{0x00, 0x7F}, {0, 0}, 1},       {{0xC2, 0xDF}, {0x80, 0xBF}, 2},
                      {{0xE0, 0xE0}, {0xA0, 0xBF}, 3}, {{0xE1, 0xEC}, {0x80, 0xBF}, 3},
                      {{0xED, 0xED}, {0x80, 0x9F}, 3}, {{0xEE, 0xEF}, {0x80, 0xBF}, 3},
                      {{0xF0, 0xF0}, {0x90, 0xBF}, 4}, {{0xF1, 0xF3}, {0x80, 0xBF}, 4},
                      {{0xF4, 0xF4}, {0x80, 0x8F}, 4}};
  auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
  for (size_t i = 0; i < text.size();) {
    const Row* row = nullptr;
    for (const Row& r : rows) {
      if (byte(i) >= r.first[0] && byte(i) <= r.first[1]) row = &r;
    }
    if (row == nullptr) return false;
    if (row->length > 1 && (byte(i + 1) < row->second[0] || byte(i + 1) > row->second[1])) {
      return false;
    }
    for (int k = 2; k < row->length; ++k) {
      if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
    }
    i += static_cast<size_t>(row->length);
  }
  return true;
}

// Texts that are not UTF-8, and texts that already look like the form that stands for bytes.
inline std::vector<std::string> AwkwardBytes() {
  std::string every;  // every byte but zero
  for (int c = 1; c <= 0xFF; ++c) every += static_cast<char>(c);
  return {every,
          "overlong \xC0\x80 \xE0\x80\xAF",
          "surrogate \xED\xA0\x80 past the end \xF4\x90\x80\x80",
          "cut \xE2\x82 lone \x80\xBF",
          "stands for 0x80 \xF3\xB0\x82\x80 and 0xFF \xF3\xB0\x83\xBF",
          "beside them \xF3\xB0\x81\xBF \xF3\xB0\x84\x80",
          "\\udb80\\udcff written out",
          "a dump's escapes \\x41\\n\\\\ written out",
          "\xFF"};
}

}  // namespace zytest

#endif
