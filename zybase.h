/*
** zybase: an object model over a file-based object store.
**
** Applications include this one header and link the zybase library. It declares the library's
** exported classes and entry points and the platform calls that applications make themselves.
**
** Threads: one object used by one thread at a time; any number of objects and databases
** across threads. The process-wide state (the store's open databases, the units library's
** open state, the display-name table, the message sink) is guarded by the library.
*/
#ifndef ZYBASE_H
#define ZYBASE_H

#include "frame/zy_api_exception.h"
#include "frame/zy_base.h"
#include "frame/zy_entry.h"
#include "frame/zy_project_path.h"
#include "zybase_export.h"
#include "zybase_version.h"

#include "contracts/platform/zy_platform.h"
#include "contracts/platform/zy_utility.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_str_list.h"
#include "contracts/text/zy_string.h"
#include "contracts/text/zy_text_lib.h"
#include "contracts/units/zy_units.h"

#include "values/zy_facet.h"
#include "values/zy_slot.h"

#include "objects/zy_generic_object.h"
#include "objects/zy_generic_object_in_memory.h"
#include "objects/zy_odb.h"
#include "objects/zy_value_object.h"

#include "slots/zy_generic_slot.h"
#include "slots/zy_value_slot.h"

#include "templates/zy_template_object.h"
#include "templates/zy_template_stores.h"

#endif
