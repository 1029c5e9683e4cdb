/*
** File names of a database. A database is named by its file name with path and without
** extension; its file is that name + ".obx", with '\' read as a directory separator. Beside
** the file live SQLite's write-ahead log and shared-memory index ("-wal", "-shm") and the
** update lock file ("-lock").
*/
#ifndef ZYBASE_CONTRACTS_STORE_PATH_H
#define ZYBASE_CONTRACTS_STORE_PATH_H

#include <string>

namespace zystore {

// db + ".obx" with every '\' turned into '/'.
std::string DatabaseFile(const char* db);

// The file name in its canonical form: the real path of the file when it exists, else the real
// path of its folder + its name. Empty when the folder cannot be resolved.
std::string CanonicalFile(const std::string& file);

// The side files of a database file.
std::string WalFile(const std::string& file);
std::string ShmFile(const std::string& file);
std::string LockFile(const std::string& file);

// True when the file exists (any kind of entry).
bool FileExists(const std::string& file);

// Flushes the file (and so what was written to it) to stable storage; true on success.
bool SyncFile(const std::string& file);

// Flushes the folder that holds file, so that a file made, renamed or removed there stays so;
// true on success.
bool SyncFolderOf(const std::string& file);

// Removes the database file and its log's side files; true when the database file is gone
// (or was never there).
bool RemoveDatabaseFiles(const std::string& file);

}  // namespace zystore

#endif
