// Dictionary texts as value slots and facet holders store them: whatever text is added is read
// without overrunning, and the text the dictionary gives back reads into the same pairs and
// gives the same text again. The stored form has no escapes, so a '#' in a name or value next
// to a delimiter can make the text mean other pairs (a name "#$!$" joins to "#$!$#@!@#"): the
// round trip is asked of texts whose names and values hold no '#'.
#include "contracts/text/zy_pair_list.h"
#include "contracts/text/zy_str_list.h"
#include "fuzz/fuzz_input.h"

namespace {

void UseStoreDelimiters(CzyStrListPair& pairs) { pairs.SetDelimiters("#@!@#", "#$!$#"); }

bool HoldsHash(const CzyStrListPair& pairs) {
  CStrList names;
  pairs.GetSlots(names);
  for (int i = 0; i < names.GetLength(); ++i) {
    CzyString value;
    pairs.GetValue(names.GetTextAt(i), value);
    if (std::strchr(names.GetTextAt(i), '#') || std::strchr(value.Text(), '#')) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = zyfuzz::Text(data, size);
  CzyStrListPair first;
  UseStoreDelimiters(first);
  first.AddTextBlob(text.c_str());
  CzyString once;
  first.GetTextBlob(once);

  if (!HoldsHash(first)) {
    CzyStrListPair second;
    UseStoreDelimiters(second);
    second.AddTextBlob(once.Text());
    ZYFUZZ_CHECK(second.GetLength() == first.GetLength());
    CzyString twice;
    second.GetTextBlob(twice);
    ZYFUZZ_CHECK(std::string(once.Text()) == twice.Text());
  }

  CStrList names;
  first.GetSlots(names);
  ZYFUZZ_CHECK(names.GetLength() == first.GetLength());
  for (int i = 0; i < names.GetLength(); ++i) {
    CzyString value;
    ZYFUZZ_CHECK(first.GetValue(names.GetTextAt(i), value));
  }
  if (names.GetLength() > 0) {
    ZYFUZZ_CHECK(first.DeleteSlot(names.GetTextAt(0)));
    ZYFUZZ_CHECK(!first.HasSlot(names.GetTextAt(0)));
  }
  return 0;
}
