#include "fuzz/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scratch_folder.h"

namespace zyfuzz {
namespace {

// In memory where the system has it: the targets that make databases sync often.
zyscratch::Folder MakeFolder() {
  zyscratch::Folder inMemory("zybase-fuzz", "/dev/shm");
  if (inMemory.made()) return inMemory;
  zyscratch::Folder onDisk("zybase-fuzz", "/tmp");
  if (!onDisk.made()) {
    std::perror("zybase fuzz: cannot make a scratch folder");
    std::exit(2);
  }
  return onDisk;
}

}  // namespace

const std::string& ScratchFolder() {
  // Removed with its files when the process ends normally.
  static const zyscratch::Folder folder = MakeFolder();
  return folder.path();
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
