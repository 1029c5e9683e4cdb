/*
** Reading a slot through an object's parents. An object's parents are the lines of its slot
** "type". The search visits the object, then each parent in order, depth first (a parent's
** own parents before the next parent), each object once, so that cycles end; parents that do
** not exist, and empty lines, are passed over.
*/
#ifndef ZYBASE_CONTRACTS_STORE_INHERIT_H
#define ZYBASE_CONTRACTS_STORE_INHERIT_H

#include <string>
#include <vector>

#include "contracts/store/database.h"
#include "contracts/text/text_split.h"

namespace zystore {

// The parent names in the text of a "type" slot: its lines, empty ones left out. Inline, so
// that readers of exported documents outside the library share the rule.
inline std::vector<std::string> ParentLines(const std::string& typeText) {
  std::vector<std::string> lines;
  zytext::SplitText(typeText, "\n", [&](std::string_view line) {
    if (!line.empty()) lines.emplace_back(line);
  });
  return lines;
}

// The value of the slot in the first object of the search that has one, into sink.
// ZY_LD_NO_SLOT (or ZY_LD_NO_OBJECT when obj is absent) when none has it.
int ReadInherited(Database& database, const char* obj, const char* slot, TextSink& sink);

}  // namespace zystore

#endif
