// Error reports, the end-of-run check of standard output, and value formatting for listings.
#include "tools/zyobx/output.h"

#include <errno.h>
#include <unistd.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "contracts/store/json.h"
#include "zybase.h"

namespace zyobx {

void WriteMessage(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so each round resumes at done; an interrupted call
    // is repeated with nothing counted.
    ssize_t wrote = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // standard error is gone: there is nobody left to tell
    done += static_cast<std::size_t>(wrote);
  }
}

int Report(const Invocation& invocation, int code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the second pass needs a copy taken before it.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // The measured length leaves out the terminator, hence the extra byte. A negative length, a
  // formatting error, gives a one-byte buffer and so an empty message.
  std::vector<char> message(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
  std::vsnprintf(message.data(), message.size(), format, again);
  va_end(again);
  WriteMessage(std::string("zyobx ") + invocation.command->name + ": " + message.data() + "\n");
  return code;
}

int FinishOutput(const char* command, int code) {
  // Cleared so that a leftover errno is not reported as the cause. The stream's error flag may
  // stem from an earlier write while this flush succeeds; errno can then still be 0 and the text
  // falls back to "write error".
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const char* why = errno != 0 ? std::strerror(errno) : "write error";
  std::string name = command != nullptr ? std::string("zyobx ") + command : "zyobx";
  WriteMessage(name + ": cannot write standard output: " + why + "\n");
  // A run that had already failed keeps its own code; only kExitOk is replaced.
  return code != kExitOk ? code : kExitFailed;
}

namespace {

// "12.5\nm" reads as a number with units; "12.5\n13", two numbers, as a list.
bool IsNumberWithUnits(const std::string& value, std::size_t lineFeed) {
  if (lineFeed == std::string::npos || value.find('\n', lineFeed + 1) != std::string::npos) {
    return false;
  }
  double number = 0;
  // Exactly one line feed is left here: the line before it must convert and the line after it must
  // not.
  return CzyStringLib::APIConvertToDouble(value.substr(0, lineFeed).c_str(), number) != 0 &&
         CzyStringLib::APIConvertToDouble(value.substr(lineFeed + 1).c_str(), number) == 0;
}

}  // namespace

std::string ShortestNumber(double number) {
  char text[64];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
  // to_chars writes no terminator, so end.ptr marks where the text stops.
  return std::string(text, end.ptr);
}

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
  // The limit applies to the joined line, but the count is that of the original value. With 70
  // bytes including two line feeds, the line grows to 74, passes 72 and is cut, and "(70 bytes)"
  // is noted.
  return line.substr(0, limit) + "... (" + std::to_string(value.size()) + " bytes)";
}

std::string SlotLine(const std::string& name, const std::string& value, bool inherited) {
  return name + " = " + OneLine(value) + (inherited ? "  (inherited)" : "");
}

std::string ShellWord(const std::string& text) {
  static const char kPlain[] = "_-.,/:@%+=";
  // Empty text must be quoted as '', or the shell would see no word.
  bool plain = !text.empty();
  for (char c : text) {
    bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // strchr also finds the terminator of kPlain, so a zero byte has to be ruled out first.
    plain = plain && (alphanumeric || (c != '\0' && std::strchr(kPlain, c) != nullptr));
  }
  if (plain) return text;
  std::string word = "'";
  // Nothing can be escaped within single quotes, so a quote closes them, adds \' and opens them
  // again: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::string JsonText(const std::string& text) {
  std::string out;
  zystore::AppendJsonString(out, text);
  return out;
}

std::string JsonArray(const std::vector<std::string>& values) {
  if (values.empty()) return "[]";
  std::string out = "[\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Values go in unescaped, and the last gets no comma, which JSON forbids there.
    out += "  " + values[i] + (i + 1 < values.size() ? ",\n" : "\n");
  }
  return out + "]";
}

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::vector<std::string> values;
  for (const std::string& text : texts) values.push_back(JsonText(text));
  return JsonArray(values);
}

std::vector<std::string> Items(const CStrList& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetLength(); ++i) items.emplace_back(list.GetTextAt(i));
  return items;
}

}  // namespace zyobx
