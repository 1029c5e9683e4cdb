// The dump text: see dump_text.h.
#include "tools/zyobx/dump_text.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "tools/zyobx/dictionaries.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// Writes an object's slots as escaped lines and parses such lines back into parallel lists. On the
// way out a slot's facet text is split into pairs, each typed text is parted into type word and
// value, and names and values are escaped; ReadDump undoes this and rebuilds the facet text with
// the same delimiters. Escape and Unescape, and SplitTyped and JoinTyped, are therefore pairs: a
// change to one needs its match in the other, or dumps stop loading back. The JSON form is output
// only and uses neither pair.
const char kTypePrefix[] = "_$_F_TYPE__";
// sizeof counts the ending zero, hence the minus one: the prefix has 11 characters, so the type
// letter stands at index 11 and the value starts at 12.
const std::size_t kTypePrefixLength = sizeof kTypePrefix - 1;
const char kSeparator[] = " = ";
const char kFacetIndent[] = "  ";
const char kInheritedLine[] = "  (inherited)";
const char kRawType[] = "raw";

struct TypeLetter {
  ZY_FACET_TYPE type;
  char letter;
};
const TypeLetter kTypeLetters[] = {
    {ZY_FACET_TEXT, 'T'}, {ZY_FACET_NUMBER, 'N'}, {ZY_FACET_LIST, 'L'},
    {ZY_FACET_BOOL, 'B'}, {ZY_FACET_DATE, 'D'},   {ZY_FACET_INTEGER, 'I'},
};

// Names need more care than values: the reader splits at the first " = ", so '=' in a name is
// written as \x3d, while a value keeps its '='. With name true, "a=b" becomes a\x3db.
std::string Escape(const std::string& text, bool name) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Unescaped spaces at the start of a slot name could make its line look like a facet line,
    // which two leading spaces mark.
    const bool edgeSpace = c == ' ' && (i == 0 || i + 1 == text.size());
    // A name that began with '#' would read back as a comment.
    const bool leadingHash = name && c == '#' && i == 0;
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f || edgeSpace || leadingHash || (name && c == '=')) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const char next = text[++i];
    if (next == '\\') {
      out += '\\';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      // \x41 gives 4 * 16 + 1 = 65, the letter A; i then moves to the second digit and the loop
      // steps past it.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

// A text that the store would cut short at its zero byte.
bool HoldsZero(const std::string& text) { return text.find('\0') != std::string::npos; }

// The type word and value text of a typed facet text; "raw" and the whole text without a type.
void SplitTyped(const std::string& typed, std::string& type, std::string& value) {
  // The second test makes sure that a letter follows the prefix. _$_F_TYPE__N5 splits into
  // "number" and "5"; a bare prefix or an unknown letter falls through to raw and is kept whole.
  if (typed.compare(0, kTypePrefixLength, kTypePrefix) == 0 && typed.size() > kTypePrefixLength) {
    for (const TypeLetter& entry : kTypeLetters) {
      if (typed[kTypePrefixLength] == entry.letter) {
        type = FacetTypeName(entry.type);
        value = typed.substr(kTypePrefixLength + 1);
        return;
      }
    }
  }
  type = kRawType;
  value = typed;
}

// The typed facet text of a type word and value text; false for an unknown word.
bool JoinTyped(const std::string& type, const std::string& value, std::string& typed) {
  if (type == kRawType) {
    typed = value;
    return true;
  }
  for (const TypeLetter& entry : kTypeLetters) {
    if (type == FacetTypeName(entry.type)) {
      typed = std::string(kTypePrefix) + entry.letter + value;
      return true;
    }
  }
  return false;
}

// Whether text can stand in a facet dictionary text and read back unchanged: it holds no
// delimiter and forms none beside one (both begin and end with '#').
bool FitsDictionaryText(const std::string& text) {
  // A text can complete a delimiter with its neighbour's '#': a#@!@ framed is #a#@!@#, which
  // contains #@!@#, so it is refused although it holds no delimiter by itself.
  const std::string framed = "#" + text + "#";
  return framed.find(CzyValueSlot::kNameDelimiter) == std::string::npos &&
         framed.find(CzyValueSlot::kPairDelimiter) == std::string::npos;
}

// The library's own slots, which a dump never shows: writing them as slots would corrupt the
// facets or long values they keep.
bool IsLibrarySlot(const std::string& name) {
  const std::string holderStart = "__$$_SLOT_";
  const std::string holderEnd = "_FACET__";
  // The length test comes first: it keeps the subtraction below from wrapping and stops start and
  // end from sharing an underscore, as in __$$_SLOT_FACET__, which has 17 characters where 18 are
  // needed.
  const bool holder =
      name.size() >= holderStart.size() + holderEnd.size() &&
      name.compare(0, holderStart.size(), holderStart) == 0 &&
      name.compare(name.size() - holderEnd.size(), holderEnd.size(), holderEnd) == 0;
  return holder || name.find("_#SPLIT__") != std::string::npos;
}

CzyStrListPair FacetDictionary() {
  CzyStrListPair dictionary;
  dictionary.SetDelimiters(CzyValueSlot::kNameDelimiter, CzyValueSlot::kPairDelimiter);
  return dictionary;
}

// Calls onFacet(name, typed facet text) for each facet of a slot's facet text, in order.
template <typename OnFacet>
void ForEachFacet(const char* facets, OnFacet&& onFacet) {
  for (const auto& facet : PairsOfText(facets)) onFacet(facet.first.c_str(), facet.second.c_str());
}

}  // namespace

