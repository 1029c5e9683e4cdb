// zyobx: a command-line tool over the zybase library for looking into and editing object
// databases. main starts the library, reads the command line and hands it to the command.
#include <cstdio>

#include "tools/zyobx/args.h"
#include "tools/zyobx/help.h"
#include "zybase.h"

namespace {

int UsageError(const zyobx::ParsedLine& line) {
  const zyobx::Command* command = line.invocation.command;
  if (command == nullptr) {
    std::fprintf(stderr, "zyobx: %s\nrun 'zyobx --help' for the commands\n", line.error.c_str());
    return zyobx::kExitUsage;
  }
  std::fprintf(stderr, "zyobx %s: %s\n", command->name, line.error.c_str());
  zyobx::PrintUsageLine(*command, stderr);
  std::fprintf(stderr, "run 'zyobx %s --help' for more\n", command->name);
  return zyobx::kExitUsage;
}

int Run(const zyobx::Invocation& invocation) {
  if (!zyBaseInitialize("zyobx")) {
    std::fprintf(stderr, "zyobx: cannot start the zybase library\n");
    return zyobx::kExitFailed;
  }
  int code = invocation.command->run(invocation);
  zyBaseTerminate();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  zyobx::ParsedLine line = zyobx::ParseCommandLine(argc, argv);
  switch (line.kind) {
    case zyobx::ParsedLine::kGeneralHelp: zyobx::PrintGeneralHelp(stdout); return zyobx::kExitOk;
    case zyobx::ParsedLine::kCommandHelp:
      zyobx::PrintCommandHelp(*line.invocation.command, stdout);
      return zyobx::kExitOk;
    case zyobx::ParsedLine::kVersion:
      std::printf("zyobx %s\n", zyBaseVersion());
      return zyobx::kExitOk;
    case zyobx::ParsedLine::kRun: return Run(line.invocation);
    case zyobx::ParsedLine::kError: break;
  }
  return UsageError(line);
}
