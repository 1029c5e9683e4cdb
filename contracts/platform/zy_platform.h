/*
** The remaining platform helpers: the display-name mapper, the product registry and the
** install-directory lookup.
*/
#ifndef ZYBASE_CONTRACTS_PLATFORM_ZY_PLATFORM_H
#define ZYBASE_CONTRACTS_PLATFORM_ZY_PLATFORM_H

#include "../../zybase_export.h"

// A process-wide table from object name to display name.
class ZYBASE_API DisplayMapper {
 public:
  // Copies the display name of name into buffer (size characters, 512 by default) and returns
  // 1; 0 with the buffer empty when the name is not registered or the display name does not
  // fit. Names are compared with letter case.
  static int GetNodeData(const char* name, char* buffer, int size = 512);
  // Registers or replaces the display name of name; 1, or 0 for null texts.
  static int AddNode(const char* name, const char* displayName);
  // 1 when name is registered.
  static int HasNode(const char* name);
  // Forgets every name (tests).
  static void Clear();
};

extern "C" {
// Registers the product with the product registry (flags are reserved); 1, or 0 for a null or
// empty name, which leaves the registered product as it was.
ZYBASE_API int ZyRegInitializeProduct(const char* product, int flags);
// The product last registered; empty before the first registration. The text stays valid for
// the life of the process, whatever is registered later.
ZYBASE_API const char* ZyRegGetProduct();
// Writes the directory of key into buffer: "SystemCacheDir" from ZY_SYSTEM_CACHE_DIR, else the
// user's cache folder ($XDG_CACHE_HOME, else $HOME/.cache) + "/zybase"; "UserDataDir" from
// ZY_USER_DATA_DIR, else the user's data folder ($XDG_DATA_HOME, else $HOME/.local/share) +
// "/zybase". A variable that is set but empty, or an XDG variable that is not an absolute
// path, counts as unset. The folder is not created.
// 1; 0 with the buffer empty for a null or unknown key, when no variable gives a folder, or
// when the path does not fit; 0 for a null buffer or a size below 1.
ZYBASE_API int VLXRegGetInstallDir(const char* key, char* buffer, int size);
}

#endif
