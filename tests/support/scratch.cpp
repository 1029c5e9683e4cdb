/*
 * Runs test bodies in forked processes, captures the library's messages and reads or writes whole
 * files. A Child forks on construction; Wait reaps it and turns its status into a number, which
 * RunInChild hands straight back.
 */
#include "tests/support/scratch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "zybase.h"

namespace zytest {

ScratchDir::ScratchDir() : Folder("zybase-test") {
  if (!made()) ADD_FAILURE() << "cannot make a scratch folder";
}

static int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return -1;
}

Child::Child(const std::function<int()>& body) {
  pid_ = fork();
  if (pid_ == 0) {
    // _exit skips the exit handlers and static destructors inherited from the parent, so the child
    // does not run the parent's cleanup.
    _exit(body());
  }
}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

void Child::Kill(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int Child::Wait() {
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
  // Once reaped, the pid may be reused, so the destructor must not signal it.
  reaped_ = true;
  return DecodeStatus(status);
}

int RunInChild(const std::function<int()>& body) {
  Child child(body);
  return child.Wait();
}

MessageCapture::MessageCapture() { zy_set_message_sink(&MessageCapture::Sink, this); }

MessageCapture::~MessageCapture() { zy_set_message_sink(nullptr, nullptr); }

void MessageCapture::Sink(const char* message, void* context) {
  static_cast<MessageCapture*>(context)->messages_.emplace_back(message);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace zytest
