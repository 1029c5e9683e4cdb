// The facet and dictionary commands: facets and dict read (a read-only open, like the other
// browsing commands); set-facet writes (an update open, like set). The arguments of set-facet
// are checked before the database is opened, so a refused command changes nothing.
#include <strings.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/dictionaries.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

// Whether the stored text of the slot has a name/value pair in it; a plain text reads as a
// dictionary of names without values.
bool HoldsNameDelimiter(CzyGenericObject& object, const char* slot) {
  std::vector<char> text(CzyValueObject::kLongValueBufferSize);
  text[0] = '\0';
  object.GetValue(slot, text.data());
  return std::string(text.data()).find(CzyValueSlot::kNameDelimiter) != std::string::npos;
}

int ReportNoSlot(const Invocation& invocation) {
  return Report(invocation, kExitNotFound, "no slot '%s' in object '%s'", invocation.Arg(2).c_str(),
                invocation.Arg(1).c_str());
}

// ---- set-facet: the facet to write, read from the arguments ----

// The type that --type names (text when absent, number when only --units is given), or
// ZY_FACET_NONE for an unknown word. A date facet holds no value, so the library stores none:
// it is not offered.
ZY_FACET_TYPE RequestedType(const Invocation& invocation) {
  if (!invocation.Has("type")) return invocation.Has("units") ? ZY_FACET_NUMBER : ZY_FACET_TEXT;
  for (ZY_FACET_TYPE type :
       {ZY_FACET_TEXT, ZY_FACET_NUMBER, ZY_FACET_LIST, ZY_FACET_BOOL, ZY_FACET_INTEGER}) {
    if (invocation.Value("type") == FacetTypeName(type)) return type;
  }
  return ZY_FACET_NONE;
}

bool ReadBool(const std::string& word, int& flag) {
  for (const char* yes : {"true", "yes", "on", "1"}) {
    if (strcasecmp(word.c_str(), yes) == 0) {
      flag = 1;
      return true;
    }
  }
  for (const char* no : {"false", "no", "off", "0"}) {
    if (strcasecmp(word.c_str(), no) == 0) {
      flag = 0;
      return true;
    }
  }
  return false;
}

bool ReadInteger(const std::string& word, int& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long read = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  return true;
}

// A list's items: each VALUE one item, a VALUE with line feeds one item per line.
CStrList ListItems(const Invocation& invocation) {
  CStrList items;
  for (std::size_t i = 4; i < invocation.args.size(); ++i) {
    std::string value = invocation.Arg(i);
    std::size_t start = 0;
    for (std::size_t end; (end = value.find('\n', start)) != std::string::npos; start = end + 1) {
      items.Append(value.substr(start, end - start).c_str());
    }
    items.Append(value.substr(start).c_str());
  }
  return items;
}

bool HoldsDelimiter(const std::string& text) {
  return text.find(CzyValueSlot::kNameDelimiter) != std::string::npos ||
         text.find(CzyValueSlot::kPairDelimiter) != std::string::npos;
}

// The checks of set-facet's arguments that need no database; kExitOk when they pass.
int CheckFacetArguments(const Invocation& invocation, ZY_FACET_TYPE type) {
  if (type == ZY_FACET_NONE && invocation.Value("type") == FacetTypeName(ZY_FACET_DATE)) {
    return Report(invocation, kExitUsage,
                  "--type date cannot be stored: a date facet holds no value, and the library "
                  "stores none");
  }
  if (type == ZY_FACET_NONE) {
    return Report(invocation, kExitUsage,
                  "unknown --type '%s' (text, number, list, bool or integer)",
                  invocation.Value("type").c_str());
  }
  if (int bad = CheckNames(invocation, 1, 3, "OBJECT, SLOT and FACET")) return bad;
  std::size_t values = invocation.args.size() - 4;
  if (values == 0) return Report(invocation, kExitUsage, "VALUE is missing");
  if (values > 1 && type != ZY_FACET_LIST) {
    return Report(invocation, kExitUsage,
                  "one VALUE expected (%zu given); only a list takes several", values);
  }
  if (invocation.Has("units") && type != ZY_FACET_NUMBER) {
    return Report(invocation, kExitUsage, "--units goes with --type number");
  }
  for (std::size_t i = 3; i < invocation.args.size(); ++i) {
    if (HoldsDelimiter(invocation.Arg(i))) {
      return Report(invocation, kExitUsage, "%s must not hold \"%s\" or \"%s\"",
                    i == 3 ? "FACET" : "VALUE", CzyValueSlot::kNameDelimiter,
                    CzyValueSlot::kPairDelimiter);
    }
  }
  return kExitOk;
}

