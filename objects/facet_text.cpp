/*
** Facets as text: see facet_text.h.
*/
#include "objects/facet_text.h"

#include <cstring>
#include <string>
#include <string_view>

#include "contracts/text/text_check.h"

namespace zyvalue {

namespace {

// Null text is copied as an empty string. No size is passed, so buffer must have room for the text
// and its terminator.
void CopyText(const char* text, char* buffer) {
  const char* from = text ? text : "";
  std::memcpy(buffer, from, std::strlen(from) + 1);
}

}  // namespace

int FitsPairTextForm(const char* text) {
  if (text == nullptr) return 0;
  // Both delimiters begin and end with '#' and have no longer border, so a text that holds a
  // delimiter, or forms one with the delimiter beside it, shows one once framed by '#'. The
  // frame is looked for at the ends rather than built; in a text without a '#' of its own only
  // the frame's can make one, around a text that is a delimiter's inside.
  const std::string_view view(text);
  const bool ownHash = view.find('#') != std::string_view::npos;
  for (const std::string_view delimiter : {kNameDelimiter, kPairDelimiter}) {
    if (view == delimiter.substr(1, delimiter.size() - 2)) return 0;
    if (!ownHash) continue;
    const std::string_view head = delimiter.substr(1);                        // after a '#'
    const std::string_view tail = delimiter.substr(0, delimiter.size() - 1);  // before a '#'
    const bool endsWithTail = view.size() >= tail.size() &&
                              view.compare(view.size() - tail.size(), tail.size(), tail) == 0;
    if (view.find(delimiter) != std::string_view::npos || view.substr(0, head.size()) == head ||
        endsWithTail) {
      return 0;
    }
  }
  return 1;
}

int TypedFacetText(const CzyFacet& value, const CzyFacet* held, CzyString& out) {
  CzyString prefix;
  CzyString text;
  if (!CzyFacet::ConstructTypePrefix(value.GetType(), prefix) || !value.GetValue(text)) return 0;
  // Only text and list values join what is held; any other kind replaces it even when held is
  // given. A held "a" and a value "b" become the list prefix followed by "a", a line feed and "b".
  if (held == nullptr || !(value.IsText() || value.IsList())) {
    out = prefix + text;
    return 1;
  }
  CzyString heldText;
  held->GetValue(heldText);
  CzyFacet::ConstructTypePrefix(ZY_FACET_LIST, prefix);
  out = prefix + heldText + "\n" + text;
  return 1;
}

int DeliverNumber(const CzyFacet& read, double& number, char* units) {
  if (!read.IsNumber()) return 0;
  number = read.Number();
  // When the facet has no units, the caller's buffer keeps its earlier content.
  if (units != nullptr && read.HasUnits()) CopyText(read.Units(), units);
  return 1;
}

int DeliverText(const CzyFacet& read, char* text) {
  if (text == nullptr) return 0;
  if (read.IsText()) {
    CopyText(read.Text(), text);
    return 1;
  }
  if (!read.IsList()) return 0;
  CzyString joined;
  if (!read.List().GetTextList(joined, "\n")) return 0;
  CopyText(joined.Text(), text);
  return 1;
}

int DeliverList(const CzyFacet& read, CStrList& list) {
  if (!read.IsList()) return 0;
  list = read.List();
  return 1;
}

int DeliverFlag(const CzyFacet& read, int& flag) {
  if (!read.IsBool()) return 0;
  flag = read.Bool();
  return 1;
}

FacetDictionary::FacetDictionary() { pairs_.SetDelimiters(kNameDelimiter, kPairDelimiter); }

void FacetDictionary::Load(const char* text) {
  if (zytext::HasText(text) && !CzyString(text).IsBlank()) pairs_.AddTextBlob(text);
}

int FacetDictionary::Get(const char* facet, CzyFacet& value) const {
  // Cleared before the lookup, so a missing facet never leaves the caller with an old value.
  value.Clear();
  CzyString text;
  if (facet == nullptr || !pairs_.GetValue(facet, text)) return 0;
  // ZY_FACET_NONE leaves the type to be taken from the prefix that TypedFacetText put before the
  // value.
  value.SetValue(text.Text(), ZY_FACET_NONE);
  return value.IsValid();
}

int FacetDictionary::Set(const char* facet, const CzyFacet& value, int append) {
  if (!zytext::HasText(facet) || !FitsPairTextForm(facet)) return 0;
  CzyFacet held;
  // An append to a facet that is absent or does not read back as valid becomes a plain set.
  const int holds = append && Get(facet, held);
  CzyString typed;
  // The joined text is checked as a whole before anything is stored, so a refusal leaves the held
  // pair as it was.
  if (!TypedFacetText(value, holds ? &held : nullptr, typed) || !FitsPairTextForm(typed.Text())) {
    return 0;
  }
  return pairs_.SetValue(facet, typed.Text(), 0);
}

int FacetDictionary::Delete(const char* facet) { return facet ? pairs_.DeleteSlot(facet) : 0; }

int FacetDictionary::Text(CzyString& out) const { return pairs_.GetTextBlob(out); }

}  // namespace zyvalue
