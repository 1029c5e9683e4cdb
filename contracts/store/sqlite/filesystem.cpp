#include "contracts/store/sqlite/filesystem.h"

#include <sys/vfs.h>

#include "contracts/store/files.h"

namespace zystore {
namespace sqlite {

namespace {

// statfs() types of file systems that more than one machine may have mounted at once.
constexpr unsigned long kSharedFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x564C,      // NCP
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P (virtual-machine shares)
    0x786F4256,  // VirtualBox shared folders
    0x65735546,  // FUSE (sshfs, cluster clients)
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
};

}  // namespace

JournalMode JournalModeFor(long fsType) {
  // f_type is signed on some systems: compare the 32 bits that the magic numbers have.
  unsigned long type = static_cast<unsigned long>(fsType) & 0xFFFFFFFFUL;
  for (unsigned long shared : kSharedFileSystems) {
    if (type == shared) return JournalMode::kRollback;
  }
  return JournalMode::kLog;
}

JournalMode JournalModeAt(const std::string& file) {
  struct statfs info;
  if (statfs(FolderOf(file).c_str(), &info) != 0) return JournalMode::kRollback;
  return JournalModeFor(static_cast<long>(info.f_type));
}

}  // namespace sqlite
}  // namespace zystore
