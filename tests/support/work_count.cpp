/*
 * Collects what the library reports through three C hooks while a given function runs. Each kind
 * of report has a pointer of its own, null when nobody records it: Recorded aims the pointer at a
 * local list, runs the work and clears the pointer again, and the hooks append through Note.
 * Recordings of different kinds can nest; two of one kind must not overlap, since the inner one
 * would end the outer.
 */
#include "tests/support/work_count.h"

#include <algorithm>
#include <mutex>

namespace zytest {
namespace {

std::mutex guard;
std::vector<std::string>* calls = nullptr;
std::vector<std::string>* statements = nullptr;
std::vector<std::string>* roundTrips = nullptr;

// Records what work() does into the list that target points at while it runs.
std::vector<std::string> Recorded(std::vector<std::string>*& target,
                                  const std::function<void()>& work) {
  std::vector<std::string> recorded;
  {
    std::lock_guard<std::mutex> hold(guard);
    target = &recorded;
  }
  // Runs with the mutex free, because the hooks it sets off lock the same mutex in Note and would
  // otherwise deadlock.
  work();
  std::lock_guard<std::mutex> hold(guard);
  target = nullptr;
  return recorded;
}

void Note(std::vector<std::string>* target, const char* text) {
  std::lock_guard<std::mutex> hold(guard);
  // A null text still adds an entry, an empty one, so the count stays right.
  if (target != nullptr) target->push_back(text != nullptr ? text : "");
}

}  // namespace

std::vector<std::string> StoreCallsOf(const std::function<void()>& work) {
  return Recorded(calls, work);
}

std::vector<std::string> StatementsOf(const std::function<void()>& work) {
  return Recorded(statements, work);
}

std::vector<std::string> RoundTripsOf(const std::function<void()>& work) {
  return Recorded(roundTrips, work);
}

std::vector<std::string> WithoutPlaceChecks(std::vector<std::string> trips) {
  // std::remove shifts the kept texts forward in their order, and erase cuts the leftover tail.
  trips.erase(std::remove(trips.begin(), trips.end(), "zy_catalog_find"), trips.end());
  return trips;
}

std::string Listed(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + "\n";
  return joined;
}

int CountOf(const std::vector<std::string>& texts, const std::string& text) {
  return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace zytest

// The store calls these before each call of its contract, each statement it steps and each
// round trip to a server.
extern "C" void zybase_note_store_call(const char* call) { zytest::Note(zytest::calls, call); }
extern "C" void zybase_note_statement(const char* sql) { zytest::Note(zytest::statements, sql); }
extern "C" void zybase_note_round_trip(const char* what) { zytest::Note(zytest::roundTrips, what); }
