// What an administrator does with psql, as the test cluster's superuser, to a database that
// the tests' mapping sends to the cluster: the tests that damage a server database behind the
// library's back, or that need the server's own settings, go through here. Needs
// ZYBASE_TEST_SERVER (the cluster's connection string), which the server runs have.
#ifndef ZYBASE_TESTS_SUPPORT_SERVER_ADMIN_H
#define ZYBASE_TESTS_SUPPORT_SERVER_ADMIN_H

#include <string>

namespace zytest {

// The schema of the database db on the test cluster ("zy_" and its catalog id); "" when the
// catalog has no such database or the cluster cannot be reached.
std::string ServerSchemaOf(const std::string& db);

// Runs the SQL text as the superuser, each "{schema}" in it standing for the schema of db
// (given when the text names one). "" when it ran, else why not (the server's message).
std::string RunAsSuperuser(const std::string& sql, const std::string& db = "");

}  // namespace zytest

#endif
