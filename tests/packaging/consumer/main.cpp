#include <cstdio>

#include "zybase.h"

int main() {
  CzyString text("linked");
  std::printf("%s\n", text.Text());
  return text.Compare("LINKED", 1) == 0 ? 0 : 1;
}
