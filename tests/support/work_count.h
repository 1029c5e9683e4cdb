// Counts the work of an operation, so that a test can pin how much it does: the calls of the
// store's contract that it makes (what every engine answers), for the file engine's own tests
// the SQL statements it steps, and on a server the round trips it waits for. This file defines
// the hooks that the library asks (zybase_note_store_call, zybase_note_statement,
// zybase_note_round_trip); a test program that links it, and only such a program, counts.
#ifndef ZYBASE_TESTS_SUPPORT_WORK_COUNT_H
#define ZYBASE_TESTS_SUPPORT_WORK_COUNT_H

#include <functional>
#include <string>
#include <vector>

namespace zytest {

// The names of the store's calls that work() made, in order ("_zy_ld_13", "RewriteSlots").
std::vector<std::string> StoreCallsOf(const std::function<void()>& work);

// The SQL texts of the statements that work() stepped, in order (every step of a listing).
std::vector<std::string> StatementsOf(const std::function<void()>& work);

// What each round trip to a server that work() waited for asked (a statement's name, "batch",
// "connect" or a command), in order; none on a database file.
std::vector<std::string> RoundTripsOf(const std::function<void()>& work);

// The round trips but the checks that a database is still the one that was opened, which the
// registry makes once a library call before a write.
std::vector<std::string> WithoutPlaceChecks(std::vector<std::string> trips);

// The texts joined one a line, for a readable failure.
std::string Listed(const std::vector<std::string>& texts);

// How many of the texts are text.
int CountOf(const std::vector<std::string>& texts, const std::string& text);

}  // namespace zytest

#endif
