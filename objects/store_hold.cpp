/*
** StoreHold: see store_hold.h.
*/
#include "objects/store_hold.h"

#include "contracts/store/zy_store.h"

namespace zyvalue {

StoreHold::StoreHold() { zy_store_hold(); }
StoreHold::~StoreHold() { zy_store_release(); }

}  // namespace zyvalue