// A number facet read from VALUE's own text: without units the facet keeps that text, so the
// stored number is the one typed, not its six-decimal print (with units the library stores
// that print). False when VALUE is not a number.
bool ReadNumberFacet(const Invocation& invocation, CzyFacet& facet) {
  const std::string& value = invocation.Arg(4);
  double number = 0;
  if (!CzyStringLib::APIConvertToDouble(value.c_str(), number)) return false;
  std::string units = invocation.Value("units");
  std::string text = units.empty() ? value : value + "\n" + units;
  facet.SetValue(text.c_str(), ZY_FACET_NONE);
  // Units that read as a number make the two lines a list: then the number alone is kept.
  if (!facet.IsNumber()) facet.SetValue(number, units.empty() ? nullptr : units.c_str());
  return true;
}

// Reads the facet of type that the checked arguments give into facet; kExitOk, or the exit
// code after the problem with VALUE was reported.
int ReadFacet(const Invocation& invocation, ZY_FACET_TYPE type, CzyFacet& facet) {
  const std::string& value = invocation.Arg(4);
  int whole = 0;
  switch (type) {
    case ZY_FACET_NUMBER:
      if (ReadNumberFacet(invocation, facet)) return kExitOk;
      return Report(invocation, kExitUsage, "VALUE '%s' is not a number", value.c_str());
    case ZY_FACET_LIST: facet.SetValue(ListItems(invocation)); return kExitOk;
    case ZY_FACET_BOOL:
      if (!ReadBool(value, whole)) {
        return Report(invocation, kExitUsage, "VALUE '%s' is not a boolean (true or false)",
                      value.c_str());
      }
      facet.SetValue(whole, ZY_FACET_BOOL);
      return kExitOk;
    case ZY_FACET_INTEGER:
      if (!ReadInteger(value, whole)) {
        return Report(invocation, kExitUsage, "VALUE '%s' is not an integer", value.c_str());
      }
      facet.SetValue(whole, ZY_FACET_INTEGER);
      return kExitOk;
    default: facet.SetValue(value.c_str(), ZY_FACET_TEXT); return kExitOk;
  }
}

// What may have made the library refuse the facet, for the failure report; "" when nothing
// in the arguments explains it.
const char* RefusalReason(const Invocation& invocation) {
  for (std::size_t i = 3; i < invocation.args.size(); ++i) {
    if (invocation.Arg(i).find('#') != std::string::npos) {
      return " (a FACET or VALUE that would form \"#@!@#\" or \"#$!$#\" beside the stored "
             "text's own separators is refused)";
    }
  }
  return "";
}

// The length that the slot's facet holder, where all its facets are stored together in one
// slot, would have with the facet set in it.
std::size_t HolderLengthWith(CzyGenericObject& object, const char* slot, const char* name,
                             const CzyFacet& facet) {
  std::vector<char> stored(CzyValueObject::kLongValueBufferSize);
  stored[0] = '\0';
  object.GetValue(object.GetSlotFacetName(slot).Text(), stored.data());
  CzyStrListPair holder;
  holder.SetDelimiters(CzyValueSlot::kNameDelimiter, CzyValueSlot::kPairDelimiter);
  holder.AddTextBlob(stored.data());
  CzyString typed;
  CzyString value;
  CzyFacet::ConstructTypePrefix(facet.GetType(), typed);
  facet.GetValue(value);
  typed += value.Text();
  holder.SetValue(name, typed.Text());
  CzyString text;
  holder.GetTextBlob(text);
  return static_cast<std::size_t>(text.GetLength());
}

