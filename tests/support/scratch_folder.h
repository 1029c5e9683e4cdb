// A fresh folder of one's own, removed with everything in it when the object goes: the scratch
// folder of the tests, the benchmarks and the fuzz targets alike. Header-only, so that each of
// them builds it in. Each caller decides what a folder that could not be made means to it (a
// failed test, a stopped run); such a folder is never removed, and its path names a folder that
// does not exist, so that nothing is written anywhere else.
#ifndef ZYBASE_TESTS_SUPPORT_SCRATCH_FOLDER_H
#define ZYBASE_TESTS_SUPPORT_SCRATCH_FOLDER_H

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace zyscratch {

class Folder {
 public:
  // A new empty folder named stem + "-" and six characters of its own, in parent (the system's
  // temporary folder when parent is empty).
  explicit Folder(const char* stem, const std::string& parent = std::string()) {
    const std::filesystem::path in =
        parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    path_ = (in / (std::string(stem) + "-XXXXXX")).string();
    made_ = mkdtemp(path_.data()) != nullptr;
  }
  Folder(Folder&& other) noexcept
      : path_(std::move(other.path_)), made_(std::exchange(other.made_, false)) {}
  Folder& operator=(Folder&&) = delete;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (!made_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // False when the folder could not be made.
  bool made() const { return made_; }
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  bool made_;
};

}  // namespace zyscratch

#endif
