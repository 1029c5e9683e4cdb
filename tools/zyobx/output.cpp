// Error reports and value formatting for listings.
#include "tools/zyobx/output.h"

#include <cstdarg>
#include <cstdio>

#include "zybase.h"

namespace zyobx {

int Report(const Invocation& invocation, int code, const char* format, ...) {
  std::fprintf(stderr, "zyobx %s: ", invocation.command->name);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  return code;
}

namespace {

// "12.5\nm" reads as a number with units; "12.5\n13", two numbers, as a list.
bool IsNumberWithUnits(const std::string& value, std::size_t lineFeed) {
  if (lineFeed == std::string::npos || value.find('\n', lineFeed + 1) != std::string::npos) {
    return false;
  }
  double number = 0;
  return CzyStringLib::APIConvertToDouble(value.substr(0, lineFeed).c_str(), number) != 0 &&
         CzyStringLib::APIConvertToDouble(value.substr(lineFeed + 1).c_str(), number) == 0;
}

}  // namespace

std::string LinesJoined(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += " | ";
    } else {
      line += c;
    }
  }
  return line;
}

std::string OneLine(const std::string& value, std::size_t limit) {
  std::size_t lineFeed = value.find('\n');
  std::string line = IsNumberWithUnits(value, lineFeed)
                         ? value.substr(0, lineFeed) + " " + value.substr(lineFeed + 1)
                         : LinesJoined(value);
  if (line.size() <= limit) return line;
  return line.substr(0, limit) + "... (" + std::to_string(value.size()) + " characters)";
}

std::string SlotLine(const std::string& name, const std::string& value, bool inherited) {
  return name + " = " + OneLine(value) + (inherited ? "  (inherited)" : "");
}

}  // namespace zyobx
