#include "contracts/store/copy.h"

#include <memory>
#include <vector>

namespace zystore {

namespace {

int CopyAcross(Connection& from, Engine& engine, const std::string& key) {
  std::vector<ObjectRecord> records;
  int status = from.ReadAll(records);
  if (status != ZY_LD_OK) return status;
  std::unique_ptr<UpdateLock> lock = engine.NewLock(key);
  status = lock->Acquire();
  if (status != ZY_LD_OK) return status;
  if (engine.Occupied(key)) return ZY_LD_EXISTS;
  std::unique_ptr<Connection> to = engine.Create(key, &status);
  // As for a create: the lock taken again now that the database is there (an engine whose lock
  // needs the database takes it only now), and the connection told it is open for update.
  if (to) status = lock->Acquire();
  if (status == ZY_LD_OK) status = to->Opened(true);
  if (status == ZY_LD_OK) status = to->WriteObjects(records);
  to.reset();
  if (status != ZY_LD_OK && status != ZY_LD_EXISTS) engine.Remove(key);
  return status;
}

}  // namespace

int CopyDatabase(StoreFile& source, const Location& target) {
  if (&source.engine() == target.engine) return source.database().CopyTo(target.key);
  return CopyAcross(source.database(), *target.engine, target.key);
}

}  // namespace zystore
