/*
** The engine of database files: see engine.h. Keys are canonical file names (the real path of
** the folder and the file's name), so that every name that reaches a file gives one key; a
** file's incarnation is its device and inode, which a delete and re-create or a replacement
** changes.
*/
#include "contracts/store/sqlite/engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "contracts/store/files.h"
#include "contracts/store/sqlite/database.h"
#include "contracts/store/sqlite/lock.h"
#include "contracts/store/sqlite/path.h"
#include "contracts/store/sqlite/repair.h"

namespace zystore {
namespace sqlite {

namespace {

class Files : public Engine {
 public:
  const char* Name() const override { return "SQLite"; }
  const char* Version() const override { return EngineVersion(); }

  std::string Key(const char* db) override { return CanonicalFile(DatabaseFile(db)); }
  bool NameFollowsWorkingFolder(const char* db) override { return db[0] != '/' && db[0] != '\\'; }
  bool Exists(const std::string& key) override {
    struct stat info;
    return stat(key.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  }
  bool Occupied(const std::string& key) override { return FileExists(key); }
  std::string Incarnation(const std::string& key, int* status) override {
    struct stat info;
    *status = stat(key.c_str(), &info) == 0 ? ZY_LD_OK : ZY_LD_NOT_OPEN;
    if (*status != ZY_LD_OK) return std::string();
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  std::string Place(const std::string& key) override { return key; }
  bool IsOwnFile(const std::string& key, const std::string& file) override {
    return file == key || file == WalFile(key) || file == ShmFile(key) || file == LockFile(key);
  }

  std::unique_ptr<Connection> Open(const std::string& key, int* status) override {
    return Database::Open(key, status);
  }
  std::unique_ptr<Connection> Create(const std::string& key, int* status) override {
    std::unique_ptr<Database> made = Database::Create(key, status);
    // Nothing was there before the caller took the lock: what a failed attempt left goes, but
    // never a file that appeared under the name meanwhile.
    if (!made && *status != ZY_LD_EXISTS) RemoveDatabaseFiles(key);
    return made;
  }
  int CreateFrom(const std::string& key, const std::vector<ObjectRecord>& records) override {
    std::unique_ptr<UpdateLock> lock = NewLock(key);
    const int status = lock->Acquire();
    if (status != ZY_LD_OK) return status;
    return Occupied(key) ? ZY_LD_EXISTS : Database::CreateFilled(key, records);
  }
  int Remove(const std::string& key) override {
    if (!RemoveDatabaseFiles(key)) return ZY_LD_ERROR;
    unlink(LockFile(key).c_str());
    return ZY_LD_OK;
  }
  std::unique_ptr<UpdateLock> NewLock(const std::string& key) override {
    return std::make_unique<FileLock>(LockFile(key));
  }
  int Repair(const std::string& key, ZyStoreRepairReport* report,
             std::vector<RepairLoss>* losses) override {
    return RepairFile(key, report, losses);
  }
};

}  // namespace

Engine& FileEngine() {
  static Files* engine = new Files();  // never destroyed, as the registry that uses it
  return *engine;
}

}  // namespace sqlite
}  // namespace zystore
