// Versions on the server that this library does not know: of a database's layout, and of the
// catalog. Neither is read or written past, and each refusal names both versions.
#include <string>

#include "tests/contracts/store/server/cluster_fixture.h"

namespace zytest {
namespace {

using ClusterVersionTest = ClusterProbeTest;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(ClusterVersionTest, ANewerVersionIsRefusedNamingBoth) {
  const std::string db = Db("plant");
  {
    ProbeProcess maker(mapping_);
    ASSERT_EQ(maker.Call("start"), "1 0");
    ASSERT_EQ(maker.Call("create\t" + db), "1 0");
    ASSERT_EQ(maker.Call("set\t" + db + "\tPump\tPrice\t12"), "1 0");
    ASSERT_EQ(maker.Finish(), "");
  }
  struct Case {
    const char* raise;
    const char* message;  // after the database's or the catalog's name
    const char* lower;
  } cases[] = {
      {"UPDATE zybase.catalog SET format = 2", "is of format 2, and this library knows format 1",
       "UPDATE zybase.catalog SET format = 1"},
      {"UPDATE zybase.meta SET value = 4 WHERE name = 'catalog'",
       "catalog is of version 4, and this library knows version 3",
       "UPDATE zybase.meta SET value = 3 WHERE name = 'catalog'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raise);
    admin_->Column(c.raise);
    ProbeProcess probe(mapping_);
    ASSERT_EQ(probe.Call("start"), "1 0");
    std::string seen;
    for (const std::string& call :
         {"open\t" + db, "open-read-only\t" + db, "copy\t" + db + "\t" + db + "2"}) {
      SCOPED_TRACE(call);
      EXPECT_EQ(probe.Call(call).substr(0, 3), "0 1");
      const std::string errors = probe.Errors();
      const std::string message = errors.substr(seen.size());
      EXPECT_TRUE(Contains(message, c.message)) << message;
      EXPECT_EQ(message.find('\n'), message.size() - 1) << "one message a call: " << message;
      seen = errors;
    }
    probe.Finish();
    admin_->Column(c.lower);
  }
  ProbeProcess reader(mapping_);
  ASSERT_EQ(reader.Call("start"), "1 0");
  ASSERT_EQ(reader.Call("open-read-only\t" + db), "1 0");
  EXPECT_EQ(reader.Call("get\t" + db + "\tPump\tPrice"), "1 0\t12") << "nothing was written";
}

TEST_F(ClusterVersionTest, AnOlderCatalogIsBroughtForwardByTheFirstLibraryThatMeetsIt) {
  // A catalog of version 1 had no function that takes a database's lock for one transaction:
  // every write of an open for one call failed on it.
  const std::string db = Db("plant");
  {
    ProbeProcess maker(mapping_);
    ASSERT_EQ(maker.Call("start"), "1 0");
    ASSERT_EQ(maker.Call("create\t" + db), "1 0");
    ASSERT_EQ(maker.Finish(), "");
  }
  admin_->Column("DROP FUNCTION zybase.take_update_lock(integer, integer)");
  admin_->Column("UPDATE zybase.meta SET value = 1 WHERE name = 'catalog'");
  ProbeProcess writer(mapping_);
  ASSERT_EQ(writer.Call("start"), "1 0");
  ASSERT_EQ(writer.Call("open-for-call\t" + db), "1 0");
  EXPECT_EQ(writer.Call("set\t" + db + "\tPump\tPrice\t12"), "1 0");
  EXPECT_EQ(writer.Call("get\t" + db + "\tPump\tPrice"), "1 0\t12");
  EXPECT_EQ(writer.Finish(), "");
  EXPECT_EQ(admin_->Value("SELECT value FROM zybase.meta WHERE name = 'catalog'"), "3");
}

}  // namespace
}  // namespace zytest
