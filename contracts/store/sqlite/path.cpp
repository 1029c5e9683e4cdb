#include "contracts/store/sqlite/path.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "contracts/store/files.h"
#include "contracts/store/zy_status.h"

namespace zystore {
namespace sqlite {

std::string DatabaseFile(const char* db) {
  std::string file(db);
  std::replace(file.begin(), file.end(), '\\', '/');
  return file + ".obx";
}

std::string WalFile(const std::string& file) { return file + "-wal"; }
std::string ShmFile(const std::string& file) { return file + "-shm"; }
std::string JournalFile(const std::string& file) { return file + "-journal"; }
std::string LockFile(const std::string& file) { return file + "-lock"; }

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

}  // namespace sqlite
}  // namespace zystore
