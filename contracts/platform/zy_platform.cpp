/*
** The remaining platform helpers. The display-name mapper and the product registry are
** process-wide tables that live as long as the process (never destroyed, so objects destroyed
** at exit can still reach them); one lock guards both, so that any thread may use them. The
*install-directory lookup follows the XDG base-directory
** rules, with one environment variable per key to point a test or an installation elsewhere.
*/
#include "contracts/platform/zy_platform.h"
#include "contracts/platform/install_dir.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "contracts/text/bounded_copy.h"
#include "contracts/text/text_check.h"

using zytext::CopyIfFits;

namespace {

std::mutex& TableLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::unordered_map<std::string, std::string>& DisplayNames() {
  static auto* names = new std::unordered_map<std::string, std::string>;
  return *names;
}

// Every product name registered, each kept for the life of the process: a pointer that
// ZyRegGetProduct handed out stays valid after the next registration, on any thread.
std::unordered_set<std::string>& ProductNames() {
  static auto* names = new std::unordered_set<std::string>;
  return *names;
}

const char* registeredProduct = "";

// The value of an environment variable that is set and not empty, else null.
const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return zytext::HasText(value) ? value : nullptr;
}

// The folder of one XDG kind: $xdgVariable, else $HOME + homeSuffix; empty when neither is set.
// As the XDG rules ask, a relative $xdgVariable is ignored.
std::string XdgFolder(const char* xdgVariable, const char* homeSuffix) {
  const char* xdg = NonEmptyEnv(xdgVariable);
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  if (const char* home = NonEmptyEnv("HOME")) return std::string(home) + homeSuffix;
  return std::string();
}

struct InstallKey {
  const char* key;
  const char* override_variable;  // names the folder itself
  const char* xdg_variable;       // names the parent folder of "zybase"
  const char* home_suffix;        // the XDG default below $HOME
};

const InstallKey kInstallKeys[] = {
    {"SystemCacheDir", "ZY_SYSTEM_CACHE_DIR", "XDG_CACHE_HOME", "/.cache"},
    {"UserDataDir", "ZY_USER_DATA_DIR", "XDG_DATA_HOME", "/.local/share"},
};

// The folder of key; empty for an unknown key or when no variable names one.
std::string InstallDir(const char* key) {
  for (const InstallKey& entry : kInstallKeys) {
    if (std::strcmp(key, entry.key) != 0) continue;
    if (const char* dir = NonEmptyEnv(entry.override_variable)) return dir;
    std::string base = XdgFolder(entry.xdg_variable, entry.home_suffix);
    return base.empty() ? base : base + "/zybase";
  }
  return std::string();
}

// The display name of name into *display (when given); false when it has none.
bool FindDisplayName(const char* name, std::string* display) {
  if (name == nullptr) return false;
  std::lock_guard<std::mutex> guard(TableLock());
  const auto& names = DisplayNames();
  auto found = names.find(name);
  if (found == names.end()) return false;
  if (display != nullptr) *display = found->second;
  return true;
}

}  // namespace

int DisplayMapper::GetNodeData(const char* name, char* buffer, int size) {
  std::string display;
  if (!FindDisplayName(name, &display)) {
    CopyIfFits({}, buffer, size);
    return 0;
  }
  return CopyIfFits(display, buffer, size);
}

int DisplayMapper::AddNode(const char* name, const char* displayName) {
  if (name == nullptr || displayName == nullptr) return 0;
  std::lock_guard<std::mutex> guard(TableLock());
  DisplayNames()[name] = displayName;
  return 1;
}

int DisplayMapper::HasNode(const char* name) { return FindDisplayName(name, nullptr) ? 1 : 0; }

void DisplayMapper::Clear() {
  std::lock_guard<std::mutex> guard(TableLock());
  DisplayNames().clear();
}

extern "C" {

int ZyRegInitializeProduct(const char* product, int) {
  if (!zytext::HasText(product)) return 0;
  std::lock_guard<std::mutex> guard(TableLock());
  registeredProduct = ProductNames().insert(product).first->c_str();
  return 1;
}

const char* ZyRegGetProduct() {
  std::lock_guard<std::mutex> guard(TableLock());
  return registeredProduct;
}

int VLXRegGetInstallDir(const char* key, char* buffer, int size) {
  using zyplatform::InstallDirLookup;
  return zyplatform::LookUpInstallDir(key, buffer, size) == InstallDirLookup::kWritten ? 1 : 0;
}

}  // extern "C"

zyplatform::InstallDirLookup zyplatform::LookUpInstallDir(const char* key, char* buffer, int size) {
  const std::string dir = key != nullptr ? InstallDir(key) : std::string();
  if (dir.empty()) {
    CopyIfFits({}, buffer, size);
    return InstallDirLookup::kNoFolder;
  }
  return CopyIfFits(dir, buffer, size) ? InstallDirLookup::kWritten : InstallDirLookup::kDoesNotFit;
}