std::string EscapeText(const std::string& text) { return Escape(text, false); }

std::vector<DumpedFacet> SplitFacets(const char* facets) {
  std::vector<DumpedFacet> split;
  ForEachFacet(facets, [&](const char* facet, const char* typed) {
    DumpedFacet entry;
    entry.name = facet;
    SplitTyped(typed, entry.type, entry.value);
    split.push_back(entry);
  });
  return split;
}

std::vector<std::string> DumpSlotLines(const char* name, const char* value, const char* facets,
                                       bool inherited) {
  std::vector<std::string> lines;
  lines.push_back(Escape(name, true) + kSeparator + Escape(value, false));
  for (const DumpedFacet& facet : SplitFacets(facets)) {
    lines.push_back(kFacetIndent + Escape(facet.name, true) + " (" + facet.type + ")" + kSeparator +
                    Escape(facet.value, false));
  }
  if (inherited) lines.push_back(kInheritedLine);
  return lines;
}

std::string DumpSlotJson(const char* name, const char* value, const char* facets, bool inherited) {
  Facets decoded;
  ForEachFacet(facets, [&](const char* facet, const char* typed) {
    decoded.emplace_back(facet, CzyFacet(typed, ZY_FACET_NONE));
  });
  return "{\"name\": " + JsonText(name) + ", \"value\": " + JsonText(value) +
         ", \"inherited\": " + (inherited ? "true" : "false") +
         ", \"facets\": " + FacetsJson(decoded) + "}";
}

// The lists are appended to, and are in step only when the result is true; after a failure names
// and values may hold one slot more than facets.
bool ReadDump(const std::string& text, CStrList& names, CStrList& values, CStrList& facets,
              std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  std::set<std::string> seen;
  CzyStrListPair current = FacetDictionary();
  bool inSlot = false;
  auto fail = [&](const std::string& reason) {
    error = "line " + std::to_string(number) + ": " + reason;
    return false;
  };
  // A slot's facets are complete only when the next slot or the end of the text is reached, so its
  // facet text is appended here, one item even for a slot without facets. RemoveAll keeps them
  // from passing to the next slot.
  auto endSlot = [&]() {
    if (!inSlot) return;
    CzyString blob;
    current.GetTextBlob(blob);
    facets.Append(blob.Text());
    current.RemoveAll();
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // Tested before the facet form, since this line also starts with two spaces but has no " = ".
    // The mark is only skipped: the slot's value is already in the lists and stays there like any
    // other.
    if (line == kInheritedLine) {
      if (!inSlot) return fail("a mark without a slot above it");
      continue;
    }
    const bool facetLine = line.compare(0, 2, kFacetIndent) == 0;
    const std::string body = facetLine ? line.substr(2) : line;
    const std::size_t separator = body.find(kSeparator);
    if (separator == std::string::npos) return fail("no \" = \" between name and value");
    std::string left = body.substr(0, separator);
    std::string value;
    if (!Unescape(body.substr(separator + 3), value)) return fail("a bad escape in the value");
    // Checked after unescaping, because \x00 becomes a real zero byte only then, and c_str() would
    // end the text there.
    if (HoldsZero(value)) return fail("the value holds a zero byte, which ends a stored text");
    std::string name;
    if (!facetLine) {
      if (!Unescape(left, name) || name.empty()) return fail("a bad or empty slot name");
      if (HoldsZero(name)) return fail("the slot name holds a zero byte");
      if (IsLibrarySlot(name)) return fail("'" + name + "' is a name the library keeps");
      if (!seen.insert(name).second) return fail("slot '" + name + "' is given twice");
      endSlot();
      names.Append(name.c_str());
      values.Append(value.c_str());
      inSlot = true;
      continue;
    }
    if (!inSlot) return fail("a facet without a slot above it");
    // The last " (" starts the type, so a name may hold one too: in "a (b) (text)" it is found at
    // 5, and the type has 12 - 5 - 3 = 4 characters from index 7 on.
    const std::size_t open = left.rfind(" (");
    if (open == std::string::npos || left.back() != ')') return fail("no (TYPE) after the facet");
    std::string type = left.substr(open + 2, left.size() - open - 3);
    std::string typed;
    if (!Unescape(left.substr(0, open), name) || name.empty()) return fail("a bad facet name");
    if (HoldsZero(name)) return fail("the facet name holds a zero byte");
    if (!JoinTyped(type, value, typed)) return fail("unknown facet type '" + type + "'");
    if (!FitsDictionaryText(name) || !FitsDictionaryText(typed)) {
      return fail(std::string("a facet name or value would hold \"") +
                  CzyValueSlot::kNameDelimiter + "\" or \"" + CzyValueSlot::kPairDelimiter + "\"");
    }
    current.SetValue(name.c_str(), typed.c_str());
  }
  // The last slot has no following slot line to close it.
  endSlot();
  return true;
}

}  // namespace zyobx
