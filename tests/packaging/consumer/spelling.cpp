// The header as consumers of an installed library usually spell it.
#include <zybase/zybase.h>

int SpelledAsInstalled() { return CzyString("x").GetLength() == 1; }
