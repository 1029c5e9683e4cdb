// zyobx end to end against the faults it once had, each as it was found: exports that replaced
// links, FIFOs and devices; an import that hung on a FIFO; listings capped near 65,536 bytes;
// broken documents that left an empty database and said nothing of where they broke; lost
// output reported as success; messages of concurrent runs mixed within a line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/scratch.h"
#include "tests/tools/zyobx_fixture.h"
#include "zybase.h"

using zyobxtest::Contains;
using zyobxtest::Result;
using zyobxtest::Step;
using zyobxtest::Streams;
using zyobxtest::ZyobxTest;

namespace {

// The object is left open: a test appends the "objects" member and the closing brace. Its 43
// characters count towards the columns expected in error messages, so a change here shifts them.
const char kHeader[] = R"({"format": "zybase objects", "version": 1, )";

// Uses lstat, so a symbolic link is judged as a link and not as the file it leads to. A path that
// does not exist is of no kind and gives false.
bool IsKind(const std::string& path, mode_t kind) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

}  // namespace

TEST_F(ZyobxTest, ExportReplacesRegularFilesOnlyAndStreamsIntoTheRest) {
  std::string db = MakePlant();
  // The export to standard output serves as the reference that the file and the FIFO are compared
  // with.
  std::string document = Ok({"export", db, "-"});
  ASSERT_TRUE(Contains(document, "\"zybase objects\""));

  // A link to a regular file: the file is replaced in its own folder with its own mode.
  ASSERT_EQ(0, mkdir(Db("real").c_str(), 0755));
  std::string real = File("real/plant.json", "old");
  // 0640 differs from the 0644 that new files commonly get, so a replacement that did not take
  // over the mode would be noticed.
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  std::string link = Db("link.json");
  // The target is relative and counts from the link's folder, not from the working directory of
  // the run. An export that resolved it wrongly would leave the old text in place.
  ASSERT_EQ(0, symlink("real/plant.json", link.c_str()));
  Ok({"export", db, link});
  EXPECT_TRUE(IsKind(link, S_IFLNK));
  EXPECT_EQ(document, zytest::ReadFile(real));
  struct stat info;
  ASSERT_EQ(0, stat(real.c_str(), &info));
  EXPECT_EQ(0640u, info.st_mode & 07777);

  // A FIFO is written to as a stream and stays a FIFO.
  std::string fifo = Db("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  // Opening a FIFO for writing waits until someone opens it for reading, so the reader must be
  // started before the export. It runs in a child and reports through its exit code whether the
  // whole document arrived.
  zytest::Child reader([&] { return zytest::ReadFile(fifo) == document ? 0 : 1; });
  Ok({"export", db, fifo});
  EXPECT_EQ(0, reader.Wait());
  EXPECT_TRUE(IsKind(fifo, S_IFIFO));

  // A device takes the stream; a folder is refused and left as it was.
  Ok({"export", db, "/dev/null"});
  EXPECT_TRUE(IsKind("/dev/null", S_IFCHR));
  ASSERT_EQ(0, mkdir(Db("folder").c_str(), 0755));
  Refused({"export", db, Db("folder")}, 1, "cannot write the objects to");
  EXPECT_TRUE(IsKind(Db("folder"), S_IFDIR));
}

// Opening a FIFO for reading normally blocks until a writer comes, and none comes here. Both
// commands must therefore look at the kind of file before they wait on it.
TEST_F(ZyobxTest, ImportAndLoadNeverWaitOnAFifo) {
  std::string fifo = Db("fifo");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const auto start = std::chrono::steady_clock::now();
  Refused({"import", Db("new"), fifo}, 2,
          "is not a regular file (give '-' to read standard input)");
  std::string db = MakePlant();
  Refused({"load", db, "Pump", fifo}, 2, "is not a regular file");
  // The span covers both refusals and the making of the plant between them, hence the generous
  // limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(ffile_exists(Db("new.obx").c_str()));
}

TEST_F(ZyobxTest, AHundredThousandObjectsAreListedWhole) {
  std::ostringstream document;
  document << kHeader << R"("objects": [)";
  const int kObjects = 100000;
  // The names alone come to 1,288,890 bytes with their line breaks, about twenty times 65,536. The
  // comma goes before each object but the first, as JSON allows none after the last.
  for (int i = 0; i < kObjects; ++i) {
    document << (i > 0 ? ",\n" : "\n") << R"({"name": "Object )" << i
             << R"(", "slots": [{"name": "Tag", "value": "T)" << i << R"("}]})";
  }
  document << "]}\n";
  std::string db = Db("big");
  Ok({"import", db, File("big.json", document.str())});

  std::string names = Ok({"objects", db});
  EXPECT_EQ(static_cast<std::size_t>(kObjects), std::count(names.begin(), names.end(), '\n'));
  // The line break in front makes this match a whole line, the last object made.
  EXPECT_TRUE(Contains(names, "\nObject 99999\n"));
  zystore::JsonValue list;
  ASSERT_TRUE(zystore::ParseJson(Ok({"objects", db, "--json"}), list));
  EXPECT_EQ(static_cast<std::size_t>(kObjects), list.items.size());
  Result check = Zyobx({"check", db});
  EXPECT_EQ(0, check.code) << check.err;
  EXPECT_TRUE(Contains(check.out, "100000 objects, no problems found"));
}

