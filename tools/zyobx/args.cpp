// Command-line parsing: the command word, then options and positional arguments in any order,
// checked against the command's entry so that a command runs only with arguments that fit.
#include "tools/zyobx/args.h"

#include <sstream>

namespace zyobx {

namespace {

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// The command stays null until a known command word has been found; later errors carry it, so the
// caller can tell which command was meant.
ParsedLine Error(const Command* command, const std::string& message) {
  ParsedLine line;
  line.kind = ParsedLine::kError;
  line.invocation.command = command;
  line.error = message;
  return line;
}

std::string CountError(const Command& command, std::size_t given) {
  std::ostringstream out;
  out << "expects " << command.arguments << " (" << given
      << (given == 1 ? " argument given)" : " arguments given)");
  return out.str();
}

}  // namespace

// The name comes without its dashes and must match in full. The pointer returned points into
// command.options, so it is valid only as long as that entry is.
const OptionSpec* FindOption(const Command& command, const std::string& name) {
  for (const OptionSpec& option : command.options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Derives the limits from the usage text itself, so its wording matters. "DATABASE [OBJECT]" gives
// least 1 and most 2. A word containing "..." sets most to -1, meaning no upper limit, and ends
// the count without adding to least.
void ArgumentCounts(const Command& command, int& least, int& most) {
  least = 0;
  most = 0;
  std::istringstream words(command.arguments);
  std::string word;
  while (words >> word) {
    if (word.find("...") != std::string::npos) {
      most = -1;
      return;
    }
    ++most;
    if (word[0] != '[') ++least;
  }
}

ParsedLine ParseCommandLine(int argc, const char* const* argv) {
  if (argc < 2) return Error(nullptr, "no command given");
  std::string first = argv[1];
  ParsedLine line;
  // Only the word "help" looks at a following command name; "--help" or "-h" in first place gives
  // the general help whatever comes after.
  if (IsHelpWord(first) || first == "help") {
    if (first == "help" && argc > 2) {
      line.invocation.command = FindCommand(argv[2]);
      if (line.invocation.command == nullptr) {
        return Error(nullptr, "unknown command '" + std::string(argv[2]) + "'");
      }
      line.kind = ParsedLine::kCommandHelp;
      return line;
    }
    line.kind = ParsedLine::kGeneralHelp;
    return line;
  }
  if (first == "--version") {
    line.kind = ParsedLine::kVersion;
    return line;
  }
  const Command* command = FindCommand(first);
  if (command == nullptr) return Error(nullptr, "unknown command '" + first + "'");

  Invocation& invocation = line.invocation;
  invocation.command = command;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    // Words with a single dash, such as "-5", are positional, so negative numbers need no escape;
    // "-h" is the one exception. After "--" every word lands here, even "--help".
    if (optionsEnded || word.size() < 2 || word.compare(0, 2, "--") != 0) {
      if (!optionsEnded && word == "-h") {
        line.kind = ParsedLine::kCommandHelp;
        return line;
      }
      invocation.args.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns before the argument count is checked, so help works on an incomplete line. An error
    // in an earlier word still comes first.
    if (IsHelpWord(word)) {
      line.kind = ParsedLine::kCommandHelp;
      return line;
    }
    std::string name = word.substr(2);
    std::string value;
    bool hasValue = false;
    // Splits at the first '=', so "--units=a=b" has the value "a=b". "--units=" counts as having
    // an empty value and does not take the next word.
    std::size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    const OptionSpec* option = FindOption(*command, name);
    if (option == nullptr) return Error(command, "unknown option '--" + name + "'");
    if (option->valueName == nullptr) {
      if (hasValue) return Error(command, "option '--" + name + "' takes no value");
    } else if (!hasValue) {
      if (i + 1 >= argc) {
        return Error(command, "option '--" + name + "' needs a value " + option->valueName);
      }
      // Takes the next word whatever it looks like, even one starting with "--"; advancing i keeps
      // the loop from parsing it again.
      value = argv[++i];
    }
    // Indexing creates the entry, so an option without a value is recorded as one empty string.
    // That also lets the check below catch its repetition.
    std::vector<std::string>& values = invocation.options[name];
    if (!values.empty() && !option->repeatable) {
      return Error(command, "option '--" + name + "' given more than once");
    }
    values.push_back(value);
  }

  int least = 0;
  int most = 0;
  ArgumentCounts(*command, least, most);
  int given = static_cast<int>(invocation.args.size());
  if (given < least || (most >= 0 && given > most)) {
    return Error(command, CountError(*command, invocation.args.size()));
  }
  line.kind = ParsedLine::kRun;
  return line;
}

// Gives the last value, or an empty string both for an option not given and for one given empty;
// the options map tells these apart.
std::string Invocation::Value(const std::string& option) const {
  auto found = options.find(option);
  if (found == options.end() || found->second.empty()) return std::string();
  return found->second.back();
}

// Values keep their command-line order.
std::vector<std::string> Invocation::Values(const std::string& option) const {
  auto found = options.find(option);
  return found == options.end() ? std::vector<std::string>() : found->second;
}

}  // namespace zyobx
