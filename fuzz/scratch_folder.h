// A folder of the fuzz run's own for the targets that need files: made once per process and
// removed with its files when the process ends normally.
#ifndef ZYBASE_FUZZ_SCRATCH_FOLDER_H
#define ZYBASE_FUZZ_SCRATCH_FOLDER_H

#include <string>

namespace zyfuzz {

// The folder's path; the process ends with a message when it cannot be made.
const std::string& ScratchFolder();
// Writes bytes as the whole file path, under a fresh inode (written beside it, then renamed),
// so that the store never takes it for a file it already knows.
void WriteWholeFile(const std::string& path, const void* data, std::size_t size);

}  // namespace zyfuzz

#endif
