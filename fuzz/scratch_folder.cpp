/*
 * Gives the process one scratch folder and writes files whole. The first ScratchFolder call makes
 * the folder, keeps its path in a file-level string and registers the removal to run at exit;
 * later calls return the same path. WriteWholeFile does not depend on that folder: it takes a full
 * path from its caller. Failures in either print the system error and exit with status 2.
 */
#include "fuzz/scratch_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zyfuzz {
namespace {

std::string folder;

void RemoveFolder() {
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // unlink removes no directories, so the rmdir below succeeds only while the folder holds
      // plain files.
      if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
}

}  // namespace

const std::string& ScratchFolder() {
  if (folder.empty()) {
    // In memory where the system has it: the targets that make databases sync often.
    char pattern[] = "/dev/shm/zybase-fuzz-XXXXXX";
    char fallback[] = "/tmp/zybase-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) made = mkdtemp(fallback);
    if (made == nullptr) {
      std::perror("zybase fuzz: cannot make a scratch folder");
      std::exit(2);
    }
    folder = made;
    std::atexit(RemoveFolder);
  }
  return folder;
}

void WriteWholeFile(const std::string& path, const void* data, std::size_t size) {
  const std::string temporary = path + ".new";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  // fclose is checked too, since buffered bytes may fail only when flushed.
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0 ||
      std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror("zybase fuzz: cannot write a scratch file");
    std::exit(2);
  }
}

}  // namespace zyfuzz
