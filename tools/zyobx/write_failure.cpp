// The obstacles are tested in the order in which they stop a write: a folder or file that
// cannot be written at all before the limits on how much may be written.
#include "tools/zyobx/write_failure.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// Room a write needs beyond its own bytes: the log's pages and the side files.
constexpr std::uintmax_t kSlack = 1 << 20;

// False only when the path exists and this user may not write it (a missing one is no
// obstacle of this kind: the caller's own message covers it).
bool Writable(const std::string& path) {
  if (access(path.c_str(), W_OK) == 0) return true;
  return errno != EACCES && errno != EROFS && errno != EPERM;
}

std::string FolderOf(const std::string& file) {
  std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

std::uintmax_t FileSize(const std::string& file) {
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

std::string WriteObstacle(const std::string& file, std::uintmax_t bytes) {
  const std::string folder = FolderOf(file);
  if (IsFolder(file)) return "'" + file + "' is a folder";
  std::error_code error;
  if (!std::filesystem::exists(folder, error) && !error) {
    return "the folder '" + folder + "' does not exist";
  }
  if (!error && !IsFolder(folder)) return "'" + folder + "' is not a folder";
  if (!Writable(folder)) return "the folder '" + folder + "' is read-only for this user";
  if (!Writable(file)) return "the file '" + file + "' is read-only for this user";
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    std::uintmax_t largest = std::max(FileSize(file), FileSize(file + "-wal"));
    if (largest + bytes + kSlack > limit.rlim_cur) {
      return "files may not grow past " + std::to_string(limit.rlim_cur) +
             " bytes in this process (its file size limit, see 'ulimit -f')";
    }
  }
  struct statvfs disk;
  if (statvfs(folder.c_str(), &disk) == 0) {
    std::uintmax_t available = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
    if (available < bytes + kSlack) {
      return "the disk is full (" + std::to_string(available) + " bytes free in '" + folder + "')";
    }
  }
  return "";
}

int ReportNotWritten(const Invocation& invocation, const std::string& db, std::uintmax_t bytes,
                     const std::string& what, const std::string& fallback) {
  // A server's files are the server's: only its answer, in the store's status, tells why.
  std::string obstacle = OnServer(db) ? "" : WriteObstacle(db + ".obx", bytes);
  std::string reason = obstacle.empty() ? fallback : ": " + obstacle;
  return Report(invocation, kExitFailed, "%s%s", what.c_str(), reason.c_str());
}

}  // namespace zyobx
