/*
** A small JSON reader and the string writer that the store's export and import need.
**
** Strings are byte strings: escapes are decoded to UTF-8, and other bytes pass through as they
** are, so that any text the store holds comes back unchanged from a document this writer made.
** Nesting deeper than 64 levels is refused, so a hostile document cannot exhaust the stack.
** Every value remembers where it began, and a document that does not parse is told by the line
** and column of the first byte that is wrong, so that a reader can say where to look.
*/
#ifndef ZYBASE_CONTRACTS_STORE_JSON_H
#define ZYBASE_CONTRACTS_STORE_JSON_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zystore {

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = kNull;
  std::size_t offset = 0;  // where the value begins in the document, in bytes
  bool boolean = false;
  double number = 0;
  std::string text;                                        // kString
  std::vector<JsonValue> items;                            // kArray
  std::vector<std::pair<std::string, JsonValue>> members;  // kObject, in document order

  // The first member of that name; null when absent or when this is not an object.
  const JsonValue* Member(const char* name) const;
};

// A place in a document, counting lines and columns (in bytes) from 1.
struct JsonPlace {
  int line = 1;
  int column = 1;
};
JsonPlace PlaceOf(const std::string& document, std::size_t offset);

// Where a document stops being JSON, and why.
struct JsonError {
  JsonPlace place;
  std::string what;  // e.g. "',' or '}' expected"
};

// Parses a whole document (blanks around it allowed); false on any error, with error (when
// given) telling where and why.
bool ParseJson(const std::string& document, JsonValue& out, JsonError* error = nullptr);

// Appends text as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, const std::string& text);

}  // namespace zystore

#endif
