// Why a write did not happen, for the failure reports of the commands that write. The store
// answers a failed write with 0 and, for an engine failure, one status for every cause; the
// causes that users can act on (a full disk, the file size limit of the process, a file or
// folder this user may not write) are read off the file system instead, so that a report
// names the cause that holds and never guesses one.
#ifndef ZYBASE_TOOLS_ZYOBX_WRITE_FAILURE_H
#define ZYBASE_TOOLS_ZYOBX_WRITE_FAILURE_H

#include <cstdint>
#include <string>

#include "tools/zyobx/command.h"

namespace zyobx {

// The fallback of a write that no obstacle explains.
constexpr const char* kStoreFailed = ": the store failed the write (see 'zyobx check')";

// What keeps the file from taking a write of about bytes more bytes: a folder where it should
// be, its folder missing or not writable for this user, the file itself not writable, the file
// size limit of this process, a full disk. "" when the file system shows none of these.
std::string WriteObstacle(const std::string& file, std::uintmax_t bytes);

// Reports a write of about bytes bytes to the database named db (without ".obx") that did not
// happen: "what: obstacle" when the file system shows one, else what followed by fallback
// (which brings its own ": " or " ("). kExitFailed.
int ReportNotWritten(const Invocation& invocation, const std::string& db, std::uintmax_t bytes,
                     const std::string& what, const std::string& fallback);

// Whether path names a folder (a link to one counted).
bool IsFolder(const std::string& path);

// The size of a file in bytes; 0 when it cannot be had.
std::uintmax_t FileSize(const std::string& file);

}  // namespace zyobx

#endif
