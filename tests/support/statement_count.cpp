/*
 * Collects the hook's SQL texts in a vector local to StatementsOf, through a pointer that is set
 * only while work runs; statements stepped at other times are dropped. There is one pointer, so
 * calls must not nest or overlap.
 */
#include "tests/support/statement_count.h"

#include <mutex>

namespace zytest {
namespace {

std::mutex guard;
std::vector<std::string>* recording = nullptr;

}  // namespace

std::vector<std::string> StatementsOf(const std::function<void()>& work) {
  std::vector<std::string> statements;
  {
    std::lock_guard<std::mutex> hold(guard);
    recording = &statements;
  }
  // The lock is released before this call, since the hook takes the same mutex for each statement
  // and would block for ever.
  work();
  std::lock_guard<std::mutex> hold(guard);
  recording = nullptr;
  return statements;
}

std::string Listed(const std::vector<std::string>& statements) {
  std::string text;
  for (const std::string& sql : statements) text += sql + "\n";
  return text;
}

}  // namespace zytest

// The store calls this before each statement it steps.
extern "C" void zybase_note_statement(const char* sql) {
  std::lock_guard<std::mutex> hold(zytest::guard);
  if (zytest::recording != nullptr) zytest::recording->push_back(sql != nullptr ? sql : "");
}
