/*
** What the store's status right after a failed call tells the value objects. Internal to the
** library.
*/
#ifndef ZYBASE_OBJECTS_STORE_STATUS_H
#define ZYBASE_OBJECTS_STORE_STATUS_H

namespace zyvalue {

// 1 when the store call that just failed found nothing to work on (the slot or the object is
// absent): nothing to do, which is no failure of a delete.
int StoreFoundNothing();

}  // namespace zyvalue

#endif
