/*
** The engines of this build, and which one serves a database name: the one place that names
** them. Every name is a database file.
*/
#include "contracts/store/engine.h"
#include "contracts/store/sqlite/engine.h"

namespace zystore {

Engine& EngineFor(const char*) { return sqlite::FileEngine(); }

}  // namespace zystore
