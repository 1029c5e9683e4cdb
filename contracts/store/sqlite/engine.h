/*
** The engine of database files: each database one SQLite file, the name given + ".obx", with
** the side files of its journal and the "-lock" file of its update lock beside it
** (database.h, path.h, lock.h). It is the store's embedded default.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_ENGINE_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_ENGINE_H

#include "contracts/store/engine.h"

namespace zystore {
namespace sqlite {

// The one engine of database files of the process.
Engine& FileEngine();

}  // namespace sqlite
}  // namespace zystore

#endif
