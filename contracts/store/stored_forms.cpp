/*
** The forms that the library fixes inside the store: see stored_forms.h.
*/
#include "contracts/store/stored_forms.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "contracts/text/text_check.h"
#include "contracts/text/text_split.h"

namespace zystore {

namespace {

const int kChunkNameSize = 256;
// The type letters of typed facet text: text, number, list, boolean, date, integer.
const char kFacetTypeLetters[] = "TNLBDI";

// 1 when value is a typed facet text: the prefix and a known type letter.
bool IsTypedFacetText(std::string_view value) {
  return value.size() > static_cast<std::size_t>(kTypedFacetPrefixLength) &&
         value.compare(0, kTypedFacetPrefixLength, kTypedFacetPrefix) == 0 &&
         std::strchr(kFacetTypeLetters, value[kTypedFacetPrefixLength]) != nullptr;
}

}  // namespace

// ---- chunk slots of long values ----

// Put together piece by piece: a long value's read and write name each of its chunks, and a
// formatted print of every name would cost more than the reading of their texts.
bool ChunkName(const char* slot, int index, std::string& out) {
  if (index < 0 || !zytext::HasText(slot)) return false;
  const std::string number = std::to_string(index);
  const std::size_t slotLength = std::strlen(slot);
  const std::size_t length = kChunkMarkerLength + slotLength + 3 + number.size() + 1;
  if (length >= static_cast<std::size_t>(kChunkNameSize)) return false;
  out.assign(kChunkMarker, kChunkMarkerLength).append(slot, slotLength).append("__#");
  out.append(number).append(1, '_');
  return true;
}

int IsChunkName(const char* name) {
  return (zytext::HasText(name) && std::strstr(name, kChunkMarker) != nullptr) ? 1 : 0;
}

int ChunkSlotName(CzyString name, CzyString& slot) {
  if (name.IsEmpty() || name.IsBlank() || !IsChunkName(name.Text())) return 0;
  int marker = name.Find(kChunkMarker);
  int hash = name.ReverseFind('#');
  if (marker < 0 || hash - 2 < 0 || marker >= hash - 2) return 0;
  int start = marker + kChunkMarkerLength;
  slot = name.Mid(start, hash - 2 - start);
  return 1;
}

int ChunkNameIndex(const char* name, int& index) {
  if (!zytext::HasText(name) || !IsChunkName(name)) return 0;
  index = -1;
  CzyString text(name);
  int marker = text.Find(kChunkMarker);
  int start = text.ReverseFind('#') + 1;
  int end = text.ReverseFind('_');
  if (marker < 0 || marker >= start || end < 0 || start >= end) return 0;
  CzyString digits = text.Mid(start, end - start);
  if (!digits.IsNumeric()) return 0;
  // strtol, unlike atoi, has a defined answer for an index text too large for an int.
  const long value = std::strtol(digits.Text(), nullptr, 10);
  index = static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
  return 1;
}

int ChunkIndex(const char* name, int& index) {
  // The marker test first: it is the cheap one, and most names fail it.
  return zytext::HasText(name) && IsChunkName(name) && !CzyString(name).IsBlank() &&
                 ChunkNameIndex(name, index)
             ? 1
             : 0;
}

bool ReadChunk(const char* name, std::string& slot, int& index) {
  CzyString base;
  int found = 0;
  std::string own;
  if (!ChunkIndex(name, found) || !ChunkSlotName(CzyString(name), base) ||
      !ChunkName(base.Text(), found, own) || own != name) {
    return false;
  }
  slot = base.Text();
  index = found;
  return true;
}

// ---- facet holder slots ----

int IsFacetHolderName(const char* name) {
  // Asked of every name of every listing: compared in place.
  const int marks = kHolderPrefixLength + kHolderSuffixLength;
  if (name == nullptr) return 0;
  const size_t length = std::strlen(name);
  if (length < static_cast<size_t>(marks)) return 0;
  return std::memcmp(name, kHolderPrefix, kHolderPrefixLength) == 0 &&
                 std::memcmp(name + length - kHolderSuffixLength, kHolderSuffix,
                             kHolderSuffixLength) == 0
             ? 1
             : 0;
}

std::string FacetDictionaryFault(const std::string& text) {
  std::string fault;
  int facets = 0;
  // Empty pieces hold nothing, and the readers pass over them.
  zytext::SplitText(text, kPairDelimiter, [&](std::string_view piece) {
    if (piece.empty() || !fault.empty()) return;
    const std::size_t at = piece.find(kNameDelimiter);
    if (at == std::string_view::npos) {
      fault = "'" + std::string(piece) + "' is no pair of a facet's name and value";
    } else if (at == 0) {
      fault = "a facet has no name";
    } else if (!IsTypedFacetText(piece.substr(at + sizeof kNameDelimiter - 1))) {
      fault =
          "the value of facet '" + std::string(piece.substr(0, at)) + "' is no typed facet text";
    }
    ++facets;
  });
  if (fault.empty() && facets == 0) fault = "it holds no facet";
  return fault;
}

}  // namespace zystore
