/*
** The utility library's calls: message output, file tests, the project configuration and the
** number-to-text helpers that the value objects write with.
*/
#ifndef ZYBASE_CONTRACTS_PLATFORM_ZY_UTILITY_H
#define ZYBASE_CONTRACTS_PLATFORM_ZY_UTILITY_H

#include <cstddef>

#include "../../zybase_export.h"

// Receives each formatted message; by default messages go to standard error.
typedef void (*ZyMessageSink)(const char* message, void* context);

extern "C" {
// printf-style message output: the whole message, however long, goes to the message sink as
// it is (no line feed added). Returns the number of characters of the message; 0 for a null
// format and a negative number, with nothing sent, when the format cannot be applied.
ZYBASE_API int m_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Redirects the messages of m_printf to sink, which receives each message as it was formatted;
// null restores the default, which writes each message to standard error on a line of its own
// (a line feed added when the message lacks one).
ZYBASE_API void zy_set_message_sink(ZyMessageSink sink, void* context);
// 1 when a file of that name exists and is not a directory, else 0 (also for null or "").
ZYBASE_API int ffile_exists(const char* name);
// Writes the shortest text that reads back to the same double into buffer (12.5 gives
// "12.5", 1e21 gives "1e+21"); never writes past size characters, terminator included. 1, or
// 0 when it does not fit (buffer empty); 0 for a null buffer or a size below 1.
ZYBASE_API int compiler_float_to_string(double value, char* buffer, int size);
// Removes trailing blanks and tabs in place; returns text (null stays null).
ZYBASE_API char* str_del_blanks_trailing(char* text);
}

// The project configuration of the utility library: one process-wide object. It keeps its own
// copies of the names it is given.
class ZYBASE_API FTConfig {
 public:
  // The one configuration object of the process; never null.
  static FTConfig* getConfiguration();

  FTConfig(const FTConfig&) = delete;
  FTConfig& operator=(const FTConfig&) = delete;

  // Each keeps a copy of name; a null name clears that name. ClearProjinfo clears all three.

  void SetProject(const char* name);
  void SetScenario(const char* name);
  void SetArchive(const char* name);
  void ClearProjinfo();

  // The names last given (empty when none), for inspection.
  const char* Project() const;
  const char* Scenario() const;
  const char* Archive() const;

 private:
  FTConfig();
  struct Names;
  Names* names_;
};

#endif
