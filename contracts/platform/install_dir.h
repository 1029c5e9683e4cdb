/*
** The install-directory lookup as the library itself uses it: the exported
** VLXRegGetInstallDir answers 0 both for a key without a folder and for a folder too long for
** the caller's buffer, which a caller that must not fall back to the working folder needs to
** tell apart.
*/
#ifndef ZYBASE_CONTRACTS_PLATFORM_INSTALL_DIR_H
#define ZYBASE_CONTRACTS_PLATFORM_INSTALL_DIR_H

namespace zyplatform {

enum class InstallDirLookup { kWritten, kNoFolder, kDoesNotFit };

// VLXRegGetInstallDir's work: kWritten with the folder in buffer; kNoFolder (a null or unknown
// key, or no variable names a folder) and kDoesNotFit (a null buffer, a size below 1, or a
// folder of size characters or more) with the buffer empty where there is one.
InstallDirLookup LookUpInstallDir(const char* key, char* buffer, int size);

}  // namespace zyplatform

#endif
