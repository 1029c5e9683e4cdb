// A fresh folder for one benchmark, removed with everything in it afterwards. When no folder
// can be made the run stops: a benchmark never works in, or removes, a folder it did not make.
#ifndef ZYBASE_BENCH_SUPPORT_SCRATCH_FOLDER_H
#define ZYBASE_BENCH_SUPPORT_SCRATCH_FOLDER_H

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zybench {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zybase-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "cannot make a scratch folder %s\n", pattern.c_str());
      std::exit(1);
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The path of name inside the folder.
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace zybench

#endif
