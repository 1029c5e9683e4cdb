// How messages name a server: from the host and database fields of its connection string alone.
#include "contracts/store/server/session.h"

#include <gtest/gtest.h>

namespace zystore {
namespace server {
namespace {

TEST(ServerNameTest, OnlyTheHostAndThePlainDatabaseNameAreShown) {
  struct Case {
    const char* conninfo;
    const char* shown;
  } cases[] = {
      {"host=db.example port=6432 dbname=plants user=alice application_name=x",
       "db.example (its database plants)"},
      {"hostaddr=10.0.0.9 host=db.example", "db.example"},
      {"hostaddr=10.0.0.9", "10.0.0.9"},
      {"postgresql://alice:Secret42@db.example:6432/plants?sslmode=require",
       "db.example (its database plants)"},
      {"dbname='host=db.example password=Secret42'", "the local socket"},
      {"dbname=postgresql://alice:Secret42@db.example/plants", "the local socket"},
      {"host='unterminated", "the local socket"},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerOf(c.conninfo), c.shown) << c.conninfo;
}

}  // namespace
}  // namespace server
}  // namespace zystore
