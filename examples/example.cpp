// A first look at the library: starts it, creates a database in a folder (the first argument,
// or ./zybase-example), writes a few slots through the object store, reads them back and
// prints them.
#include <cstdio>
#include <filesystem>
#include <string>

#include "zybase.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "zybase_example: %s (store status %d)\n", what, _zy_ld_55());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = argc > 1 ? argv[1] : "zybase-example";
  std::string db = folder + "/plant";

  if (!zyBaseInitialize("zybase example")) return Fail("cannot start the library");
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Fail("cannot make the folder");
  _zy_ld_26(db.c_str());  // start from a fresh database each run
  if (!_zy_ld_22(db.c_str())) return Fail("cannot create the database");

  _zy_ld_20(db.c_str(), "Pump", "");
  _zy_ld_13(db.c_str(), "Pump", "Price", "1250.5\nUSD");
  _zy_ld_13(db.c_str(), "Pump", "Display Name", "Centrifugal pump");
  _zy_ld_20(db.c_str(), "Pump P-101", "Pump");
  _zy_ld_13(db.c_str(), "Pump P-101", "Tag", "P-101");

  std::printf("database %s.obx\n", db.c_str());
  const char* slots[] = {"Tag", "Price", "Display Name"};
  for (const char* slot : slots) {
    char value[6144];
    if (_zy_ld_10(db.c_str(), "Pump P-101", slot, value, "inherit", sizeof value)) {
      std::printf("  Pump P-101 / %-12s = %s\n", slot, value);
    }
  }
  _zy_ld_34(db.c_str());
  zyBaseTerminate();
  return 0;
}
