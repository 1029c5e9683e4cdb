// zyobx end to end: every test runs the built binary on databases in a fresh folder and looks
// at its exit code, standard output and standard error.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch.h"
#include "zybase.h"

extern char** environ;

namespace {

struct Run {
  int code = -1;
  std::string out;
  std::string err;
};

class ZyobxTest : public zytest::ScratchTest {
 protected:
  // Runs zyobx with args; its output is captured in files of a folder of its own.
  Run Zyobx(const std::vector<std::string>& args) {
    std::string outFile = output_.file("out");
    std::string errFile = output_.file("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words = {ZYOBX_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    Run run;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, ZYOBX_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot run " << ZYOBX_PATH;
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = zytest::ReadFile(outFile);
    run.err = zytest::ReadFile(errFile);
    return run;
  }

  // A database made with the library: the handle creates the file, objects come from it.
  std::string Db(const std::string& name) { return scratch_.file(name); }

  zytest::ScratchDir output_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(ZyobxTest, GeneralHelpListsEveryCommand) {
  Run run = Zyobx({"--help"});
  EXPECT_EQ(run.code, 0);
  for (const char* command : {"objects", "slots", "get", "set", "parents", "export", "import",
                              "copy", "check", "repair", "demo"}) {
    EXPECT_TRUE(Contains(run.out, std::string("  ") + command + " ")) << command;
  }
}
