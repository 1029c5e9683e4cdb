// The template command: prints a template object as a person reads its form. It opens the
// database read-only; second-level pick lists come from the template store that --inch-pound
// (the default) or --metric chooses, as the library reads them for every template.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/dictionaries.h"
#include "tools/zyobx/object_slots.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

// The type a template is read as: a cost item's form.
const unsigned long kFormType = 8000;

// The prefix of a typed attribute value, which every attribute of a form field carries.
const char kTypedAttribute[] = "_$T$_";

// The slots of the object that hold the attributes of a form field (the title among them): a
// dictionary with a typed attribute value. An object without any is no template.
std::set<std::string> AttributeSlots(CzyODB& db, const std::string& name) {
  std::set<std::string> found;
  std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(name.c_str(), 0, nullptr));
  ObjectSlots slots;
  if (object == nullptr || !LoadObjectSlots(db, *object, name, false, slots)) return found;
  for (int i = 0; i < slots.names.GetLength(); ++i) {
    for (const auto& attribute : PairsOfText(TextAt(slots.values, i))) {
      if (attribute.second.compare(0, sizeof kTypedAttribute - 1, kTypedAttribute) == 0) {
        found.insert(TextAt(slots.names, i));
        break;
      }
    }
  }
  return found;
}

// The attribute's text without its type prefix; empty when the field does not hold it.
std::string Attribute(CzyTemplateObject& form, const std::string& field, const char* attribute) {
  CzyString value;
  // A missing attribute and one that is stored empty look the same to the callers, which leave
  // both out of the printed form.
  return form.GetSlotAttribute(field.c_str(), attribute, value) ? value.Str() : std::string();
}

// The two numbers serve only for sorting. PrintField reads the attributes again and prints them as
// stored text.
struct Field {
  std::string name;
  double card;
  double position;
};

// A number attribute for ordering; fields without one go last.
double OrderNumber(const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod reads as far as it can, so "12a" sorts as 12. When it reads nothing, end stays at the
  // start of the text and the field gets 1e300, a value beyond ordinary card numbers.
  return text.empty() || end == text.c_str() ? 1e300 : value;
}

// The form's fields (its attribute slots but the title) in card order.
std::vector<Field> FieldsInCardOrder(CzyTemplateObject& form, const std::set<std::string>& slots) {
  CStrList names;
  form.GetObjectSlots(names, 0, 0);
  std::vector<Field> fields;
  for (int i = 0; i < names.GetLength(); ++i) {
    const std::string name = names.GetTextAt(i);
    if (name == "Title" || slots.count(name) == 0) continue;
    fields.push_back({name, OrderNumber(Attribute(form, name, "Card Number")),
                      OrderNumber(Attribute(form, name, "Card Pos"))});
  }
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) {
    return a.card != b.card ? a.card < b.card : a.position < b.position;
  });
  return fields;
}

// "label: a, b" for the parts that are not empty; nothing when all are.
void PrintParts(const char* label, const std::vector<std::string>& parts) {
  // With the label "card" and the parts "number 2", "" and "length 8", the line is "  card: number
  // 2, length 8". The comma goes in only when something already stands on the line, so a skipped
  // part leaves no gap.
  std::string line;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    line += (line.empty() ? "" : ", ") + part;
  }
  if (!line.empty()) std::printf("  %s: %s\n", label, line.c_str());
}

// An empty value gives an empty string rather than a bare label, because PrintParts drops only
// empty parts.
std::string Labelled(const char* label, const std::string& value) {
  return value.empty() ? std::string() : std::string(label) + " " + value;
}

std::string Flag(bool set, const char* name) { return set ? name : ""; }

// The names and values are parallel lists, matched by index. A field without a pick list prints
// nothing, not even the heading.
void PrintPickList(CzyTemplateObject& form, const std::string& field) {
  CStrList names;
  CStrList values;
  if (!form.GetSlotScrollLists(field.c_str(), names, values)) return;
  std::printf("  pick list %s:\n", Attribute(form, field, "Scroll Pointer").c_str());
  for (int i = 0; i < names.GetLength(); ++i) {
    std::uint64_t number = 0;
    // Two keys are in play: the index i asks whether the entry has a second-level list, while the
    // number stored with the name fetches it. They must not be swapped.
    const char* name = names.GetTextAt(i, &number);
    const char* value = values.GetTextAt(i);
    std::printf("    %s = %s\n", name, value != nullptr ? OneLine(value).c_str() : "");
    CStrList sub;
    if (!form.HasSubScroll(static_cast<unsigned int>(i), names) ||
        !form.GetSubScrollListsByNumber(static_cast<unsigned long>(number), sub)) {
      continue;
    }
    for (int k = 0; k < sub.GetLength(); ++k) std::printf("      - %s\n", sub.GetTextAt(k));
  }
}

