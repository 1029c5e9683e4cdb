/*
** Which journal a database file may use where it lies.
**
** The write-ahead log keeps its index in shared memory mapped from the "-shm" file, which
** works only between processes of one machine. On a file system that other machines reach too
** (NFS, SMB/CIFS and the like, cluster and virtual-machine shares) two hosts would each see
** their own index and could overwrite each other's pages, so a database there uses the
** rollback journal, whose locks those file systems carry between hosts. The file system is
** told by the type that statfs() gives for the folder of the file.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_FILESYSTEM_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_FILESYSTEM_H

#include <string>

namespace zystore {
namespace sqlite {

enum class JournalMode { kLog, kRollback };

// The journal for a file system of the statfs() type fsType: kRollback for a file system that
// other machines may share, else kLog.
JournalMode JournalModeFor(long fsType);

// The journal for a database file (which need not exist) by the file system of its folder;
// kRollback when that cannot be told.
JournalMode JournalModeAt(const std::string& file);

}  // namespace sqlite
}  // namespace zystore

#endif
