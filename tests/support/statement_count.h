// Counts the statements the store steps, so that a test can pin how much work an operation
// does. This file defines the hook that the store asks (zybase_note_statement); a test program
// that links it, and only such a program, counts.
#ifndef ZYBASE_TESTS_SUPPORT_STATEMENT_COUNT_H
#define ZYBASE_TESTS_SUPPORT_STATEMENT_COUNT_H

#include <functional>
#include <string>
#include <vector>

namespace zytest {

// The SQL texts of the statements that work() stepped, in order.
std::vector<std::string> StatementsOf(const std::function<void()>& work);

// The texts joined one a line, for a readable failure.
std::string Listed(const std::vector<std::string>& statements);

}  // namespace zytest

#endif
