// The functions that run the commands; each returns the process's exit code.
#ifndef ZYBASE_TOOLS_ZYOBX_COMMANDS_H
#define ZYBASE_TOOLS_ZYOBX_COMMANDS_H

#include "tools/zyobx/command.h"

namespace zyobx {

// Browsing (commands_browse.cpp).
int RunObjects(const Invocation& invocation);
int RunSlots(const Invocation& invocation);
int RunGet(const Invocation& invocation);
int RunParents(const Invocation& invocation);
// Searching and comparing (commands_find.cpp, commands_diff.cpp).
int RunFind(const Invocation& invocation);
int RunDiff(const Invocation& invocation);
// Editing (commands_edit.cpp).
int RunSet(const Invocation& invocation);
int RunCreate(const Invocation& invocation);
int RunDelete(const Invocation& invocation);
int RunRename(const Invocation& invocation);
// The whole database at a glance (commands_overview.cpp).
int RunInfo(const Invocation& invocation);
int RunGraph(const Invocation& invocation);
// Facets and dictionary slots (commands_facets.cpp).
int RunFacets(const Invocation& invocation);
int RunSetFacet(const Invocation& invocation);
int RunDict(const Invocation& invocation);
// Files and copies (commands_files.cpp).
int RunExport(const Invocation& invocation);
int RunImport(const Invocation& invocation);
int RunCopy(const Invocation& invocation);
// Whole objects as text (commands_exchange.cpp).
int RunDump(const Invocation& invocation);
int RunLoad(const Invocation& invocation);
// Maintenance (commands_maintain.cpp).
int RunCheck(const Invocation& invocation);
int RunRepair(const Invocation& invocation);
// Templates (commands_template.cpp).
int RunTemplate(const Invocation& invocation);
// The sample database (commands_demo.cpp).
int RunDemo(const Invocation& invocation);

}  // namespace zyobx

#endif
