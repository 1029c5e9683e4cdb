/*
** Static text and byte helpers of the text and list library. Owned texts and byte blocks of the
** library are made with Duplicate and released with Free; nothing here throws.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_ZY_TEXT_LIB_H
#define ZYBASE_CONTRACTS_TEXT_ZY_TEXT_LIB_H

#include "../../zybase_export.h"

class ZYBASE_API CzyStringLib {
 public:
  // A new copy of text, to be released with Free; null for a null text or when memory runs out.
  static char* Duplicate(const char* text);
  // Releases a text made by Duplicate; null is ignored.
  static void Free(char* text);
  // Number of pieces of text between separators: 0 for a null or empty text, otherwise one
  // more than the number of separators.
  static int GetTokenCount(const char* text, char separator);
  // Reads a whole text that is one finite decimal number (optional blanks around it, optional
  // sign and exponent) into value; 1 when it is one, else 0 with value untouched.
  static int APIConvertToDouble(const char* text, double& value);
};

class ZYBASE_API CzyBlobLib {
 public:
  // A new copy of length bytes, to be released with Free; null for null bytes, length 0 or
  // when memory runs out.
  static void* Duplicate(const void* bytes, unsigned long length);
  static void Free(void* bytes);
};

#endif
