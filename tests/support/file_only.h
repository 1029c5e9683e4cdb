// The suites run over database files and, with their scratch folders mapped to a server
// (ZYBASE_SERVERS), over a server too. A test of what only a database file shows (its bytes, its
// side files, its folder's rights, a file system's limits, SQLite's own faults) skips for a name
// that a server serves, saying why.
#ifndef ZYBASE_TESTS_SUPPORT_FILE_ONLY_H
#define ZYBASE_TESTS_SUPPORT_FILE_ONLY_H

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "zybase.h"

namespace zytest {

// True when a server keeps the database of that name.
inline bool OnServer(const std::string& db) {
  return std::strcmp(zy_store_engine(db.c_str()), "SQLite") != 0;
}

}  // namespace zytest

#define ZYTEST_FILE_ONLY(db, why)                                                   \
  do {                                                                              \
    if (zytest::OnServer(db)) GTEST_SKIP() << "only a database file shows " << why; \
  } while (0)

#endif
