// zyobx: a command-line tool over the zybase library for looking into and editing object
// databases. main starts the library, reads the command line and hands it to the command; a
// run whose output did not reach standard output fails, whatever the command said.
#include <cstdio>
#include <string>

#include "tools/zyobx/args.h"
#include "tools/zyobx/help.h"
#include "tools/zyobx/output.h"
#include "zybase.h"

namespace {

int UsageError(const zyobx::ParsedLine& line) {
  const zyobx::Command* command = line.invocation.command;
  if (command == nullptr) {
    zyobx::WriteMessage("zyobx: " + line.error + "\nrun 'zyobx --help' for the commands\n");
    return zyobx::kExitUsage;
  }
  const std::string name = command->name;
  zyobx::WriteMessage("zyobx " + name + ": " + line.error + "\n" + zyobx::UsageLine(*command) +
                      "run 'zyobx " + name + " --help' for more\n");
  return zyobx::kExitUsage;
}

int Run(const zyobx::Invocation& invocation) {
  if (!zyBaseInitialize("zyobx")) {
    return zyobx::Report(invocation, zyobx::kExitFailed, "cannot start the zybase library");
  }
  int code = invocation.command->run(invocation);
  zyBaseTerminate();
  return code;
}

int Dispatch(const zyobx::ParsedLine& line) {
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

}  // namespace

int main(int argc, char** argv) {
  zyobx::ParsedLine line = zyobx::ParseCommandLine(argc, argv);
  const zyobx::Command* command = line.invocation.command;
  return zyobx::FinishOutput(command != nullptr ? command->name : nullptr, Dispatch(line));
}
