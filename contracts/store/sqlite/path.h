/*
** File names of a database. A database is named by its file name with path and without
** extension; its file is that name + ".obx", with '\' read as a directory separator. Beside
** the file live SQLite's write-ahead log and shared-memory index ("-wal", "-shm"), or its
** rollback journal ("-journal") on a shared file system, and the update lock file ("-lock").
** New files are made as drafts beside their place and put there only when complete.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_PATH_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_PATH_H

#include <string>

namespace zystore {
namespace sqlite {

// db + ".obx" with every '\' turned into '/'.
std::string DatabaseFile(const char* db);

// The side files of a database file.
std::string WalFile(const std::string& file);
std::string ShmFile(const std::string& file);
std::string JournalFile(const std::string& file);
std::string LockFile(const std::string& file);

// Removes the database file and its journal's side files; true when the database file is
// gone (or was never there).
bool RemoveDatabaseFiles(const std::string& file);

// A new empty file beside file under a name of its own (file + "-draft-" + six characters),
// readable as a file made there would be; empty when it cannot be made.
std::string MakeDraft(const std::string& file);
// Puts the complete, synced draft under the name file, never replacing a file there
// (ZY_LD_EXISTS), and syncs the folder; the draft's name is gone afterwards either way.
// A ZY_LD_STATUS.
int PlaceDraft(const std::string& draft, const std::string& file);
// Removes a draft that will not be placed, with any journal files SQLite left beside it.
void DropDraft(const std::string& draft);

}  // namespace sqlite
}  // namespace zystore

#endif
