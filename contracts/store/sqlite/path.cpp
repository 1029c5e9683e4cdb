#include "contracts/store/path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "contracts/store/zy_store.h"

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
  std::string::size_type slash = file.rfind('/');
  std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  std::string realFolder = RealPath(folder);
  if (realFolder.empty() || name.empty()) return std::string();
  if (realFolder.back() != '/') realFolder += '/';
  return realFolder + name;
}

std::string WalFile(const std::string& file) { return file + "-wal"; }
std::string ShmFile(const std::string& file) { return file + "-shm"; }
std::string JournalFile(const std::string& file) { return file + "-journal"; }
std::string LockFile(const std::string& file) { return file + "-lock"; }

std::string FolderOf(const std::string& file) {
  std::string::size_type slash = file.rfind('/');
  return slash == std::string::npos ? "." : file.substr(0, slash + 1);
}

bool FileExists(const std::string& file) {
  struct stat info;
  return lstat(file.c_str(), &info) == 0;
}

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool SyncFile(const std::string& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

bool SyncFolderOf(const std::string& file) { return SyncFile(FolderOf(file)); }

bool RemoveDatabaseFiles(const std::string& file) {
  const bool removed = unlink(file.c_str()) == 0 || errno == ENOENT;
  unlink(WalFile(file).c_str());
  unlink(ShmFile(file).c_str());
  unlink(JournalFile(file).c_str());
  return removed;
}

std::string MakeDraft(const std::string& file) {
  std::string draft = file + "-draft-XXXXXX";
  int fd = mkstemp(&draft[0]);
  if (fd < 0) return std::string();
  // mkstemp makes the file for its owner only; a database is made as any new file is.
  mode_t mask = umask(0);
  umask(mask);
  bool made = fchmod(fd, 0666 & ~mask) == 0;
  made = close(fd) == 0 && made;
  if (made) return draft;
  unlink(draft.c_str());
  return std::string();
}

int PlaceDraft(const std::string& draft, const std::string& file) {
  int status = ZY_LD_OK;
  if (link(draft.c_str(), file.c_str()) != 0) {
    // A file system without hard links gets a rename, checked as closely as it can be that
    // nothing is there.
    if (errno == EEXIST || FileExists(file)) {
      status = ZY_LD_EXISTS;
    } else if (std::rename(draft.c_str(), file.c_str()) != 0) {
      status = ZY_LD_ERROR;
    }
  }
  DropDraft(draft);
  if (status == ZY_LD_OK && !SyncFolderOf(file)) status = ZY_LD_ERROR;
  return status;
}

void DropDraft(const std::string& draft) { RemoveDatabaseFiles(draft); }

}  // namespace zystore
