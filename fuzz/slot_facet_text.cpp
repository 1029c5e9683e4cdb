// Slot and facet values read from outside text with every type. A slot's text form reads back
// as the same type and the same text; a facet's typed text reads back as its own type and, after
// one pass (a number's kept text gives way to its printed form), as the same typed text.
#include "fuzz/fuzz_input.h"
#include "values/zy_facet.h"
#include "values/zy_slot.h"

namespace {

// The typed facet text of a facet: its type prefix and its value text. Empty when the facet
// writes no value text.
std::string TypedText(const CzyFacet& facet) {
  CzyString value;
  if (!facet.GetValue(value)) return "";
  CzyString typed;
  ZYFUZZ_CHECK(CzyFacet::ConstructTypePrefix(facet.GetType(), typed));
  ZYFUZZ_CHECK(facet.GetValueBufferLength() >= static_cast<unsigned>(value.GetLength()) + 1);
  return std::string(typed.Text()) + value.Text();
}

void CheckSlot(const std::string& text, ZY_SLOT_TYPE type) {
  CzySlot first(text.c_str(), type);
  CzySlot copy(first);
  ZYFUZZ_CHECK(copy.GetType() == first.GetType());
  CzySlot assigned;
  assigned = first;
  char small[8];
  first.GetValue(small, sizeof small);  // must stay within the buffer
  char rows[4][50];
  first.GetListValuesIntoArray(rows, 4);
  CzyString once;
  if (!first.GetValue(once)) return;
  ZYFUZZ_CHECK(first.GetValueBufferLength() >= static_cast<unsigned>(once.GetLength()) + 1);
  CzySlot second(once.Text(), type);
  ZYFUZZ_CHECK(second.GetType() == first.GetType());
  CzyString twice;
  ZYFUZZ_CHECK(second.GetValue(twice));
  ZYFUZZ_CHECK(std::string(once.Text()) == twice.Text());
}

void CheckFacet(const std::string& text, ZY_FACET_TYPE type) {
  CzyFacet first(text.c_str(), type);
  CzyFacet assigned;
  assigned = first;
  const std::string once = TypedText(first);
  if (once.empty()) return;
  CzyFacet second(once.c_str(), ZY_FACET_NONE);
  ZYFUZZ_CHECK(second.GetType() == first.GetType());
  const std::string twice = TypedText(second);
  CzyFacet third(twice.c_str(), ZY_FACET_NONE);
  ZYFUZZ_CHECK(TypedText(third) == twice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zyfuzz::Text(data, size);
  for (int type = ZY_SLOT_NONE; type <= ZY_SLOT_BLOB; ++type) {
    CheckSlot(text, static_cast<ZY_SLOT_TYPE>(type));
  }
  for (int type = ZY_FACET_NONE; type <= ZY_FACET_INTEGER; ++type) {
    CheckFacet(text, static_cast<ZY_FACET_TYPE>(type));
  }
  return 0;
}
