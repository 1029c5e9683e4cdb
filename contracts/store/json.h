/*
** A small JSON reader and the string writer that the store's export and import need.
**
** Strings are byte strings: escapes are decoded to UTF-8, and other bytes pass through as they
** are. The writer writes valid UTF-8 as it is and every byte that is not UTF-8 as a code point
** that stands for it: the byte 0xHH (0x80 to 0xFF) as U+F00HH, written "\udb80\udcHH" (a
** surrogate pair). A text that holds one of those 128 code points itself has each of its
** bytes written so too, so that reading a literal and decoding the code points that stand for
** bytes (DecodeJsonBytes) gives back exactly the text written, and the writer's output is
** always UTF-8 that a strict reader takes.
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

// Appends text as a JSON string literal, quotes included, with the bytes that are not UTF-8 as
// the code points that stand for them.
void AppendJsonString(std::string& out, const std::string& text);

// True when AppendJsonString writes some byte of text as a code point that stands for it:
// text is not UTF-8, or holds one of those code points itself.
bool NeedsByteCodes(const std::string& text);

// The bytes that a text read from a literal of AppendJsonString stands for: each code point
// U+F0080 to U+F00FF becomes its byte.
std::string DecodeJsonBytes(const std::string& text);

}  // namespace zystore

#endif
