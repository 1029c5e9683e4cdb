/*
 * Exits with 0 only when the linked library reports its header's version and its string class
 * works under both include spellings.
 */
#include <cstdio>
#include <cstring>

#include "zybase.h"

int SpelledAsInstalled();  // spelling.cpp

int main() {
  CzyString text("linked");
  std::printf("%s %s\n", text.Text(), zyBaseVersion());
  if (std::strcmp(zyBaseVersion(), ZYBASE_VERSION_STRING) != 0) return 1;
  return text.Compare("LINKED", 1) == 0 && SpelledAsInstalled() ? 0 : 1;
}
