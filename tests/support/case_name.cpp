/*
 * Builds the name of a test case from its row number and the letters and digits of its text.
 */
#include "tests/support/case_name.h"

#include <cctype>

namespace zytest {

std::string CaseName(std::size_t row, std::string_view text) {
  const std::size_t kLimit = 40;
  std::string name = "r" + std::to_string(row);
  // Starting inside a gap gives "r3_ab" rather than "r3ab".
  bool gap = true;
  for (char c : text) {
    if (name.size() >= kLimit) break;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace zytest
