/*
** CzyStringLib and CzyBlobLib: owned texts and byte blocks on the C heap (so that any part of
** the library may free what another made), token counts and number reading. The counting and
** reading rules are the ones the lists and CzyString use: zy_text_split.h and
** zy_number_text.h.
*/
#include "contracts/text/zy_text_lib.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "contracts/text/number_text.h"
#include "contracts/text/text_split.h"

char* CzyStringLib::Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void CzyStringLib::Free(char* text) { std::free(text); }

int CzyStringLib::GetTokenCount(const char* text, char separator) {
  if (text == nullptr) return 0;
  const char asText[2] = {separator, '\0'};
  return zytext::SplitText(text, asText, [](std::string_view) {});
}

int CzyStringLib::APIConvertToDouble(const char* text, double& value) {
  if (text == nullptr) return 0;
  return zytext::ReadDecimalNumber(text, std::strlen(text), &value) ? 1 : 0;
}

void* CzyBlobLib::Duplicate(const void* bytes, unsigned long length) {
  if (bytes == nullptr || length == 0) return nullptr;
  void* copy = std::malloc(length);
  if (copy != nullptr) std::memcpy(copy, bytes, length);
  return copy;
}

void CzyBlobLib::Free(void* bytes) { std::free(bytes); }
