/*
** The lists of the value object's workers. The virtual workers take their name, value and facet
** lists as untyped pointers, each a CStrList; the bulk workers read parallel lists, where a list
** shorter than the names list stands for empty texts. Every worker of objects/, slots/ and
** templates/ reads them through these two. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_WORKER_LISTS_H
#define ZYBASE_OBJECTS_WORKER_LISTS_H

#include "contracts/text/zy_str_list.h"

namespace zyvalue {

// The CStrList a worker's untyped list argument stands for (null stays null).
inline CStrList* AsList(void* list) { return static_cast<CStrList*>(list); }

// Item i of list, or "" past its end.
inline const char* ItemOrEmpty(const CStrList& list, int i) {
  const char* text = list.GetTextAt(i);
  return text ? text : "";
}

}  // namespace zyvalue

#endif
