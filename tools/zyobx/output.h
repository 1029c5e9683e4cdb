// How zyobx speaks: error reports on standard error, values on standard output, and the forms
// that scripts read (JSON) and paste (shell-quoted paths).
#ifndef ZYBASE_TOOLS_ZYOBX_OUTPUT_H
#define ZYBASE_TOOLS_ZYOBX_OUTPUT_H

#include <string>
#include <vector>

#include "tools/zyobx/command.h"
#include "zybase.h"

namespace zyobx {

// Writes text to standard error in one write, so that the messages of processes that share
// the stream never mix within a line.
void WriteMessage(const std::string& text);

// Prints "zyobx COMMAND: message" and a line feed on standard error and returns code.
int Report(const Invocation& invocation, int code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Flushes standard output at the end of a run. code when everything reached it; when a write
// failed (a full disk, a closed pipe), reports why and returns kExitFailed, so that lost
// output is never a success. command names the command in the report (null for none).
int FinishOutput(const char* command, int code);

// The shortest text that reads back as number, as the library writes numbers into slots.
std::string ShortestNumber(double number);

// text with each line feed shown as " | ".
std::string LinesJoined(const std::string& text);

// A slot value on one line for listings: a number with units as "12.5 m", other line feeds
// shown as " | ", and a value longer than limit bytes cut with its length in bytes noted.
std::string OneLine(const std::string& value, std::size_t limit = 72);

// "NAME = VALUE" with the value on one line, and "  (inherited)" after a value that came
// from a parent.
std::string SlotLine(const std::string& name, const std::string& value, bool inherited);

// text as one word for a POSIX shell: as it is when it holds only letters, digits and
// "_-.,/:@%+=", else in single quotes.
std::string ShellWord(const std::string& text);

// text as a JSON string literal, quotes included.
std::string JsonText(const std::string& text);

// The JSON values (each already written as JSON) as a JSON array, one value a line; "[]" when
// there are none.
std::string JsonArray(const std::vector<std::string>& values);

// The texts as a JSON array of strings.
std::string JsonTexts(const std::vector<std::string>& texts);

// The items of a list, in order.
std::vector<std::string> Items(const CStrList& list);

}  // namespace zyobx

#endif
