// The representative workload of the hardening tests: the steps an application takes on one
// object (create it, write slots of every kind, facets, long values, rewrite and delete, change
// it in memory and write it back) and on one template (create it, build it from raw entries),
// each one library call whose result says whether it took effect, and the model of what the
// database holds after the steps that reported success. The fault tests run it with a fault
// at every point, the crash trials with the writer killed at random moments; both then read
// the database back and compare it with the model.
#ifndef ZYBASE_TESTS_SUPPORT_WORKLOAD_H
#define ZYBASE_TESTS_SUPPORT_WORKLOAD_H

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zytest {

// What the database holds, by key: a slot name for the slot's value text, "slot/facet" for a
// facet's typed text, "@Pump" for the object itself ("exists"); "#Form" for the template and
// "#Form/field/attribute" for an attribute of one of its fields (without its type prefix). An
// absent key is absent.
using StoreState = std::map<std::string, std::string>;

struct WorkloadStep {
  std::string name;
  // The library call on the database db (name without extension); nonzero when it reported
  // success.
  std::function<int(const std::string& db)> run;
  // The keys the step changes and their values afterwards ("" removes the key).
  StoreState effect;
  // The library must refuse the step even without a fault (then effect is what a wrong
  // success would have stored).
  bool refused = false;
};

// The steps in order; each works through objects of its own, made with new as applications
// make them.
const std::vector<WorkloadStep>& Workload();

// The state after applying effect to state.
void Apply(const StoreState& effect, StoreState& state);

// Every key of the workload as the database holds it now, read through the library (the file
// opened for the reads and closed again).
StoreState ReadState(const std::string& db);

// The differences between two states, one key a line ("key: expected X, found Y"); empty when
// equal.
std::string Differences(const StoreState& expected, const StoreState& found);

// What is wrong with the database, empty when nothing: one left that the store cannot open or
// that fails the store's check (zy_store_check), or a facet holder without facets. No database
// at all is sound.
std::string StoreProblems(const std::string& db);

}  // namespace zytest

#endif
