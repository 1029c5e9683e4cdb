// demo: builds a small equipment database through the library and prints it, showing values
// that children inherit from their parents, numbers with units and a long note.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "database.h"
#include "output.h"

namespace zyobx {

namespace {

struct DemoSlot {
  const char* name;
  const char* text;   // a text value, or null for a number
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
      {"Equipment", "",
       {{"Manufacturer", "Acme Process Systems", 0, nullptr},
        {"Voltage", nullptr, 480, "V"},
        {"Note", note.c_str(), 0, nullptr}}},
      {"Pump", "Equipment",
       {{"Flow", nullptr, 120, "gpm"}, {"Material", "Cast iron", 0, nullptr}}},
      {"Pump P-101", "Pump",
       {{"Tag", "P-101", 0, nullptr}, {"Flow", nullptr, 150, "gpm"},
        {"Location", "Unit 1, north bay", 0, nullptr}}},
      {"Motor", "Equipment", {{"Power", nullptr, 15, "hp"}, {"Speed", nullptr, 1800, "rpm"}}},
      {"Motor M-201", "Motor",
       {{"Tag", "M-201", 0, nullptr}, {"Voltage", nullptr, 4160, "V"}}},
  };
}

int Build(const Invocation& invocation, CzyODB& db, const std::vector<DemoObject>& objects) {
  for (const DemoObject& demo : objects) {
    std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(demo.name, 1, demo.parents));
    if (object == nullptr) {
      return Report(invocation, kExitFailed, "cannot create object '%s'", demo.name);
    }
    for (const DemoSlot& slot : demo.slots) {
      int written = slot.text != nullptr ? object->SetValue(slot.name, slot.text, 0)
                                         : object->SetValue(slot.name, slot.number, slot.units, 0);
      if (!written) return Report(invocation, kExitFailed, "cannot write '%s'", slot.name);
    }
  }
  return kExitOk;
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
  if (code != kExitOk) return code;

  CStrList stored;
  db->GetObjects(stored);
  std::printf("database %s.obx: %d objects\n", name.c_str(), stored.GetLength());
  std::vector<std::string> slotNames = SlotNames(objects);
  for (int i = 0; i < stored.GetLength(); ++i) PrintObject(*db, stored.GetTextAt(i), slotNames);
  std::printf("\ntry: zyobx get %s \"Pump P-101\" Voltage --inherit\n", name.c_str());
  return kExitOk;
}

}  // namespace zyobx