// Roughly how many bytes the facet's values add to the holder.
std::uintmax_t ValueBytes(const Invocation& invocation) {
  std::uintmax_t bytes = 0;
  for (std::size_t i = 3; i < invocation.args.size(); ++i) bytes += invocation.Arg(i).size();
  return bytes;
}

}  // namespace

int RunFacets(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  const char* slot = invocation.Arg(2).c_str();
  Facets facets;
  if (!ReadFacets(object, slot, facets)) {
    return Report(invocation, kExitFailed, "cannot read the facets of slot '%s'", slot);
  }
  // A holder without its slot still shows its facets; only a slot with neither is missing.
  if (facets.empty() && !HoldsSlot(object, slot)) return ReportNoSlot(invocation);
  if (invocation.Has("json")) {
    std::printf("%s\n", FacetsJson(facets).c_str());
  } else {
    PrintLines(FacetLines(facets));
  }
  return kExitOk;
}

int RunSetFacet(const Invocation& invocation) {
  ZY_FACET_TYPE type = RequestedType(invocation);
  int code = CheckFacetArguments(invocation, type);
  if (code != kExitOk) return code;
  CzyFacet facet;
  code = ReadFacet(invocation, type, facet);
  if (code != kExitOk) return code;
  NamedObject named = OpenNamedObject(invocation, Access::kWrite, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  const char* slot = invocation.Arg(2).c_str();
  const char* name = invocation.Arg(3).c_str();
  if (!object.SetFacet(slot, name, facet, 0)) {
    std::string what = "cannot set facet '" + invocation.Arg(3) + "' of slot '" +
                       invocation.Arg(2) + "' of '" + invocation.Arg(1) + "'";
    const std::size_t length = HolderLengthWith(object, slot, name, facet);
    if (length > static_cast<std::size_t>(CzyValueObject::kLongValueLimit)) {
      return Report(invocation, kExitFailed,
                    "%s: the slot's facets would take %zu bytes, and they may take at most %d "
                    "(they are stored together in one slot, its facet holder)",
                    what.c_str(), length, CzyValueObject::kLongValueLimit);
    }
    const char* refusal = RefusalReason(invocation);
    return ReportNotWritten(invocation, DatabaseName(invocation.Arg(0)), ValueBytes(invocation),
                            what, refusal[0] != '\0' ? refusal : kStoreFailed);
  }
  return kExitOk;
}

int RunDict(const Invocation& invocation) {
  int code = kExitOk;
  NamedObject named = OpenNamedObject(invocation, Access::kRead, code);
  if (named.object == nullptr) return code;
  CzyGenericObject& object = *named.object;
  const char* slot = invocation.Arg(2).c_str();
  if (!HoldsSlot(object, slot)) return ReportNoSlot(invocation);
  std::unique_ptr<CzyGenericSlot> dictionary = OpenDictionary(object, slot, 0);
  if (dictionary == nullptr) {
    return Report(invocation, kExitFailed, "cannot read slot '%s' of '%s'", slot,
                  invocation.Arg(1).c_str());
  }
  Pairs pairs = ReadPairs(*dictionary);
  if (invocation.Has("json")) {
    std::printf("%s\n", PairsJson(pairs).c_str());
  } else {
    PrintLines(PairLines(pairs));
  }
  if (!HoldsNameDelimiter(object, slot)) {
    std::fflush(stdout);
    Report(invocation, kExitOk,
           "note: slot '%s' holds no name/value pairs; its text reads as "
           "names without values",
           slot);
  }
  return kExitOk;
}

}  // namespace zyobx
