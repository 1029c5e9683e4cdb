// What the mapping file does to a process: a file that cannot be used stops its store, a server
// that cannot be reached is named without its connection string, and two machines whose
// mappings name one server under different prefixes reach the same databases. Each process is
// one of its own, since a process reads its mapping once.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/contracts/store/server/cluster_fixture.h"

namespace zytest {
namespace {

// The lines of text that are not empty.
std::vector<std::string> Lines(const std::string& text) {
  // For "a\n\nb" the first pass keeps "a" and moves start to 2, the second finds an empty line at
  // 2 and skips it, and the third keeps "b".
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    // A last line without a newline ends at the end of the text. With end left at npos, end + 1
    // would wrap to 0 and the loop would never finish.
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using MappingProcessTest = ScratchTest;

TEST_F(MappingProcessTest, AMappingThatCannotBeUsedStopsTheStoreWithOneMessage) {
  const std::string folder = scratch_.file("plants");
  // The folder has to exist, so that a store falling back to files could make one here and be
  // caught by the check for emptiness below.
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string db = folder + "/pumps";
  const std::string file = folder + "/notes";  // a name no line maps: a file, were it usable
  struct Case {
    std::string mapping;
    std::string message;
  } cases[] = {
      {scratch_.file("missing.map"),
       "the server mapping " + scratch_.file("missing.map") + " cannot be read"},
      {MappingFile(scratch_, {"# the plants", folder + "/ host=/run/a", "/srv/shared"}),
       "the server mapping " + scratch_.file("servers.map") + ", line 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mapping);
    ProbeProcess probe(c.mapping);
    EXPECT_EQ(probe.Call("start"), "0 1");
    for (const std::string& name : {db, file}) {
      for (const std::string& call :
           {"create\t" + name, "open\t" + name, "open-read-only\t" + name,
            "set\t" + name + "\tP\ts\t1", "exists\t" + name, "delete\t" + name}) {
        EXPECT_EQ(probe.Call(call), "0 1") << call;
      }
      EXPECT_EQ(probe.Call("get\t" + name + "\tP\ts"), "0 1\t");
    }
    const std::vector<std::string> messages = Lines(probe.Finish());
    // Fifteen calls have failed by now, the start and seven for each name, but the reason is
    // written once.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("zybase: " + c.message, 0), 0u) << messages[0];
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a name fell back to a file";
  }
}

TEST_F(MappingProcessTest, AnUnreachableServerIsNamedByItsHostAndDatabaseAlone) {
  const std::string marker = "zyMarker" + std::to_string(getpid());
  const std::string host = scratch_.file("no-server");  // a socket folder where none listens
  const std::string prefix = scratch_.file("plants");
  ProbeProcess probe(
      MappingFile(scratch_, {prefix + "/ host=" + host + " port=5999 dbname=zyplants user=zyuser" +
                             " connect_timeout=5 application_name=" + marker}));
  const std::string db = prefix + "/unit1/pumps";
  // The start succeeds because the mapping itself is well formed; the unreachable server shows
  // only in the calls on a database.
  ASSERT_EQ(probe.Call("start"), "1 0");
  std::string answers;
  std::size_t seen = 0;
  for (const std::string& call :
       {"create\t" + db, "open\t" + db, "open-read-only\t" + db, "copy\t" + db + "\t" + db + "2"}) {
    SCOPED_TRACE(call);
    const std::string answer = probe.Call(call);
    answers += answer + "\n";
    EXPECT_EQ(answer, "0 1");
    const std::vector<std::string> messages = Lines(probe.Errors());
    // Errors() gives everything written so far, so the count must grow by exactly one with each
    // call, and the last line belongs to this call.
    ASSERT_EQ(messages.size(), seen + 1) << probe.Errors();
    const std::string& message = messages.back();
    EXPECT_TRUE(Contains(message, host) && Contains(message, "zyplants")) << message;
    seen = messages.size();
  }
  const std::string errors = probe.Finish();
  // The marker, unlike a common word, can reach the output only from the connection string. Both
  // the answers and standard error are searched.
  for (const std::string& secret : {marker, std::string("zyuser")}) {
    EXPECT_FALSE(Contains(errors + answers, secret)) << secret << " shown: " << errors;
  }
  EXPECT_FALSE(std::filesystem::exists(prefix)) << "a name fell back to a file";
}

class ClusterMappingTest : public ScratchTest {
 protected:
  void SetUp() override {
    if (TestServer().empty()) GTEST_SKIP() << "needs the test cluster (ZYBASE_TEST_SERVER)";
  }
};

TEST_F(ClusterMappingTest, TwoPrefixesOfOneServerReachTheSameDatabase) {
  // Declared before the processes, so it is destroyed after them and the server database outlives
  // its users.
  OwnServerDatabase server;
  ScratchDir plantsMap, sharedMap;
  const std::string plants = scratch_.file("mnt/plants");
  const std::string shared = scratch_.file("srv/shared");
  // Only srv is made, as the second process starts in it. The folder mnt stays unmade, so its
  // existence at the end would betray a file.
  ASSERT_TRUE(std::filesystem::create_directories(scratch_.file("srv")));
  ProbeProcess one(MappingFile(plantsMap, {plants + "/ " + server.conninfo()}));
  ProbeProcess two(MappingFile(sharedMap, {shared + "/\t" + server.conninfo()}),
                   scratch_.file("srv"));
  const std::string first = plants + "/unit1/pumps";
  // From srv this resolves to srv/shared/unit1/pumps, which leaves unit1/pumps after the prefix,
  // the same name that the first process reaches. The folder unit2 exists nowhere.
  const std::string second = "shared/./unit2/../unit1/pumps";  // from the folder srv
  ASSERT_EQ(one.Call("start"), "1 0");
  ASSERT_EQ(two.Call("start"), "1 0");
  ASSERT_EQ(one.Call("create\t" + first), "1 0");
  ASSERT_EQ(one.Call("set\t" + first + "\tPump\tPrice\t12"), "1 0");
  EXPECT_EQ(two.Call("open\t" + second), "0 8") << "one database, one update lock";
  ASSERT_EQ(two.Call("open-read-only\t" + second), "1 0");
  EXPECT_EQ(two.Call("get\t" + second + "\tPump\tPrice"), "1 0\t12");
  // The first process has held the update lock since its create; closing gives it up, and the
  // second can then open for update.
  EXPECT_EQ(one.Call("close\t" + first), "1 0");
  EXPECT_EQ(two.Call("close\t" + second), "1 0");
  EXPECT_EQ(two.Call("set\t" + second + "\tPump\tHead\t40"), "0 2");
  ASSERT_EQ(two.Call("open\t" + second), "1 0");
  EXPECT_EQ(two.Call("set\t" + second + "\tPump\tHead\t40"), "1 0");
  EXPECT_EQ(two.Call("close\t" + second), "1 0");
  EXPECT_EQ(one.Call("open-read-only\t" + first), "1 0");
  EXPECT_EQ(one.Call("get\t" + first + "\tPump\tHead"), "1 0\t40");
  EXPECT_EQ(one.Finish() + two.Finish(), "");
  ClusterAdmin admin(server.name());
  // A single row shows that both spellings led to one database, stored under its name without
  // either machine's prefix.
  EXPECT_EQ(admin.Column("SELECT convert_from(name, 'UTF8') FROM zybase.catalog"),
            std::vector<std::string>{"unit1/pumps"});
  EXPECT_FALSE(std::filesystem::exists(scratch_.file("mnt"))) << "a name fell back to a file";
}

}  // namespace
}  // namespace zytest
