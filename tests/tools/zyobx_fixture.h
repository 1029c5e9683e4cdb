// The zyobx end-to-end fixture: runs the built binary on databases in a fresh folder and
// captures its exit code, standard output and standard error.
#ifndef ZYBASE_TESTS_TOOLS_ZYOBX_FIXTURE_H
#define ZYBASE_TESTS_TOOLS_ZYOBX_FIXTURE_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace zyobxtest {

struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// A command line that zyobx refuses, with a part of the message it must print for it.
struct Refusal {
  std::vector<std::string> args;
  std::string message;
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// One step of a session: a command line, the exit code it must give, what it must print on
// standard output (all of it, or with part set a piece of it) and on standard error (a piece;
// empty: nothing at all).
struct Step {
  std::vector<std::string> args;
  int code;
  std::string out;
  std::string err;
  bool part = false;
};

// How a run is fed and where its standard output goes.
struct Streams {
  std::string input;   // standard input
  std::string output;  // a file to write standard output to instead of capturing it
};

// A copy of zyobx (which carries the library in itself) in a folder of its own that every user
// may reach, made once for the process: a user without the superuser's rights cannot start the
// built binary when the build lies in a private folder (a clone under mktemp -d).
inline const std::string& ReachableToolFolder() {
  static zytest::ScratchDir folder;
  static const bool copied = [] {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    fs::copy_file(ZYOBX_PATH, folder.file("zyobx"), error);
    for (const std::string& path : {folder.path(), folder.file("zyobx")}) {
      if (!error) fs::permissions(path, open, error);
    }
    return !error;
  }();
  EXPECT_TRUE(copied) << "cannot copy zyobx into " << folder.path();
  return folder.path();
}

class ZyobxTest : public zytest::ScratchTest {
 protected:
  // Runs zyobx with args; its output is captured in files of a folder of its own.
  Result Zyobx(const std::vector<std::string>& args, const Streams& streams = Streams()) {
    return ZyobxIn(nullptr, args, streams);
  }

  // The same in a child process that calls prepare (when given) before it runs zyobx, to lower
  // its limits.
  Result ZyobxIn(const std::function<void()>& prepare, const std::vector<std::string>& args,
                 const Streams& streams = Streams()) {
    return Run(ZYOBX_PATH, prepare, args, streams);
  }

  // The same for a prepare that gives up the superuser's rights: the child runs the copy that
  // every user may reach.
  Result ZyobxWithoutRights(const std::function<void()>& giveUpRights,
                            const std::vector<std::string>& args) {
    return Run(ReachableToolFolder() + "/zyobx", giveUpRights, args, Streams());
  }

 private:
  Result Run(const std::string& program, const std::function<void()>& prepare,
             const std::vector<std::string>& args, const Streams& streams) {
    std::string inFile = output_.file("in");
    std::string outFile = streams.output.empty() ? output_.file("out") : streams.output;
    std::string errFile = output_.file("err");
    zytest::WriteFile(inFile, streams.input);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    Result run;
    pid_t pid = fork();
    if (pid == 0) {
      int in = open(inFile.c_str(), O_RDONLY);
      int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        _exit(126);
      }
      if (prepare) prepare();
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (pid < 0) {
      ADD_FAILURE() << "cannot run " << program;
      return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (streams.output.empty()) run.out = zytest::ReadFile(outFile);
    run.err = zytest::ReadFile(errFile);
    return run;
  }

 protected:
  std::string Db(const std::string& name) { return scratch_.file(name); }

  // A file of the scratch folder holding text; its path.
  std::string File(const std::string& name, const std::string& text) {
    std::string file = scratch_.file(name);
    zytest::WriteFile(file, text);
    return file;
  }

  // Runs zyobx and expects success.
  std::string Ok(const std::vector<std::string>& args) {
    Result run = Zyobx(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  // Runs zyobx and expects it to exit with code, message on standard error; returns what it
  // printed on standard output.
  std::string Refused(const std::vector<std::string>& args, int code, const std::string& message) {
    Result run = Zyobx(args);
    EXPECT_EQ(run.code, code) << message;
    EXPECT_TRUE(Contains(run.err, message)) << run.err;
    return run.out;
  }

  // Runs the steps in order, each against what the steps before it left.
  void RunSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      std::string line;
      for (const std::string& arg : step.args) line += " " + arg;
      SCOPED_TRACE("zyobx" + line);
      Result run = Zyobx(step.args);
      EXPECT_EQ(step.code, run.code) << run.err;
      if (step.part) {
        EXPECT_TRUE(Contains(run.out, step.out)) << run.out;
      } else {
        EXPECT_EQ(step.out, run.out);
      }
      if (step.err.empty()) {
        EXPECT_EQ("", run.err);
      } else {
        EXPECT_TRUE(Contains(run.err, step.err)) << run.err;
      }
    }
  }

  // A database "plant": Equipment (Voltage 480 V, Maker Acme), Pump (parent Equipment, Flow
  // 120 gpm, Maker Pumpco) and P-101 (parent Pump, Tag P-101).
  std::string MakePlant() {
    std::string db = Db("plant");
    Ok({"set", db, "Equipment", "Voltage", "480", "--units", "V", "--create"});
    Ok({"set", db, "Equipment", "Maker", "Acme"});
    Ok({"set", db, "Pump", "Flow", "120", "--units", "gpm", "--create", "--parent", "Equipment"});
    Ok({"set", db, "Pump", "Maker", "Pumpco"});
    Ok({"set", db, "P-101", "Tag", "P-101", "--create", "--parent", "Pump"});
    return db;
  }

  zytest::ScratchDir output_;
};

}  // namespace zyobxtest

#endif
