// Parsing a zyobx command line against the command table.
#ifndef ZYBASE_TOOLS_ZYOBX_ARGS_H
#define ZYBASE_TOOLS_ZYOBX_ARGS_H

#include <string>

#include "tools/zyobx/command.h"

namespace zyobx {

struct ParsedLine {
  enum Kind { kRun, kGeneralHelp, kCommandHelp, kVersion, kError };
  Kind kind = kError;
  Invocation invocation;  // kRun: the whole invocation; kCommandHelp and kError: its command
  std::string error;      // kError: what is wrong, without the program name
};

// Reads argv: "zyobx COMMAND [ARGS] [--OPTION [VALUE]]..." or the help and version forms
// ("--help", "-h", "help [COMMAND]", "COMMAND --help", "--version"). Options may stand anywhere
// after the command, as "--name VALUE" or "--name=VALUE"; "--" ends the options.
ParsedLine ParseCommandLine(int argc, const char* const* argv);

// The option of that name (without "--") that the command takes, or null.
const OptionSpec* FindOption(const Command& command, const std::string& name);

// The least and greatest number of positional arguments that a command takes (greatest -1:
// no limit), counted from its arguments text.
void ArgumentCounts(const Command& command, int& least, int& most);

}  // namespace zyobx

#endif
