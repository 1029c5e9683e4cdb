// The mapping file: which lines it takes, which it refuses and how it says so, and which server
// database a name reaches.
#include "contracts/store/server/mapping.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace zytest {
namespace {

class MappingTest : public ScratchTest {
 protected:
  // Loads text as a mapping file; the error, or "" when it loaded.
  std::string Load(const std::string& text) {
    const std::string file = scratch_.file("servers.map");
    WriteFile(file, text);
    std::string error;
    return mapping_.Load(file, error) ? "" : error;
  }
  // The connection string and the rest of the name that the absolute name reaches; "<file>"
  // when no line maps it.
  std::string Reached(const std::string& absolute) {
    std::string rest;
    const zystore::server::MappingLine* line = mapping_.Match(absolute, rest);
    return line != nullptr ? line->conninfo + " | " + rest : "<file>";
  }

  zystore::server::Mapping mapping_;
};

TEST_F(MappingTest, LinesThatAreTakenAndWhatEachNameReaches) {
  ASSERT_EQ(Load("# the plants\n"
                 "\n"
                 "   \t \n"
                 "\t# an indented comment\n"
                 "/srv/   host=/run/a dbname=all\r\n"
                 "/srv/plants/\thost=/run/b  dbname=plants  \n"
                 "/mnt/./x/../shared/ \t host=/run/c\n"
                 "/ host=/run/d\n"),
            "");
  struct Case {
    const char* name;
    const char* reaches;
  } cases[] = {
      {"/srv/plants/unit1/pumps", "host=/run/b  dbname=plants | unit1/pumps"},  // longest wins
      {"/srv/other/pumps", "host=/run/a dbname=all | other/pumps"},
      {"/srv/plantsX/pumps", "host=/run/a dbname=all | plantsX/pumps"},  // whole folders only
      {"/mnt/shared/unit1/pumps", "host=/run/c | unit1/pumps"},          // the prefix folded
      {"/mnt/x/unit1/pumps", "host=/run/d | mnt/x/unit1/pumps"},
      {"/pumps", "host=/run/d | pumps"},
      {"/", "<file>"},  // the prefix's folder itself is no database
  };
  for (const Case& c : cases) EXPECT_EQ(Reached(c.name), c.reaches) << c.name;
  EXPECT_EQ(Reached("/srv/plants"), "host=/run/a dbname=all | plants");
}

TEST_F(MappingTest, AFileOfCommentsAloneMapsNothing) {
  ASSERT_EQ(Load("# nothing here yet\n\n"), "");
  EXPECT_TRUE(mapping_.Empty());
  EXPECT_EQ(Reached("/srv/plants/pumps"), "<file>");
}

TEST_F(MappingTest, ABadLineIsNamedByFileAndLineAndNothingItHolds) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"/srv/plants host=/run/a", "its prefix must be a folder that begins and ends with /"},
      {"srv/plants/ host=/run/a", "its prefix must be a folder that begins and ends with /"},
      {"./plants/ host=/run/a", "its prefix must be a folder that begins and ends with /"},
      {"/srv/plants/", "a connection string must follow the prefix"},
      {"/srv/plants/ \t ", "a connection string must follow the prefix"},
      {"/srv/plants/ host=/run/a password=Secret42", "a password does not belong in the mapping"},
      {"/srv/plants/ host=/run/a sslpassword=Secret42",
       "a password does not belong in the mapping"},
      {"/srv/plants/ postgresql://zy:Secret42@db.example/plants",
       "a password does not belong in the mapping"},
      {"/srv/plants/ host='Secret42", "its connection string cannot be read"},
      {"/srv/plants/ Secret42=1", "its connection string cannot be read"},
  };
  const std::string file = scratch_.file("servers.map");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string error = Load("# line 1\n/srv/ host=/run/a\n" + std::string(c.line) + "\n");
    EXPECT_EQ(error.find("the server mapping " + file + ", line 3: "), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    EXPECT_EQ(error.find("Secret42"), std::string::npos) << error;
    EXPECT_EQ(error.find("/run/a"), std::string::npos) << error;
    EXPECT_TRUE(mapping_.Empty()) << "a bad file maps nothing, its good lines neither";
  }
}

TEST_F(MappingTest, AFileThatCannotBeReadIsNamed) {
  for (const std::string& file : {scratch_.file("missing.map"), scratch_.path()}) {
    std::string error;
    EXPECT_FALSE(mapping_.Load(file, error)) << file;
    EXPECT_EQ(error, "the server mapping " + file + " cannot be read");
  }
}

TEST_F(MappingTest, NamesAreMadeAbsoluteLexically) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  const std::string folder = scratch_.path();
  const std::string above = folder.substr(0, folder.rfind('/'));
  ASSERT_EQ(symlink("/usr/share", scratch_.file("link").c_str()), 0);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  struct Case {
    std::string name;
    std::string absolute;
  } cases[] = {
      {"unit1/pumps", folder + "/unit1/pumps"},
      {"./unit1/./pumps", folder + "/unit1/pumps"},
      {"missing/../unit1//pumps/", folder + "/unit1/pumps"},  // no folder need exist
      {"link/../pumps", folder + "/pumps"},                   // no link followed
      {"../unit1/pumps", above + "/unit1/pumps"},
      {"..\\unit1\\pumps", above + "/unit1/pumps"},
      {"/srv/a/../../../plants/./u", "/plants/u"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zystore::server::LexicalAbsolute(c.name.c_str()), c.absolute) << c.name;
  }
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
}  // namespace zytest
