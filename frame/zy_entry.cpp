/*
** The exported entry points. The library holds no state here; the product registry and the
** object store keep whatever a start leaves behind.
*/
#include "frame/zy_entry.h"

#include "contracts/platform/zy_platform.h"
#include "contracts/platform/zy_utility.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "zybase_version.h"

namespace {

const int kLoginInstance = 10001;

int Start(const char* product) {
  if (!zytext::HasText(product)) {
    m_printf("The specified product name is invalid.");
    return 0;
  }
  ZyRegInitializeProduct(product, 0);
  _zy_ld_3();
  return 1;
}

}  // namespace

extern "C" {

int zyBaseInitialize(const char* product) { return Start(product); }

int zyBaseInitialize_API(const char* product, const char*) { return Start(product); }

int zyBaseTerminate() {
  _zy_ld_4();
  return 1;
}

const char* zyBaseVersion() { return ZYBASE_VERSION_STRING; }

int zyBaseLogin(const void*, int* instance) {
  if (instance == nullptr) return 0;
  *instance = kLoginInstance;
  return 1;
}
}
