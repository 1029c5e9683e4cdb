/*
** The local file helpers that the store's contract and its engines share: canonical names,
** existence, whole writes and syncs. Documents of the export go to local files whatever engine
** keeps the database.
*/
#ifndef ZYBASE_CONTRACTS_STORE_FILES_H
#define ZYBASE_CONTRACTS_STORE_FILES_H

#include <cstddef>
#include <string>

namespace zystore {

// The file name in its canonical form: the real path of the file when it exists, else the real
// path of its folder + its name. Empty when the folder cannot be resolved.
std::string CanonicalFile(const std::string& file);

// The folder part of file, with its trailing '/'; "." for a bare name.
std::string FolderOf(const std::string& file);

// The working folder of the process; empty when it cannot be known (it was removed, say).
std::string WorkingFolder();

// True when the file exists (any kind of entry).
bool FileExists(const std::string& file);

// Writes all size bytes to the descriptor, resuming after interruptions; true on success.
bool WriteAll(int fd, const char* data, std::size_t size);

// Flushes the file (and so what was written to it) to stable storage; true on success.
bool SyncFile(const std::string& file);

// Flushes the folder that holds file, so that a file made, renamed or removed there stays so;
// true on success.
bool SyncFolderOf(const std::string& file);

}  // namespace zystore

#endif
