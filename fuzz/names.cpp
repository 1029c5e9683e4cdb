// The chunk and facet holder names that a value object makes from a slot name and reads back:
// for every slot name, the name of chunk i gives the slot name and i back, and the holder name
// gives the slot name back (trimmed, as holder names are read), whatever the name holds.
#include "fuzz/fuzz_input.h"
#include "objects/zy_generic_object.h"

namespace {

// An object without a database, for its naming helpers alone.
class Names : public CzyGenericObject {
 public:
  Names() : CzyGenericObject(10001ul, nullptr, "fuzz", 0, nullptr, 0) {}
  using CzyValueObject::GetSlotNameFromSplit;
  using CzyValueObject::GetSplitIndexFromName;
  using CzyValueObject::GetSplitSlotName;
  using CzyValueObject::gSFN;
  using CzyValueObject::gSNFFN;
  using CzyValueObject::IsFacetSlot;
  using CzyValueObject::IsSplitSlot;
};

void CheckChunks(Names& names, const std::string& slot, int index) {
  CzyString chunk;
  if (!names.GetSplitSlotName(slot.c_str(), index, chunk)) return;
  ZYFUZZ_CHECK(names.IsSplitSlot(chunk.Text()));
  CzyString back;
  ZYFUZZ_CHECK(names.GetSlotNameFromSplit(chunk, back));
  ZYFUZZ_CHECK(slot == back.Text());
  int read = -7;
  ZYFUZZ_CHECK(names.GetSplitIndexFromName(chunk.Text(), read));
  ZYFUZZ_CHECK(read == index);
}

void CheckHolder(Names& names, const std::string& slot) {
  CzyString holder = names.gSFN(slot.c_str());
  ZYFUZZ_CHECK(names.IsFacetSlot(holder.Text()));
  CzyString back = names.gSNFFN(holder.Text());
  CzyString trimmed(slot.c_str());
  trimmed.Trim();
  ZYFUZZ_CHECK(std::string(trimmed.Text()) == back.Text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Names names;
  const std::string text = zyfuzz::Text(data, size);
  // The text as a name of any kind: the readers must refuse or answer, never overrun.
  CzyString slot;
  names.GetSlotNameFromSplit(CzyString(text.c_str()), slot);
  int index = 0;
  names.GetSplitIndexFromName(text.c_str(), index);
  names.gSNFFN(text.c_str());
  names.IsFacetSlot(text.c_str());
  if (!text.empty()) {
    CheckChunks(names, text, 1);
    CheckChunks(names, text, static_cast<int>(size % 27));
    CheckChunks(names, text, 2147483647);
    CheckHolder(names, text);
  }
  return 0;
}
