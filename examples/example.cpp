// A tour of zybase: builds a small equipment database through the main classes and checks
// every value it reads back. The README shows this program; the tests build and run it.
//
//   zybase_example [FOLDER]     (default: ./zybase-example; the database is FOLDER/plant.obx)
//
// Exit code 0 when every check holds; otherwise each failed check is named on standard error.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "zybase.h"

namespace {

int failures = 0;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "zybase_example: %s: no\n", what);
  ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "zybase-example";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string db = folder + "/plant";  // a database is named without ".obx"

  // Start the library once per process; the user instance goes to every object.
  if (!zyBaseInitialize("zybase example")) return 1;
  int user = 0;
  zyBaseLogin(nullptr, &user);
  CzyODB::Delete(db.c_str());  // each run starts from a fresh database
  {
    // A database handle: with the create request 1 a missing file is made, open for update.
    CzyODB plant(user, db.c_str(), 1);
    Check(plant.IsValid(), "the database is made");

    // Objects, one with a parent, and values: a number with units, a text.
    std::unique_ptr<CzyGenericObject> equipment(plant.InstantiateObject("Equipment", 1, nullptr));
    std::unique_ptr<CzyGenericObject> pump(plant.InstantiateObject("Pump P-101", 1, "Equipment"));
    Check(equipment != nullptr && pump != nullptr, "the objects are made");
    if (equipment == nullptr || pump == nullptr) return 1;
    Check(equipment->SetValue("Voltage", 480.0, "V", 0), "Voltage is written");
    Check(pump->SetValue("Flow", 150.0, "GPM", 0), "Flow is written");
    Check(pump->SetValue("Tag", "P-101", 0), "Tag is written");

    // Values come back typed; a number converts to other units of its kind.
    CzySlot flow;
    Check(pump->GetValue("Flow", flow) && flow.IsNumber() && flow.Number() == 150.0,
          "Flow reads back as the number 150");
    Check(flow.HasUnits() && std::strcmp(flow.Units(), "GPM") == 0, "Flow is in GPM");
    Check(std::fabs(flow.GetValueInUnits("M3/H") - 34.0687) < 1e-3, "150 GPM is 34.07 m3/h");

    // A slot the object does not hold is found through its parents.
    CzySlot voltage;
    int inherited = 0;
    Check(pump->GetValueWithInheritance("Voltage", voltage, &inherited) && inherited == 1 &&
              voltage.Number() == 480.0,
          "the pump inherits Voltage 480 from Equipment");

    // Facets: named, typed attributes of one slot.
    Check(pump->SetFacet("Flow", "Rated", 180.0, "GPM", 0), "the facet Rated is set");
    Check(pump->SetFacet("Flow", "Witnessed", 1, ZY_FACET_BOOL, 0), "the facet Witnessed is set");
    CzyFacet rated;
    Check(pump->GetFacet("Flow", "Rated", rated) && rated.IsNumber() && rated.Number() == 180.0,
          "Rated reads back as 180");
    int witnessed = 0;
    Check(pump->GetFacet("Flow", "Witnessed", witnessed) && witnessed == 1,
          "Witnessed reads back as true");

    // A value slot: one stored slot whose value is a dictionary of name/value pairs, read
    // and written whole (Commit writes it back).
    CzyGenericSlot spares(user, db.c_str(), "Pump P-101", "Spares", 1, 0);
    Check(spares.SetValue("Seal kit", "SK-12", 0) && spares.SetValue("Bearing", "6205-2RS", 0) &&
              spares.Commit(),
          "the spare parts are written");
    CzyGenericSlot again(user, db.c_str(), "Pump P-101", "Spares", 0, 0);
    char part[CzyValueObject::kValueBufferSize] = "";
    Check(again.GetValue("Bearing", part) && std::strcmp(part, "6205-2RS") == 0,
          "the bearing reads back from the stored dictionary");

    // The handle lists the objects, in the order they were made.
    CStrList names;
    Check(plant.GetObjects(names) && names.GetLength() == 2 &&
              std::strcmp(names.GetTextAt(1), "Pump P-101") == 0,
          "the database holds Equipment and Pump P-101");
  }  // objects first, then the handle, which closes the database
  zyBaseTerminate();

  if (failures == 0) std::printf("%s.obx: every check holds\n", db.c_str());
  return failures == 0 ? 0 : 1;
}
