// Readable, stable names for the cases of parameterised tests: gtest's default would print a
// case's raw bytes, which change from build to build and make CTest names unreadable.
#ifndef ZYBASE_TESTS_SUPPORT_CASE_NAME_H
#define ZYBASE_TESTS_SUPPORT_CASE_NAME_H

#include <cstddef>
#include <string>
#include <string_view>

namespace zytest {

// "r" + the case's row number, then the describing text with every run of characters other
// than letters and digits turned into one '_', cut to 40 characters: unique through the row
// number, stable as long as the table is.
std::string CaseName(std::size_t row, std::string_view text);

// A name generator for INSTANTIATE_TEST_SUITE_P over a table whose rows describe themselves
// through the field `field`.
#define ZYTEST_CASE_NAMES(field) \
  [](const auto& testCase) { return ::zytest::CaseName(testCase.index, testCase.param.field); }

}  // namespace zytest

#endif
