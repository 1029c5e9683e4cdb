/*
** The check that every object operation of a database handle makes first: a valid handle that
** counts as open (a handle on an existing file does, without Open). Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_ODB_REACH_H
#define ZYBASE_OBJECTS_ODB_REACH_H

#include "objects/zy_odb.h"

namespace zyvalue {

inline int CanReachObjects(CzyODB& handle) { return handle.IsValid() && handle.IsOpen() ? 1 : 0; }

}  // namespace zyvalue

#endif
