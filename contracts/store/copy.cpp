#include "contracts/store/copy.h"

#include <memory>
#include <vector>

namespace zystore {

namespace {

int CopyAcross(Connection& from, Engine& engine, const std::string& key) {
  std::vector<ObjectRecord> records;
  const int status = from.ReadAll(records);
  return status == ZY_LD_OK ? engine.CreateFrom(key, records) : status;
}

}  // namespace

int Engine::CreateFrom(const std::string& key, const std::vector<ObjectRecord>& records) {
  std::unique_ptr<UpdateLock> lock = NewLock(key);
  int status = lock->Acquire();
  if (status != ZY_LD_OK) return status;
  if (Occupied(key)) return ZY_LD_EXISTS;
  std::unique_ptr<Connection> to = Create(key, &status);
  // As for a create: the lock taken again now that the database is there (an engine whose lock
  // needs the database takes it only now), and the connection told it is open for update.
  if (to) status = lock->Acquire();
  if (status == ZY_LD_OK) status = to->Opened(true);
  if (status == ZY_LD_OK) status = to->WriteObjects(records);
  to.reset();
  if (status != ZY_LD_OK && status != ZY_LD_EXISTS) Remove(key);
  return status;
}

int CopyDatabase(StoreFile& source, const Location& target) {
  if (&source.engine() == target.engine) return source.database().CopyTo(target.key);
  return CopyAcross(source.database(), *target.engine, target.key);
}

}  // namespace zystore
