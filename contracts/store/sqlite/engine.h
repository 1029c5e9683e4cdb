/*
** The engine of database files, the store's embedded default: each database is one SQLite file,
** the name given + ".obx", in write-ahead-log mode with the side files "-wal" and "-shm" beside
** it, and "-lock", which carries the update lock (an flock, so that readers in other processes
** keep reading while one process writes; lock.h). On a file system that several machines share
** (NFS, SMB/CIFS and the like) the log's shared memory would not reach the other machines, so
** the file uses the rollback journal ("-journal") there (filesystem.h).
**
** An update open of a file that this process may not write, or in a folder where it may not
** make the journal's side files, fails with ZY_LD_NOT_WRITABLE; a database whose log holds
** commits that cannot be read here (a read-only folder without the log's index) fails to open
** with ZY_LD_NOT_WRITABLE rather than show values that those commits replaced. A file that is
** not a database of this store, or whose damage shows at open (a file cut short, a damaged
** schema), fails with ZY_LD_ERROR. The store's files carry a mark of their own in the SQLite
** header (the application id); a file without it is never changed, repair included (repair.h).
** New files and copies are made whole under a name of their own and linked into place.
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
