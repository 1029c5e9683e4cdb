// zyobx's manual page and bash completion against the tool itself: both name every command
// that --help lists, with the options that the command's --help lists, and the completion
// completes commands, options and object names.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_only.h"
#include "tests/support/scratch.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Contains;
using zyobxtest::ZyobxTest;

namespace {

const std::string kManPage = std::string(ZYOBX_SOURCE_DIR) + "/zyobx.1";
const std::string kCompletion = std::string(ZYOBX_SOURCE_DIR) + "/zyobx.bash";

class ZyobxDocumentsTest : public ZyobxTest {
 protected:
  // The commands that the general help lists, in order.
  std::vector<std::string> Commands() {
    // A command is the first word of a line between "commands:" and the next empty line; the rest
    // of the line, its description, is ignored.
    std::istringstream help(Ok({"--help"}));
    std::vector<std::string> commands;
    std::string line;
    bool listing = false;
    while (std::getline(help, line)) {
      if (line == "commands:") {
        listing = true;
      } else if (line.empty()) {
        listing = false;
      } else if (listing) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        commands.push_back(command);
      }
    }
    return commands;
  }

  // The options (without "--") and the positional arguments that a command's help lists.
  void Usage(const std::string& command, std::set<std::string>& options, int& arguments) {
    std::istringstream help(Ok({command, "--help"}));
    std::string line;
    std::getline(help, line);
    // The first line reads "usage: zyobx", the command and its arguments. For get the first 13 + 3
    // characters are skipped, and each word left over counts as one argument, except "[options]".
    std::istringstream usage(line.substr(std::string("usage: zyobx ").size() + command.size()));
    arguments = 0;
    for (std::string word; usage >> word;) arguments += word != "[options]" ? 1 : 0;
    while (std::getline(help, line)) {
      if (line.compare(0, 4, "  --") != 0) continue;
      // The name runs from behind the dashes to the next blank: "  --slot NAME" gives "slot".
      // Where no blank follows, the length is so large that substr takes the rest of the line.
      options.insert(line.substr(4, line.find(' ', 4) - 4));
    }
  }

  // What bash prints for script, run after the completion was read in, in folder.
  std::string Bash(const std::string& script, const std::string& folder = ".") {
    // The folder is changed first, so file names complete relative to it; a folder that can't be
    // entered ends the script with 1 and fails the check on pclose below.
    const std::string file = File(
        "script.sh", "cd " + folder + " || exit 1\nsource " + kCompletion + "\n" + script + "\n");
    const std::string path = std::string(ZYOBX_PATH);
    // The folder of the tool under test goes to the front of PATH, ahead of any installed zyobx.
    // Bash is named because popen itself starts sh, which need not know arrays.
    FILE* run =
        popen(("PATH=" + path.substr(0, path.rfind('/')) + ":$PATH bash " + file).c_str(), "r");
    std::string out;
    char block[4096];
    // The output is read to its end before pclose waits for the script; otherwise a script with
    // much output could block on a full pipe. A failed popen skips the loop and counts as -1
    // below.
    for (std::size_t got; run != nullptr && (got = std::fread(block, 1, sizeof block, run)) > 0;) {
      out.append(block, got);
    }
    EXPECT_NE(run, nullptr);
    EXPECT_EQ(0, run != nullptr ? pclose(run) : -1) << script;
    return out;
  }

  // The words that the completion offers for the command line words, the last being completed.
  std::string Complete(const std::string& words, const std::string& folder = ".") {
    // Sets what bash sets before it calls a completion function: for "zyobx fi" the array has two
    // words and COMP_CWORD is 1, the index of the last. The function's answer is then printed one
    // word to a line.
    return Bash("COMP_WORDS=(" + words + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n" +
                    "_zyobx\nprintf '%s\\n' \"${COMPREPLY[@]}\"",
                folder);
  }
};

TEST_F(ZyobxDocumentsTest, TheManualPageNamesEveryCommandWithItsOptions) {
  const std::string page = zytest::ReadFile(kManPage);
  ASSERT_FALSE(page.empty()) << kManPage;
  const std::vector<std::string> commands = Commands();
  ASSERT_GT(commands.size(), 1u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::size_t start = page.find("\n.SS " + command + "\n");
    ASSERT_NE(start, std::string::npos);
    // The section ends at the next heading of either level, .SS or .SH. The search starts one
    // character on so as not to find the same heading again, and for the last section the length
    // runs to the end of the page.
    const std::size_t end = page.find("\n.S", start + 1);
    const std::string section = page.substr(start, end - start);
    std::set<std::string> options;
    int arguments = 0;
    Usage(command, options, arguments);
    for (std::string option : options) {
      // Manual pages write a hyphen as "\-", so ignore-case is looked for as "\-\-ignore\-case".
      std::string escaped = "\\-\\-";
      for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_TRUE(Contains(section, escaped)) << option;
    }
  }
  EXPECT_TRUE(Contains(page, "\n.B ZYBASE_WAIT\n"));
}

TEST_F(ZyobxDocumentsTest, TheCompletionNamesEveryCommandWithItsOptionsAndArguments) {
  for (const std::string& command : Commands()) {
    SCOPED_TRACE(command);
    std::set<std::string> options;
    int arguments = 0;
    Usage(command, options, arguments);
    std::set<std::string> completed;
    std::istringstream words(Bash("_zyobx_options " + command));
    for (std::string word; words >> word;) completed.insert(word.substr(2));
    // Comparing the sets finds both an option that the completion lacks and one that the command
    // no longer has.
    EXPECT_EQ(options, completed);
    std::istringstream names(Bash("_zyobx_arguments " + command));
    int count = 0;
    for (std::string word; names >> word;) ++count;
    EXPECT_EQ(arguments, count);
    // The line break added in front makes this a match of a whole line, so that "set" is not found
    // merely because "set-facet" is offered too.
    EXPECT_TRUE(Contains("\n" + Complete("zyobx " + command), "\n" + command + "\n"))
        << "the command completes";
  }
}

TEST_F(ZyobxDocumentsTest, TheCompletionCompletesCommandsOptionsDatabasesAndObjects) {
  ZYTEST_FILE_ONLY(Db("plant"), "the .obx files a completion lists");
  std::string db = MakePlant();
  // A name with a blank in it: the completion has to offer it with the blank escaped, or the shell
  // would split it into two words.
  Ok({"set", db, "Pump P-101", "Tag", "P-101", "--create", "--parent", "Pump"});
  EXPECT_EQ("find\n", Complete("zyobx fi"));
  EXPECT_EQ("--slot\n", Complete("zyobx find plant --sl"));
  EXPECT_EQ("--ignore-case\n--inherit\n", Complete("zyobx find plant --i"));
  // The database is given by a bare name from here on, which works only from within the scratch
  // folder.
  EXPECT_EQ("plant.obx\n", Complete("zyobx get pl", scratch_.path()));
  EXPECT_EQ("Pump\nP-101\nPump\\ P-101\n", Complete("zyobx get plant P", scratch_.path()));
  // The 1 belongs to --wait. Were it counted as an argument, plant would not be taken for the
  // database and no objects could be offered.
  EXPECT_EQ("Pump\nPump\\ P-101\n", Complete("zyobx graph --wait 1 plant Pu", scratch_.path()));
  EXPECT_EQ("bool\n", Complete("zyobx set-facet plant Pump Flow F x --type b"));
}

}  // namespace
