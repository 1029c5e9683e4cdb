// The help texts of zyobx: the general help with the command list and the help of one command.
#ifndef ZYBASE_TOOLS_ZYOBX_HELP_H
#define ZYBASE_TOOLS_ZYOBX_HELP_H

#include <cstdio>
#include <string>

#include "tools/zyobx/command.h"

namespace zyobx {

void PrintGeneralHelp(std::FILE* out);
void PrintCommandHelp(const Command& command, std::FILE* out);
// "usage: zyobx NAME ARGUMENTS [options]" and a line feed.
std::string UsageLine(const Command& command);

}  // namespace zyobx

#endif
