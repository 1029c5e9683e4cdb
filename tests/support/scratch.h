// Fixtures that the tests of every subsystem share: a fresh folder per test, child processes,
// and captured messages.
#ifndef ZYBASE_TESTS_SUPPORT_SCRATCH_H
#define ZYBASE_TESTS_SUPPORT_SCRATCH_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_folder.h"

namespace zytest {

// A new empty folder, removed with everything in it when the object goes; the test fails when
// it cannot be made.
class ScratchDir : public zyscratch::Folder {
 public:
  ScratchDir();
};

// A test whose body works in a fresh folder.
class ScratchTest : public ::testing::Test {
 protected:
  ScratchDir scratch_;
};

// Runs body in a forked child process; the child exits with body's result. Returns the exit
// code, or -signal when the child was killed by a signal.
int RunInChild(const std::function<int()>& body);

// A child process started with body; the parent may wait for it or kill it.
class Child {
 public:
  explicit Child(const std::function<int()>& body);
  ~Child();  // kills the child if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int pid() const { return pid_; }
  void Kill(int signal);
  // Waits for the end; exit code, or -signal when killed by a signal.
  int Wait();

 private:
  int pid_;
  bool reaped_ = false;
};

// Collects what m_printf prints while it lives.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  static void Sink(const char* message, void* context);
  std::vector<std::string> messages_;
};

// Whole contents of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Replaces the file's contents with text (made when missing); fails the test when it cannot.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace zytest

#endif
