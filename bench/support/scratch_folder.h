// A fresh folder for one benchmark, removed with everything in it afterwards. When no folder
// can be made the run stops: a benchmark never works in, or removes, a folder it did not make.
#ifndef ZYBASE_BENCH_SUPPORT_SCRATCH_FOLDER_H
#define ZYBASE_BENCH_SUPPORT_SCRATCH_FOLDER_H

#include <cstdio>
#include <cstdlib>

#include "tests/support/scratch_folder.h"

namespace zybench {

class ScratchFolder : public zyscratch::Folder {
 public:
  ScratchFolder() : Folder("zybase-bench") {
    if (made()) return;
    std::fprintf(stderr, "cannot make a scratch folder %s\n", path().c_str());
    std::exit(1);
  }
};

}  // namespace zybench

#endif
