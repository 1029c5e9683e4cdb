// Files named on the command line, where '-' stands for standard input or output. Inputs are
// read whole; a named input must be a regular file, opened without waiting, so that a FIFO or a
// device cannot hold the run.
#ifndef ZYBASE_TOOLS_ZYOBX_STREAMS_H
#define ZYBASE_TOOLS_ZYOBX_STREAMS_H

#include <string>

#include "tools/zyobx/command.h"

namespace zyobx {

// The name that stands for standard input or output.
constexpr const char* kStandardStream = "-";

// Reads all that name gives (standard input for "-") into text. kExitOk, or the exit code after
// the failure was reported: kExitNotFound for a missing file, kExitUsage for an empty name or
// something that is not a regular file, kExitFailed for a read error.
int ReadInput(const Invocation& invocation, const std::string& name, std::string& text);

// A new, empty file of this run's own in the temporary folder, removed when the object goes.
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Empty when no file could be made.
  const std::string& path() const { return path_; }
  // Replaces the file's contents with text; false on failure.
  bool Write(const std::string& text);

 private:
  std::string path_;
};

// Reads the regular file at path whole; false on failure.
bool ReadRegularFile(const std::string& path, std::string& text);

}  // namespace zyobx

#endif