TEST_F(ZyobxTest, BrokenDocumentsCreateNothingAndSayWhere) {
  struct Broken {
    std::string document;
    std::string message;
  } cases[] = {
      {"", "line 1, column 1: a value expected, the document ends"},
      {"this is not an export", "line 1, column 1: a value expected"},
      {std::string(kHeader) + "\n\"objects\": [\n  {\"name\": \"A\",}\n]}",
       "line 3, column 16: a member name in quotes expected"},
      {std::string(kHeader) + "\"objects\": [{\"name\": 5}]}",
       "line 1, column 65: an object needs a \"name\" text"},
      {"{\"objects\": []}", "line 1, column 1: no \"format\": not a \"zybase objects\" document"},
      {"{\"format\": \"csv\", \"version\": 1, \"objects\": []}",
       "line 1, column 12: \"format\" is not \"zybase objects\""},
      {"{\"format\": \"zybase objects\", \"objects\": []}", "line 1, column 1: no \"version\""},
      {"{\"format\": \"zybase objects\",\n \"version\": 3, \"objects\": []}",
       "line 2, column 13: version 3 cannot be read; this library reads versions 1 and 2"},
      {"{\"format\": \"zybase objects\", \"version\": 1.5, \"objects\": []}",
       "line 1, column 41: \"version\" must be a whole number"},
  };
  std::string db = MakePlant();
  // A full export taken beforehand stands for the state of the database, so a change to any
  // exported object would show at the end.
  std::string before = Ok({"export", db, "-"});
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.document);
    std::string file = File("broken.json", c.document);
    Refused({"import", Db("new"), file}, 1,
            "cannot read objects from '" + file + "': " + c.message);
    // Refused passes no input, so this run reads an empty document; it checks the name given to
    // the source. The next run feeds the case's own document.
    Refused({"import", db, "-"}, 1, "cannot read objects from 'standard input'");
    Result fromInput = Zyobx({"import", Db("new"), "-"}, Streams{c.document, ""});
    EXPECT_EQ(1, fromInput.code);
    EXPECT_TRUE(Contains(fromInput.err, c.message)) << fromInput.err;
    EXPECT_FALSE(ffile_exists(Db("new.obx").c_str()));
  }
  // The document ends right after its brace, so the error is placed one past it, in column 2.
  Refused({"import", db, File("broken.json", "{")}, 1, "line 1, column 2");
  EXPECT_EQ(before, Ok({"export", db, "-"}));  // the database it went into is unchanged
}

