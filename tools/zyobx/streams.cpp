// Inputs read whole, and temporary files for what passes through standard input or output.
#include "tools/zyobx/streams.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// Reads fd to its end into text; false on a read error.
bool ReadAll(int fd, std::string& text) {
  char block[65536];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    // A signal that interrupts the call is no failure; the read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(block, static_cast<std::size_t>(got));
  }
}

// write may take fewer bytes than offered: if 60 of 100 go out, the next round offers 40 from
// offset 60. A result of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Opens a regular file for reading without waiting; -1 with errno set (EINVAL: not a regular
// file) otherwise.
int OpenRegular(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait. The type is then checked on
  // the open descriptor, so the file checked is the file read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    // Set after close, which may change errno; ReadInput picks its message by this value.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& text) {
  text.clear();
  int fd = OpenRegular(path);
  if (fd < 0) return false;
  bool read = ReadAll(fd, text);
  close(fd);
  return read;
}

int ReadInput(const Invocation& invocation, const std::string& name, std::string& text) {
  text.clear();
  // Standard input skips the regular file check, so a pipe works here.
  if (name == kStandardStream) {
    if (ReadAll(STDIN_FILENO, text)) return kExitOk;
    return Report(invocation, kExitFailed, "cannot read standard input: %s", std::strerror(errno));
  }
  if (name.empty()) return Report(invocation, kExitUsage, "FILE must not be empty");
  int fd = OpenRegular(name);
  if (fd < 0 && errno == ENOENT)
    return Report(invocation, kExitNotFound, "no file '%s'", name.c_str());
  if (fd < 0 && errno == EINVAL) {
    return Report(invocation, kExitUsage,
                  "'%s' is not a regular file (give '-' to read standard input)", name.c_str());
  }
  if (fd < 0) {
    return Report(invocation, kExitFailed, "cannot open '%s': %s", name.c_str(),
                  std::strerror(errno));
  }
  bool read = ReadAll(fd, text);
  // Kept before close can overwrite it, for the message below.
  int error = errno;
  close(fd);
  if (read) return kExitOk;
  return Report(invocation, kExitFailed, "cannot read '%s': %s", name.c_str(),
                std::strerror(error));
}

TemporaryFile::TemporaryFile() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  std::string pattern = (folder / "zyobx-XXXXXX").string();
  // mkstemp creates the file and writes its name over the X characters in place.
  int fd = mkstemp(&pattern[0]);
  if (fd < 0) return;
  close(fd);
  // Set only once the file exists, so an empty path_ tells Write and the destructor that there is
  // nothing to act on.
  path_ = pattern;
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

bool TemporaryFile::Write(const std::string& text) {
  if (path_.empty()) return false;
  // No O_CREAT: if the file has been removed, Write fails instead of making it anew.
  int fd = open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = WriteAll(fd, text);
  // close comes first so that it runs even after a failed write; its own error also makes the
  // result false.
  return close(fd) == 0 && written;
}

}  // namespace zyobx
