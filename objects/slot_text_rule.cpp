/*
** Which slot writes the store takes: see slot_text_rule.h.
*/
#include "objects/slot_text_rule.h"

#include "contracts/platform/zy_utility.h"
#include "contracts/text/text_check.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

namespace {

const int kNumberTextSize = 512;

}  // namespace

bool StoreTakesSlotName(const char* slot) { return zytext::IsOneLineName(slot); }

bool StoreTakesSlotText(const char* slot, std::size_t length) {
  if (!StoreTakesSlotName(slot)) return false;
  if (length <= static_cast<std::size_t>(CzyValueObject::kChunkLength)) return true;
  if (length > static_cast<std::size_t>(CzyValueObject::kLongValueLimit)) return false;
  const std::size_t chunk = static_cast<std::size_t>(CzyValueObject::kChunkLength);
  const int chunks = static_cast<int>((length + chunk - 1) / chunk);
  // The last chunk has the longest name: when it fits, every chunk name does.
  std::string last;
  return ChunkName(slot, chunks, last);
}

int NumberSlotText(double number, const char* units, std::string& out) {
  char numberText[kNumberTextSize];
  if (!compiler_float_to_string(number, numberText, kNumberTextSize)) return 0;
  str_del_blanks_trailing(numberText);
  out = numberText;
  if (zytext::HasText(units) && units[0] != '\n') {
    out += '\n';
    out += units;
  }
  return 1;
}

}  // namespace zyvalue
