// demo: builds a small equipment database through the library and prints it, showing values
// that children inherit from their parents, numbers with units, a long note, facets on a slot,
// a dictionary slot and a template.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/dictionaries.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/write_failure.h"

namespace zyobx {

namespace {

struct DemoSlot {
  const char* name;
  const char* text;  // a text value, or null for a number
  double number;
  const char* units;
};

struct DemoObject {
  const char* name;
  const char* parents;  // lines
  std::vector<DemoSlot> slots;
};

// A maintenance note longer than one stored slot holds, so that it is stored in parts.
std::string LongNote() {
  std::string note = "Maintenance log.";
  for (int year = 1; note.size() <= 6500; ++year) {
    note += " Year " + std::to_string(year) +
            ": inspected casing, bearings and seals; vibration within limits; "
            "lubricant replaced; no leaks found.";
  }
  return note;
}

std::vector<DemoObject> DemoObjects(const std::string& note) {
  return {
      {"Equipment",
       "",
       {{"Manufacturer", "Acme Process Systems", 0, nullptr},
        {"Voltage", nullptr, 480, "V"},
        {"Note", note.c_str(), 0, nullptr}}},
      {"Pump", "Equipment", {{"Flow", nullptr, 120, "gpm"}, {"Material", "Cast iron", 0, nullptr}}},
      {"Pump P-101",
       "Pump",
       {{"Tag", "P-101", 0, nullptr},
        {"Flow", nullptr, 150, "gpm"},
        {"Location", "Unit 1, north bay", 0, nullptr}}},
      {"Motor", "Equipment", {{"Power", nullptr, 15, "hp"}, {"Speed", nullptr, 1800, "rpm"}}},
      {"Motor M-201", "Motor", {{"Tag", "M-201", 0, nullptr}, {"Voltage", nullptr, 4160, "V"}}},
  };
}

int Build(const Invocation& invocation, CzyODB& db, const std::vector<DemoObject>& objects) {
  for (const DemoObject& demo : objects) {
    std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(demo.name, 1, demo.parents));
    if (object == nullptr) {
      return ReportNotWritten(invocation, db.DB(), 0,
                              std::string("cannot create object '") + demo.name + "'",
                              kStoreFailed);
    }
    for (const DemoSlot& slot : demo.slots) {
      int written = slot.text != nullptr ? object->SetValue(slot.name, slot.text, 0)
                                         : object->SetValue(slot.name, slot.number, slot.units, 0);
      if (!written) {
        return ReportNotWritten(invocation, db.DB(), 0,
                                std::string("cannot write '") + slot.name + "'", kStoreFailed);
      }
    }
  }
  return kExitOk;
}

// Where the demo keeps its facets and its dictionary of spare parts.
const char kFacetObject[] = "Pump P-101";
const char kFacetSlot[] = "Flow";
const char kSparesObject[] = "Equipment";
const char kSparesSlot[] = "Spares";

// The facets of one slot, set through the object, and a dictionary slot of pairs, written
// through a generic slot with one commit.
int BuildFacetsAndSpares(const Invocation& invocation, CzyODB& db) {
  std::unique_ptr<CzyGenericObject> pump(db.InstantiateObject(kFacetObject, 0, nullptr));
  if (pump == nullptr || !pump->SetFacet(kFacetSlot, "Rated", 180.0, "gpm", 0) ||
      !pump->SetFacet(kFacetSlot, "Witnessed", 1, ZY_FACET_BOOL, 0)) {
    return ReportNotWritten(invocation, db.DB(), 0,
                            std::string("cannot set the facets of '") + kFacetSlot + "'",
                            kStoreFailed);
  }
  std::unique_ptr<CzyGenericObject> equipment(db.InstantiateObject(kSparesObject, 0, nullptr));
  std::unique_ptr<CzyGenericSlot> spares;
  if (equipment != nullptr) spares = OpenDictionary(*equipment, kSparesSlot, 1);
  if (spares == nullptr || !spares->SetValue("Seal kit", "SK-12", 0) ||
      !spares->SetValue("Bearing", "6205-2RS", 0) || !spares->Commit()) {
    return ReportNotWritten(invocation, db.DB(), 0,
                            std::string("cannot write the dictionary '") + kSparesSlot + "'",
                            kStoreFailed);
  }
  return kExitOk;
}

// The demo's template: the input form of a pump, its fields built from raw entries.
const char kFormObject[] = "Pump Form";

struct DemoField {
  const char* name;
  const char* units;
  const char* position;  // on card 1
  const char* max;
  const char* fallback;
  const char* required;
};

// A field's raw entry: its sixteen lines (length, units, unit id, slot type, card number,
// position, data length, min, max, default, required, row, old number, new number, pick list,
// notes), with no pick list and no notes.
std::string RawEntry(const DemoField& field) {
  return std::string("10\n") + field.units + "\n2\n1\n1\n" + field.position + "\n8\n0\n" +
         field.max + "\n" + field.fallback + "\n" + field.required + "\n1\n1200\n1300\n0\n0";
}

void KeepMessage(const char* message, void* messages) {
  static_cast<std::vector<std::string>*>(messages)->push_back(message);
}

// Builds the form. The builder says once for each field that it finds no cross-reference
// database (the fields keep their names): those messages are shown only when the build fails.
int BuildTemplate(const Invocation& invocation, CzyODB& db) {
  const DemoField fields[] = {{"Flow", "GPM", "10", "500", "150", "1"},
                              {"Head", "FT", "20", "300", "", "0"}};
  CStrList names;
  CStrList entries;
  names.Append("Title");
  entries.Append("Centrifugal pump");
  for (const DemoField& field : fields) {
    names.Append(field.name);
    entries.Append(RawEntry(field).c_str());
  }
  std::vector<std::string> messages;
  zy_set_message_sink(KeepMessage, &messages);
  CzyTemplateObject form(UserInstance(), db.DB(), kFormObject, 8000, 1, 1, 0);
  const bool built = form.IsValid() && form.CreateInfoFromRaw(names, entries) == 1;
  zy_set_message_sink(nullptr, nullptr);
  if (built) return kExitOk;
  for (const std::string& message : messages) {
    WriteMessage("zyobx demo: the library said: " + message + "\n");
  }
  return ReportNotWritten(invocation, db.DB(), 0,
                          std::string("cannot build the template '") + kFormObject + "'",
                          kStoreFailed);
}

// Prints the demo's facets and dictionary, each under the command that shows it.
void PrintFacetsAndSpares(CzyODB& db, const std::string& name) {
  std::unique_ptr<CzyGenericObject> pump(db.InstantiateObject(kFacetObject, 0, nullptr));
  Facets facets;
  if (pump != nullptr && ReadFacets(*pump, kFacetSlot, facets)) {
    std::printf("\nfacets of %s / %s  (zyobx facets %s %s %s):\n", kFacetObject, kFacetSlot,
                ShellWord(name).c_str(), ShellWord(kFacetObject).c_str(), kFacetSlot);
    for (const std::string& line : FacetLines(facets)) std::printf("  %s\n", line.c_str());
  }
  std::unique_ptr<CzyGenericObject> equipment(db.InstantiateObject(kSparesObject, 0, nullptr));
  std::unique_ptr<CzyGenericSlot> spares;
  if (equipment != nullptr) spares = OpenDictionary(*equipment, kSparesSlot, 0);
  if (spares == nullptr) return;
  std::printf("\ndictionary %s / %s  (zyobx dict %s %s %s):\n", kSparesObject, kSparesSlot,
              ShellWord(name).c_str(), kSparesObject, kSparesSlot);
  for (const std::string& line : PairLines(ReadPairs(*spares))) {
    std::printf("  %s\n", line.c_str());
  }
}

// The slot names that the demo uses, each once, in order of first use.
std::vector<std::string> SlotNames(const std::vector<DemoObject>& objects) {
  std::vector<std::string> names;
  for (const DemoObject& demo : objects) {
    for (const DemoSlot& slot : demo.slots) {
      bool known = false;
      for (const std::string& name : names) known = known || name == slot.name;
      if (!known) names.emplace_back(slot.name);
    }
  }
  return names;
}

// Prints the object's parents and every demo slot it holds or inherits.
void PrintObject(CzyODB& db, const char* name, const std::vector<std::string>& slotNames) {
  CStrList parents;
  db.GetParents(name, parents);
  CzyString joined;
  parents.GetTextList(joined, ", ");
  std::printf("\n%s%s%s%s\n", name, parents.IsEmpty() ? "" : "  (parents: ", joined.Text(),
              parents.IsEmpty() ? "" : ")");
  std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(name, 0, nullptr));
  if (object == nullptr) return;
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  for (const std::string& slot : slotNames) {
    int inherited = 0;
    if (object->GetValueWithInheritance(slot.c_str(), value.data(), &inherited)) {
      std::printf("  %s\n", SlotLine(slot, value.data(), inherited != 0).c_str());
    }
  }
}

}  // namespace

