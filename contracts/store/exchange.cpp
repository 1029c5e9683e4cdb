#include "contracts/store/exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "contracts/store/document.h"
#include "contracts/store/files.h"
#include "contracts/store/zy_status.h"

namespace zystore {

namespace {

// Links followed at most, as the system itself allows.
constexpr int kMaxLinks = 40;

// The name where the file really lies: symbolic links followed (a link to nothing leads to the
// name it points at). Empty when the links loop.
std::string RealTarget(const std::string& file) {
  std::string path = file;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4095) + 1);
    ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return std::string();
    std::string target(link.data(), static_cast<size_t>(length));
    if (target.empty()) return std::string();
    size_t slash = path.rfind('/');
    path = target[0] == '/' || slash == std::string::npos ? target
                                                          : path.substr(0, slash + 1) + target;
  }
  return std::string();
}

// The errno of a system call that just failed; EIO when the call left none.
int SystemError() { return errno != 0 ? errno : EIO; }

// Writes a new file beside file, under a name of its own (so that no other file is
// overwritten), with the mode (and, where allowed, the owner) of the file it replaces, syncs
// it and renames it over file. existing is null when there is no file yet. 0, or the errno of
// the system call that failed.
int ReplaceWhole(const std::string& file, const std::string& text, const struct stat* existing) {
  std::string temporary = file + ".XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return SystemError();
  mode_t mode;
  if (existing != nullptr) {
    mode = existing->st_mode & 07777;
    // Where we may not give the file away (another user's file), the copy stays ours.
    int given = fchown(fd, existing->st_uid, existing->st_gid);
    (void)given;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  errno = 0;
  bool written = fchmod(fd, mode) == 0 && WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
  int error = written ? 0 : SystemError();
  if (close(fd) != 0 && error == 0) error = SystemError();
  if (error == 0 && std::rename(temporary.c_str(), file.c_str()) == 0) {
    SyncFolderOf(file);
    return 0;
  }
  if (error == 0) error = SystemError();
  unlink(temporary.c_str());
  return error;
}

// Writes the text into something that is not a regular file, as a stream. 0, or the errno of
// the system call that failed.
int WriteStream(const std::string& file, const std::string& text) {
  int fd = open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return SystemError();
  errno = 0;
  int error = WriteAll(fd, text.data(), text.size()) ? 0 : SystemError();
  if (close(fd) != 0 && error == 0) error = SystemError();
  return error;
}

// 0, or the errno of the system call that failed the write (ELOOP for links that loop).
int WriteDocumentTo(const char* file, const std::string& text) {
  std::string target = RealTarget(file);
  if (target.empty()) return ELOOP;
  struct stat info;
  if (stat(target.c_str(), &info) != 0) {
    return errno == ENOENT ? ReplaceWhole(target, text, nullptr) : SystemError();
  }
  return S_ISREG(info.st_mode) ? ReplaceWhole(target, text, &info) : WriteStream(target, text);
}

// Reads a regular file whole. The file is opened without waiting, so that a FIFO without a
// writer cannot hold the call, and refused when it is anything but a regular file.
bool ReadFileText(const char* file, std::string& text) {
  int fd = open(file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char block[65536];
  while (read) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      read = got == 0;
      break;
    }
    text.append(block, static_cast<size_t>(got));
  }
  close(fd);
  return read;
}

}  // namespace

int ExportObjects(Connection& database, const char* file, int* systemError) {
  std::vector<ObjectRecord> records;
  int status = database.ReadAll(records);
  if (status != ZY_LD_OK) return status;
  *systemError = WriteDocumentTo(file, WriteDocument(records));
  return *systemError == 0 ? ZY_LD_OK : ZY_LD_ERROR;
}

int ImportObjects(Connection& database, const char* file) {
  std::string text;
  std::vector<ObjectRecord> records;
  JsonError error;
  if (!ReadFileText(file, text) || !ReadDocument(text, records, error)) return ZY_LD_ERROR;
  return database.WriteObjects(records);
}

}  // namespace zystore
