// The command model of zyobx: each command is one entry of the table (command_table.cpp) that
// names it, gives its arguments, options and help, and points at the function that runs it.
// The parser (args.cpp) checks an invocation against its entry, so a command's function sees
// only arguments that fit.
#ifndef ZYBASE_TOOLS_ZYOBX_COMMAND_H
#define ZYBASE_TOOLS_ZYOBX_COMMAND_H

#include <map>
#include <string>
#include <vector>

namespace zyobx {

// Exit codes, listed in the general help.
enum ExitCode {
  kExitOk = 0,
  kExitFailed = 1,    // the library or the store refused or failed the operation
  kExitUsage = 2,     // bad arguments or options
  kExitNotFound = 3,  // a database, object, slot or file that does not exist
  // Done, and the answer is not clean: repair could not keep everything (it lists what),
  // diff found the databases different.
  kExitNotClean = 4,
};

struct OptionSpec {
  const char* name;       // without the leading "--"
  const char* valueName;  // null for a flag that takes no value
  bool repeatable;
  const char* help;
};

struct Invocation;

struct Command {
  const char* name;
  // The positional arguments as shown in the usage line, e.g. "DB OBJECT SLOT"; a word in
  // brackets is optional. The parser counts them from this text.
  const char* arguments;
  const char* summary;  // one line for the command list
  const char* details;  // the paragraphs of its --help
  std::vector<OptionSpec> options;
  int (*run)(const Invocation&);
};

// A parsed command line that fits its command.
struct Invocation {
  const Command* command = nullptr;
  std::vector<std::string> args;
  std::map<std::string, std::vector<std::string>> options;

  const std::string& Arg(std::size_t i) const { return args[i]; }
  bool HasArg(std::size_t i) const { return i < args.size(); }
  bool Has(const std::string& option) const { return options.count(option) != 0; }
  // The last value given for the option; empty when absent.
  std::string Value(const std::string& option) const;
  // Every value given for a repeatable option, in order.
  std::vector<std::string> Values(const std::string& option) const;
};

// The command table, in the order of the general help.
const std::vector<Command>& Commands();
// The entry of that name, or null.
const Command* FindCommand(const std::string& name);

}  // namespace zyobx

#endif
