// The suites run over database files and, with their scratch folders mapped to a server
// (ZYBASE_SERVERS), over a server too. A test of what only a database file shows (its bytes, its
// side files, its folder's rights, a file system's limits, SQLite's own faults) skips for a name
// that a server serves, saying why.
#ifndef ZYBASE_TESTS_SUPPORT_FILE_ONLY_H
#define ZYBASE_TESTS_SUPPORT_FILE_ONLY_H

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "tests/support/work_count.h"
#include "zybase.h"

namespace zytest {

// True when a server keeps the database of that name.
inline bool OnServer(const std::string& db) {
  return std::strcmp(zy_store_engine(db.c_str()), "SQLite") != 0;
}

// The update lock of a writer process that ended without closing its database (killed, or
// exited) goes with it for a database file, but for a database on a server only once the server
// has seen the writer's session end, a moment later. Waits for that (10 s at most), so that a
// test goes on as it would after a file's writer ended. The waiting takes the lock in a child
// of its own and closes it there, leaving what this process has open alone.
inline void AwaitWriterGone(const std::string& db) {
  if (!OnServer(db)) return;
  RunInChild([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (_zy_ld_32(db.c_str()) != 0) return _zy_ld_33(db.c_str()) != 0 ? 0 : 1;
      if (_zy_ld_55() != ZY_LD_LOCKED) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 1;
  });
}

// Runs work and, for a database on a server, expects it to have waited for trips round trips
// (a database file asks none).
inline void ExpectRoundTrips(const std::string& db, int trips, const std::function<void()>& work,
                             const std::string& what = std::string()) {
  const std::vector<std::string> asked = RoundTripsOf(work);
  if (OnServer(db)) {
    EXPECT_EQ(static_cast<int>(asked.size()), trips) << what << "\n" << Listed(asked);
  }
}

}  // namespace zytest

#define ZYTEST_FILE_ONLY(db, why)                                                   \
  do {                                                                              \
    if (zytest::OnServer(db)) GTEST_SKIP() << "only a database file shows " << why; \
  } while (0)

#endif
