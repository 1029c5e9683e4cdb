/*
 * Wraps POSIX file calls so that failure comes back as an empty string or false, leaving any use
 * of errno to the caller.
 */
#include "contracts/store/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zystore {

static std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::string();
  return resolved;
}

std::string CanonicalFile(const std::string& file) {
  std::string real = RealPath(file);
  if (!real.empty()) return real;
  // For a file not there yet only the folder is resolved: "data/new.db" becomes the real path of
  // "data/", a slash and "new.db".
  std::string::size_type slash = file.rfind('/');
  std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::string realFolder = RealPath(folder);
  if (realFolder.empty() || name.empty()) return std::string();
  // The root folder resolves to "/", which already ends in a slash.
  if (realFolder.back() != '/') realFolder += '/';
  return realFolder + name;
}

std::string FolderOf(const std::string& file) {
  std::string::size_type slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash + 1);
}

std::string WorkingFolder() {
  char here[PATH_MAX];
  return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string();
}

bool FileExists(const std::string& file) {
  struct stat info;
  // lstat does not follow links, so a link to nothing still counts as existing.
  return lstat(file.c_str(), &info) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t wrote = write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write that takes nothing ends the loop as a failure, since retrying could spin forever.
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool SyncFile(const std::string& file) {
  // Read-only, because a folder cannot be opened for writing and SyncFolderOf passes one here.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool SyncFolderOf(const std::string& file) { return SyncFile(FolderOf(file)); }

}  // namespace zystore
