// How zyobx speaks: error reports on standard error and values on standard output.
#ifndef ZYBASE_TOOLS_ZYOBX_OUTPUT_H
#define ZYBASE_TOOLS_ZYOBX_OUTPUT_H

#include <string>

#include "tools/zyobx/command.h"

namespace zyobx {

// Prints "zyobx COMMAND: message" on standard error and returns code.
int Report(const Invocation& invocation, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// text with each line feed shown as " | ".
std::string LinesJoined(const std::string& text);

// A slot value on one line for listings: a number with units as "12.5 m", other line feeds
// shown as " | ", and a value longer than limit cut with its length noted.
std::string OneLine(const std::string& value, std::size_t limit = 72);

// "NAME = VALUE" with the value on one line, and "  (inherited)" after a value that came
// from a parent.
std::string SlotLine(const std::string& name, const std::string& value, bool inherited);

}  // namespace zyobx

#endif
