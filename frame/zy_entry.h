/*
** The exported C entry points that start and end the library's work in a process. They keep
** no state of their own: a second initialisation repeats the registration and store start-up.
*/
#ifndef ZYBASE_FRAME_ZY_ENTRY_H
#define ZYBASE_FRAME_ZY_ENTRY_H

#include "../zybase_export.h"

extern "C" {
// Registers the product with the product registry and starts the object store; 1. A null or
// empty product prints "The specified product name is invalid." and returns 0 with nothing
// registered or started.
ZYBASE_API int zyBaseInitialize(const char* product);
// As zyBaseInitialize; second has no effect.
ZYBASE_API int zyBaseInitialize_API(const char* product, const char* second);
// Ends the object store's work; 1.
ZYBASE_API int zyBaseTerminate();
// Stores the user instance 10001 in *instance and returns 1; first is not read. A null
// instance returns 0.
ZYBASE_API int zyBaseLogin(const void* first, int* instance);
// The version of the library that runs, "MAJOR.MINOR.PATCH"; ZYBASE_VERSION_STRING is the
// version of the headers an application was built with. Never null.
ZYBASE_API const char* zyBaseVersion();
}

#endif
