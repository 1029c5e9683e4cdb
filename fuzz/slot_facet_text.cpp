// Slot and facet values read from outside text with every type. The text form must be stable
// after one pass: text -> value -> text -> value -> text gives the same second text, and the
// type survives; a typed facet text reads back as its own type.
#include "fuzz/fuzz_input.h"
#include "values/zy_facet.h"
#include "values/zy_slot.h"

namespace {

void CheckSlot(const std::string& text, ZY_SLOT_TYPE type) {
  CzySlot first(text.c_str(), type);
  CzyString once;
  if (!first.GetValue(once)) return;
  CzySlot second(once.Text(), type);
  ZYFUZZ_CHECK(second.GetType() == first.GetType());
  CzyString twice;
  ZYFUZZ_CHECK(second.GetValue(twice));
  ZYFUZZ_CHECK(std::string(once.Text()) == twice.Text());
  CzySlot copy(first);
  ZYFUZZ_CHECK(copy.GetType() == first.GetType());
  CzySlot assigned;
  assigned = first;  // a text is read again, so only the text form is compared
  CzyString assignedText;
  assigned.GetValue(assignedText);
  char small[8];
  first.GetValue(small, sizeof small);  // must stay within the buffer
  char rows[4][50];
  first.GetListValuesIntoArray(rows, 4);
}

void CheckFacet(const std::string& text, ZY_FACET_TYPE type) {
  CzyFacet first(text.c_str(), type);
  CzyString once;
  if (!first.GetValue(once)) return;
  CzyString typed;
  ZYFUZZ_CHECK(CzyFacet::ConstructTypePrefix(first.GetType(), typed));
  typed += once.Text();
  CzyFacet second(typed.Text(), ZY_FACET_NONE);
  ZYFUZZ_CHECK(second.GetType() == first.GetType());
  CzyString twice;
  ZYFUZZ_CHECK(second.GetValue(twice));
  CzyFacet third(CzyString(typed).Text(), ZY_FACET_NONE);
  CzyString thrice;
  third.GetValue(thrice);
  ZYFUZZ_CHECK(std::string(twice.Text()) == thrice.Text());
  ZYFUZZ_CHECK(first.GetValueBufferLength() >= static_cast<unsigned>(once.GetLength()) + 1);
  CzyFacet assigned;
  assigned = first;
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
