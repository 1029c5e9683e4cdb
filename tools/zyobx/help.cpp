// Help output. The texts come from the command table, so a new command brings its own help.
#include "tools/zyobx/help.h"

#include <string>

namespace zyobx {

// Builds help from the command table and writes it to the stream the caller picks.
// PrintGeneralHelp lists the commands, and PrintCommandHelp shows one in full. UsageLine returns
// its text instead of printing it, so that it can open the help of a command and also stand inside
// an error message. Empty arguments, details or options drop their part of the text.
std::string UsageLine(const Command& command) {
  std::string line = std::string("usage: zyobx ") + command.name;
  if (command.arguments[0] != '\0') line += std::string(" ") + command.arguments;
  if (!command.options.empty()) line += " [options]";
  return line + "\n";
}

void PrintGeneralHelp(std::FILE* out) {
  std::fprintf(out,
               "zyobx: look into and edit object databases\n"
               "\n"
               "usage: zyobx COMMAND [ARGUMENTS] [options]\n"
               "       zyobx help COMMAND   (or: zyobx COMMAND --help)\n"
               "       zyobx --version      the version of the zybase library\n"
               "\n"
               "commands:\n");
  for (const Command& command : Commands()) {
    // Names are padded to 9 characters so that the summaries line up; a longer name pushes its
    // summary to the right.
    std::fprintf(out, "  %-9s %s\n", command.name, command.summary);
  }
  std::fprintf(out,
               "\n"
               "DB names a database by its file name without \".obx\" (a name with \".obx\" is\n"
               "accepted too): zyobx objects plant reads plant.obx.\n"
               "\n"
               "For scripts: the listing commands take --json; '-' names standard input or\n"
               "output where a FILE is asked for; '--' ends the options, so that the words after\n"
               "it are arguments even when they begin with '--'; the writing commands take\n"
               "--wait SECONDS for a database that another process holds open for update, and\n"
               "ZYBASE_WAIT=SECONDS in the environment is their default.\n"
               "\n"
               "exit codes: 0 success, 1 the operation failed (or its output could not be\n"
               "            written), 2 bad arguments, 3 a database, object, slot or file was\n"
               "            not found, 4 done, and the answer is not clean (diff: the databases\n"
               "            differ; repair: it lists the objects and slots it could not keep)\n");
}

void PrintCommandHelp(const Command& command, std::FILE* out) {
  std::fputs(UsageLine(command).c_str(), out);
  std::fprintf(out, "\n%s\n", command.summary);
  // An empty text, not a null pointer, marks a command without details, since the first character
  // is read here.
  if (command.details[0] != '\0') std::fprintf(out, "\n%s\n", command.details);
  if (command.options.empty()) return;
  std::fprintf(out, "\noptions:\n");
  for (const OptionSpec& option : command.options) {
    std::string form = std::string("--") + option.name;
    if (option.valueName != nullptr) form += std::string(" ") + option.valueName;
    // Two spaces, 18 padded characters and one space put the help text at column 21, counted from
    // 0, the same 21 spaces that continuation lines print; the two widths must change together.
    std::fprintf(out, "  %-18s ", form.c_str());
    for (const char* c = option.help; *c != '\0'; ++c) {
      // continuation lines line up under the first
      if (*c == '\n') {
        std::fprintf(out, "\n%21s", "");
      } else {
        std::fputc(*c, out);
      }
    }
    std::fprintf(out, "%s\n", option.repeatable ? " (may be repeated)" : "");
  }
}

}  // namespace zyobx
