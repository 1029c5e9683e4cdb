/*
** The store's status after a failed call: see store_status.h.
*/
#include "objects/store_status.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

int StoreFoundNothing() {
  const int status = _zy_ld_55();
  return status == ZY_LD_NO_SLOT || status == ZY_LD_NO_OBJECT ? 1 : 0;
}

}  // namespace zyvalue