int RunDemo(const Invocation& invocation) {
  const std::string& folder = invocation.Arg(0);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return Report(invocation, kExitFailed, "cannot make the folder '%s': %s", folder.c_str(),
                  error.message().c_str());
  }
  std::string name = (std::filesystem::path(folder) / "demo_plant").string();
  CzyODB::Delete(name.c_str());  // each run starts from a fresh sample
  int code = kExitOk;
  auto db = OpenDatabase(invocation, name, Access::kCreate, code);
  if (db == nullptr) return code;

  std::string note = LongNote();
  std::vector<DemoObject> objects = DemoObjects(note);
  code = Build(invocation, *db, objects);
  if (code == kExitOk) code = BuildFacetsAndSpares(invocation, *db);
  if (code == kExitOk) code = BuildTemplate(invocation, *db);
  if (code != kExitOk) return code;

  CStrList stored;
  db->GetObjects(stored);
  std::printf("database %s.obx: %d objects\n", name.c_str(), stored.GetLength());
  std::vector<std::string> slotNames = SlotNames(objects);
  for (int i = 0; i < stored.GetLength(); ++i) {
    if (std::string(stored.GetTextAt(i)) != kFormObject) {
      PrintObject(*db, stored.GetTextAt(i), slotNames);
    }
  }
  PrintFacetsAndSpares(*db, name);
  std::printf("\ntemplate %s: the input form of a pump  (zyobx template %s %s)\n", kFormObject,
              ShellWord(name).c_str(), ShellWord(kFormObject).c_str());
  std::printf("\ntry: zyobx get %s %s Voltage --inherit\n", ShellWord(name).c_str(),
              ShellWord("Pump P-101").c_str());
  std::printf("     zyobx graph %s | dot -Tsvg > plant.svg\n", ShellWord(name).c_str());
  return kExitOk;
}

}  // namespace zyobx
