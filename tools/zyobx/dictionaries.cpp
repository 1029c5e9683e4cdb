// Dictionary and facet listings. A facet's value is shown as the user would type it back to
// set-facet: a number with its units, a boolean as true or false, list items joined by " | ".
#include "tools/zyobx/dictionaries.h"

#include <charconv>
#include <string>

#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

const std::size_t kWhole = std::string::npos;

// The shortest text that reads back as number; the facet's own value text has six decimals
// only.
std::string ShortestNumber(double number) {
  char text[64];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
  return std::string(text, end.ptr);
}

std::string FacetValue(const CzyFacet& facet) {
  switch (facet.GetType()) {
    case ZY_FACET_TEXT: return LinesJoined(facet.Text() != nullptr ? facet.Text() : "");
    case ZY_FACET_NUMBER:
      return ShortestNumber(facet.Number()) +
             (facet.HasUnits() ? std::string(" ") + facet.Units() : std::string());
    case ZY_FACET_LIST: {
      CzyString items;
      facet.List().GetTextList(items, " | ");
      return items.Text();
    }
    case ZY_FACET_BOOL: return facet.Bool() ? "true" : "false";
    case ZY_FACET_INTEGER: return std::to_string(facet.Integer());
    case ZY_FACET_DATE:
    case ZY_FACET_NONE: break;
  }
  return std::string();
}

std::string FacetLine(const char* name, const CzyFacet& facet) {
  std::string line = std::string(name) + " (" + FacetTypeName(facet.GetType()) + ")";
  if (facet.IsDate() || !facet.IsValid()) return line;
  return line + " = " + FacetValue(facet);
}

}  // namespace

const char* FacetTypeName(ZY_FACET_TYPE type) {
  switch (type) {
    case ZY_FACET_TEXT: return "text";
    case ZY_FACET_NUMBER: return "number";
    case ZY_FACET_LIST: return "list";
    case ZY_FACET_BOOL: return "bool";
    case ZY_FACET_DATE: return "date";
    case ZY_FACET_INTEGER: return "integer";
    case ZY_FACET_NONE: break;
  }
  return "none";
}

std::unique_ptr<CzyGenericSlot> OpenDictionary(CzyValueObject& object, const char* slot,
                                               int create) {
  std::unique_ptr<CzyGenericSlot> dictionary(new CzyGenericSlot(
      object.UserInstance(), object.FnWithPath(), object.ObjectName(), slot, create, 0));
  if (!dictionary->IsValid()) return nullptr;
  return dictionary;
}

std::vector<std::string> PairLines(CzyGenericSlot& dictionary) {
  std::vector<std::string> lines;
  CStrList names;
  if (!dictionary.GetSlots(names, 0, 0)) return lines;
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  for (int i = 0; i < names.GetLength(); ++i) {
    const char* name = names.GetTextAt(i);
    value[0] = '\0';
    dictionary.GetValue(name, value.data());
    lines.push_back(LinesJoined(name) + " = " + OneLine(value.data(), kWhole));
  }
  return lines;
}

bool FacetLines(CzyValueObject& object, const char* slot, std::vector<std::string>& lines) {
  lines.clear();
  if (!object.HasFacets(slot)) return true;
  CzyString holderName = object.GetSlotFacetName(slot);
  std::unique_ptr<CzyGenericSlot> holder = OpenDictionary(object, holderName.Text(), 0);
  CStrList names;
  if (holder == nullptr || !holder->GetSlots(names, 0, 0)) return false;
  for (int i = 0; i < names.GetLength(); ++i) {
    CzyFacet facet;
    holder->GetValue(names.GetTextAt(i), facet);
    lines.push_back(FacetLine(names.GetTextAt(i), facet));
  }
  return true;
}

}  // namespace zyobx