TEST_F(ZyobxTest, OutputThatCannotBeWrittenFails) {
  std::string db = MakePlant();
  // The first list spells out its type so that the element type of the braces can be deduced. The
  // commands range from a short listing to a whole export, since short output may sit in a buffer
  // and fail only when flushed.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"objects", db},
                                               {"export", db, "-"},
                                               {"get", db, "Pump", "Flow", "--json"},
                                               {"--help"}}) {
    SCOPED_TRACE(args[0]);
    // /dev/full can be opened for writing, but writes to it fail with "No space left on device".
    Result run = Zyobx(args, Streams{"", "/dev/full"});
    EXPECT_EQ(1, run.code);
    EXPECT_TRUE(Contains(run.err, "cannot write standard output: No space left on device"))
        << run.err;
  }
}

// Many runs at once, each with a long message, sharing one standard error: every line whole.
TEST_F(ZyobxTest, MessagesOfConcurrentRunsStayWhole) {
  std::string db = MakePlant();
  std::string errFile = Db("shared.err");
  const int kRuns = 24;
  std::vector<std::string> objects;
  // With 24 runs the letters go from a to x without repeating, so a name made of two letters would
  // prove that two messages were mixed.
  for (int i = 0; i < kRuns; ++i)
    objects.push_back(std::string(3000, static_cast<char>('a' + i % 26)));
  std::vector<pid_t> pids;
  for (int i = 0; i < kRuns; ++i) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each child opens the file itself. O_APPEND puts every write at the current end; without it
    // each run would write from its own offset and overwrite the others.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    std::vector<std::string> words = {ZYOBX_PATH, "get", db, objects[static_cast<std::size_t>(i)],
                                      "Flow"};
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and stay
    // unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns without waiting for the program to end, so the runs can overlap; the
    // Zyobx helper would wait for each in turn.
    ASSERT_EQ(0, posix_spawn(&pid, ZYOBX_PATH, &actions, nullptr, argv.data(), environ));
    posix_spawn_file_actions_destroy(&actions);
    pids.push_back(pid);
  }
  // The file is read only after all runs have ended, or lines could still be absent.
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  std::istringstream lines(zytest::ReadFile(errFile));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    std::size_t at = line.find("no object '");
    ASSERT_NE(std::string::npos, at) << line.substr(0, 80);
    // "no object '" is 11 characters long, so the name starts there. The assertion before it keeps
    // a failed search from being used as a position.
    std::string name = line.substr(at + 11, 3000);
    EXPECT_EQ(std::string(3000, name[0]), name);
    EXPECT_EQ("zyobx get: no object '" + name + "' in database '" + db + "'", line);
  }
  EXPECT_EQ(kRuns, count);
}

TEST_F(ZyobxTest, HonestSmallThings) {
  std::string db = MakePlant();
  // The steps build on each other: the listing still shows Empty after the set, while get treats
  // it as absent and exits with 3. The explicit length 3 keeps the zero byte, where a plain
  // literal would end after "a".
  RunSteps({
      {{"set", db, "Pump", "Empty", ""},
       0,
       "",
       "the empty value leaves slot 'Empty' without a value"},
      {{"slots", db, "Pump"}, 0, "type\nFlow\nMaker\nEmpty\n", ""},
      {{"get", db, "Pump", "Empty"}, 3, "", "no slot 'Empty'"},
      {{"set", db, "Pump", "Zero", "--file", File("zero.txt", std::string("a\0b", 3))},
       2,
       "",
       "VALUE holds a zero byte"},
      {{"set-facet", db, "Pump", "Flow", "Since", "x", "--type", "date"},
       2,
       "",
       "--type date cannot be stored"},
  });
  std::string help = Ok({"set-facet", "--help"});
  EXPECT_TRUE(Contains(help, "bool (true/false, yes/no, on/off, 1/0)")) << help;
  // The blank in front keeps words that merely end in "date" from counting as a match. The help
  // must not offer a type that set-facet refuses.
  EXPECT_FALSE(Contains(help, " date")) << help;
}
