// Dictionary and facet listings. A facet's value is shown as the user would type it back to
// set-facet: a number with its units, a boolean as true or false, list items joined by " | ".
#include "tools/zyobx/dictionaries.h"

#include <cmath>
#include <string>

#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// Turns dictionary slots, dictionary texts and facets into pairs in memory, and those into lines
// for people or JSON for scripts. Reading and printing are apart: ReadPairs and PairsOfText both
// yield Pairs, ReadFacets yields Facets, and the formatters take only these results. Stored facets
// are reached through OpenDictionary, whose null result must be tested before use. Lines and JSON
// share FacetTypeName for the type word, but each has its own value function, since JSON needs
// quoting and null where a line leaves the value out.
const std::size_t kWhole = std::string::npos;

std::string FacetValue(const CzyFacet& facet) {
  switch (facet.GetType()) {
    case ZY_FACET_TEXT: return LinesJoined(facet.Text() != nullptr ? facet.Text() : "");
    case ZY_FACET_NUMBER:
      // Units are added only when the facet has them, so 2.5 with units mm reads "2.5 mm" and a
      // bare 2.5 stays "2.5".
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

// The facet's value as JSON: a text, a number, a list of texts, true or false; null for a
// facet that holds none.
std::string FacetJsonValue(const CzyFacet& facet) {
  switch (facet.GetType()) {
    case ZY_FACET_TEXT: return JsonText(facet.Text() != nullptr ? facet.Text() : "");
    case ZY_FACET_NUMBER:
      // JSON has no word for infinity or NaN, so such a number becomes null and the document stays
      // valid.
      return std::isfinite(facet.Number()) ? ShortestNumber(facet.Number()) : "null";
    case ZY_FACET_LIST: return JsonTexts(Items(facet.List()));
    case ZY_FACET_BOOL: return facet.Bool() ? "true" : "false";
    case ZY_FACET_INTEGER: return std::to_string(facet.Integer());
    case ZY_FACET_DATE:
    case ZY_FACET_NONE: break;
  }
  return "null";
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

Pairs ReadPairs(CzyGenericSlot& dictionary) {
  Pairs pairs;
  CStrList names;
  // A failed listing gives the same empty result as a dictionary without pairs.
  if (!dictionary.GetSlots(names, 0, 0)) return pairs;
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  for (const std::string& name : Items(names)) {
    // One buffer serves each name in turn; clearing it first makes a value that GetValue leaves
    // unwritten come out empty, not as the text of the pair before.
    value[0] = '\0';
    dictionary.GetValue(name.c_str(), value.data());
    pairs.emplace_back(name, value.data());
  }
  return pairs;
}

Pairs PairsOfText(const char* text) {
  CzyStrListPair dictionary;
  // The delimiters are set before the text goes in, so that A#@!@#1#$!$#B#@!@#2 splits into (A, 1)
  // and (B, 2).
  dictionary.SetDelimiters(CzyValueSlot::kNameDelimiter, CzyValueSlot::kPairDelimiter);
  dictionary.AddTextBlob(text);
  CStrList names;
  dictionary.GetSlots(names);
  Pairs pairs;
  for (const std::string& name : Items(names)) {
    CzyString value;
    dictionary.GetValue(name.c_str(), value);
    pairs.emplace_back(name, value.Text() != nullptr ? value.Text() : "");
  }
  return pairs;
}

std::vector<std::string> PairLines(const Pairs& pairs) {
  std::vector<std::string> lines;
  for (const auto& pair : pairs) {
    lines.push_back(LinesJoined(pair.first) + " = " + OneLine(pair.second, kWhole));
  }
  return lines;
}

std::string PairsJson(const Pairs& pairs) {
  std::vector<std::string> values;
  for (const auto& pair : pairs) {
    values.push_back("{\"name\": " + JsonText(pair.first) +
                     ", \"value\": " + JsonText(pair.second) + "}");
  }
  return JsonArray(values);
}

bool ReadFacets(CzyValueObject& object, const char* slot, Facets& facets) {
  facets.clear();
  // No facets is a success with an empty list; false is kept for a holder that fails to open or
  // list, and facets is empty then too.
  if (!object.HasFacets(slot)) return true;
  CzyString holderName = object.GetSlotFacetName(slot);
  std::unique_ptr<CzyGenericSlot> holder = OpenDictionary(object, holderName.Text(), 0);
  CStrList names;
  if (holder == nullptr || !holder->GetSlots(names, 0, 0)) return false;
  for (const std::string& name : Items(names)) {
    CzyFacet facet;
    holder->GetValue(name.c_str(), facet);
    facets.emplace_back(name, facet);
  }
  return true;
}

std::vector<std::string> FacetLines(const Facets& facets) {
  std::vector<std::string> lines;
  for (const auto& named : facets) {
    const CzyFacet& facet = named.second;
    std::string line = named.first + " (" + FacetTypeName(facet.GetType()) + ")";
    // A date or invalid facet ends after its type, with no " = ", so that it does not look like an
    // empty value.
    if (!facet.IsDate() && facet.IsValid()) line += " = " + FacetValue(facet);
    lines.push_back(line);
  }
  return lines;
}

std::string FacetsJson(const Facets& facets) {
  std::vector<std::string> values;
  for (const auto& named : facets) {
    const CzyFacet& facet = named.second;
    std::string value = "{\"name\": " + JsonText(named.first) +
                        ", \"type\": " + JsonText(FacetTypeName(facet.GetType())) +
                        ", \"value\": " + FacetJsonValue(facet);
    // The units key goes with each number, null when it has none, so a reader can rely on it;
    // other types leave the key out.
    if (facet.IsNumber()) {
      value += std::string(", \"units\": ") + (facet.HasUnits() ? JsonText(facet.Units()) : "null");
    }
    values.push_back(value + "}");
  }
  return JsonArray(values);
}

}  // namespace zyobx
