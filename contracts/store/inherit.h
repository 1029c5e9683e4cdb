/*
** Reading a slot through an object's parents. An object's parents are the lines of its slot
** "type". The search visits the object, then each parent in order, depth first (a parent's
** own parents before the next parent), each object once, so that cycles end; parents that do
** not exist, and empty lines, are passed over. Connection::ReadInherited walks so by default
** (inherit.cpp), one point read a level; an engine may answer the same search at once.
*/
#ifndef ZYBASE_CONTRACTS_STORE_INHERIT_H
#define ZYBASE_CONTRACTS_STORE_INHERIT_H

#include <string>
#include <vector>

#include "contracts/store/engine.h"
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

}  // namespace zystore

#endif
