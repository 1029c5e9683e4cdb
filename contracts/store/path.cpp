/*
 * Builds the paths of a database's files from its name and does the file operations on them. The
 * functions share no state and report failure as an empty string or false.
 */
#include "contracts/store/path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zystore {

std::string DatabaseFile(const char* db) {
  std::string file(db);
  std::replace(file.begin(), file.end(), '\\', '/');
  return file + ".obx";
}

static std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::string();
  return resolved;
}

std::string CanonicalFile(const std::string& file) {
  std::string real = RealPath(file);
  if (!real.empty()) return real;
  // For a file that does not resolve, "data/x.obx" splits into "data/" and "x.obx"; a bare "x.obx"
  // takes "." as its folder.
  std::string::size_type slash = file.rfind('/');
  std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::string realFolder = RealPath(folder);
  if (realFolder.empty() || name.empty()) return std::string();
  // Only the root comes back from realpath with a trailing slash.
  if (realFolder.back() != '/') realFolder += '/';
  return realFolder + name;
}

std::string WalFile(const std::string& file) { return file + "-wal"; }
std::string ShmFile(const std::string& file) { return file + "-shm"; }
std::string LockFile(const std::string& file) { return file + "-lock"; }

bool FileExists(const std::string& file) {
  struct stat info;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(file.c_str(), &info) == 0;
}

bool SyncFile(const std::string& file) {
  // Read-only access also opens a folder, which SyncFolderOf relies on.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool SyncFolderOf(const std::string& file) {
  std::string::size_type slash = file.rfind('/');
  return SyncFile(slash == std::string::npos ? "." : file.substr(0, slash + 1));
}

bool RemoveDatabaseFiles(const std::string& file) {
  // Settled first, because the later unlink calls may change errno; the "-lock" file stays.
  const bool removed = unlink(file.c_str()) == 0 || errno == ENOENT;
  unlink(WalFile(file).c_str());
  unlink(ShmFile(file).c_str());
  return removed;
}

}  // namespace zystore