// The notes are split at line feeds so that each line gets the same indent. "a\nb" prints two
// lines, the last of them after the loop because no line feed ends it. Text that ends in a line
// feed therefore closes with a blank indented line.
void PrintNotes(CzyTemplateObject& form, const std::string& field) {
  CzyString notes;
  if (!form.GetSlotNotes(field.c_str(), notes)) return;
  std::printf("  notes:\n");
  const std::string text = notes.Str();
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::printf("    %s\n", text.substr(start, end - start).c_str());
  }
  std::printf("    %s\n", text.substr(start).c_str());
}

void PrintField(CzyTemplateObject& form, const std::string& field) {
  auto attribute = [&](const char* name) { return Attribute(form, field, name); };
  const std::string display = attribute("Display Name");
  std::printf("\n%s", field.c_str());
  // The display name is shown only when it tells more than the slot name already printed.
  if (!display.empty() && display != field) std::printf(" \"%s\"", display.c_str());
  std::printf("\n");
  PrintParts("card", {Labelled("number", attribute("Card Number")),
                      Labelled("position", attribute("Card Pos")),
                      Labelled("length", attribute("Data Length"))});
  const std::string units = attribute("Units");
  const bool currency = attribute("Currency Unit") == "1";
  // The currency mark hangs on the unit text, so a currency field without units prints no units
  // line at all.
  PrintParts("units", {units.empty() ? units : units + (currency ? " (currency)" : "")});
  PrintParts("limits", {Labelled("min", attribute("Min")), Labelled("max", attribute("Max"))});
  PrintParts("default", {OneLine(attribute("Default"))});
  const std::string required = attribute("Req Ind");
  // "required" holds for a number other than zero, so "1" and "2" both set it, while "0" or text
  // without a number does not. The other flags need an exact "1" or "0". "not editable" and "not
  // saved" appear only for a stored "0", so a missing attribute raises no flag.
  PrintParts("flags", {Flag(!required.empty() && std::atof(required.c_str()) != 0, "required"),
                       Flag(attribute("Read Only") == "1", "read-only"),
                       Flag(attribute("Hidden") == "1", "hidden"),
                       Flag(attribute("Editable") == "0", "not editable"),
                       Flag(attribute("Save") == "0", "not saved")});
  PrintPickList(form, field);
  PrintNotes(form, field);
}

}  // namespace

int RunTemplate(const Invocation& invocation) {
  if (invocation.Has("inch-pound") && invocation.Has("metric")) {
    return Report(invocation, kExitUsage, "--inch-pound and --metric exclude each other");
  }
  const int inchPound = invocation.Has("metric") ? 0 : 1;
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  const std::string& name = invocation.Arg(1);
  if (name.empty() || !db->ObjectExists(name.c_str())) {
    return Report(invocation, kExitNotFound, "no object '%s' in database '%s'", name.c_str(),
                  db->DB());
  }
  const std::set<std::string> slots = AttributeSlots(*db, name);
  if (slots.empty()) {
    return Report(invocation, kExitNotFound,
                  "'%s' is no template: none of its slots holds the attributes of a form field "
                  "(see the README on making a first template)",
                  name.c_str());
  }
  CzyTemplateObject form(UserInstance(), db->DB(), name.c_str(), kFormType, inchPound, 0, 0);
  if (!form.IsValid()) {
    return Report(invocation, kExitFailed, "cannot read template '%s'", name.c_str());
  }
  std::printf("template %s (%s) in %s\n", name.c_str(), inchPound ? "inch-pound" : "metric",
              invocation.Arg(0).c_str());
  const std::string title = Attribute(form, "Title", "Title");
  if (!title.empty()) std::printf("title: %s\n", title.c_str());
  for (const Field& field : FieldsInCardOrder(form, slots)) PrintField(form, field.name);
  return kExitOk;
}

}  // namespace zyobx
