// The command table: one entry per command, in the order of the general help. A new command is
// a new entry here and its run function.
#include <string>

#include "command.h"
#include "commands.h"

namespace zyobx {

namespace {

std::vector<Command> BuildTable() {
  return {
      {"objects", "DB", "list the objects of a database, one per line",
       "Prints the object names in the order in which they were created.",
       {},
       RunObjects},
      {"slots", "DB OBJECT", "list the slots of an object",
       "Prints the object's own slot names, one per line, in the order in which they were\n"
       "created. A long value stands once, under its slot's name.",
       {{"values", nullptr, false, "print each slot as NAME = VALUE, the value on one line"}},
       RunSlots},
      {"get", "DB OBJECT SLOT", "print the value of a slot",
       "Prints the slot's value as stored: a number with units is two lines, the number and\n"
       "the units; a list is one item per line. Long values are printed whole.",
       {{"inherit", nullptr, false,
         "look through the object's parents when it does not hold the slot itself;\n"
         "a note on standard error tells when the value was inherited"}},
       RunGet},
      {"set", "DB OBJECT SLOT [VALUE]", "write the value of a slot",
       "Replaces the slot's value with VALUE, or with the contents of the file given by\n"
       "--file (the slot is made when it is missing). A value longer than 6000 characters is\n"
       "stored in parts and read back whole; a slot holds at most 156000 characters. The\n"
       "object must exist unless --create is given.",
       {{"units", "UNITS", false, "store VALUE, which must be a number, with these units"},
        {"file", "FILE", false, "take the value from FILE, exactly as it stands"},
        {"create", nullptr, false, "create the object when it is missing"},
        {"parent", "NAME", true,
         "with --create: a parent of the object (replaces the parents of an\n"
         "existing object)"}},
       RunSet},
      {"parents", "DB OBJECT", "list the parents of an object, one per line",
       "Prints the parent names in the order in which lookups through parents visit them.",
       {},
       RunParents},
      {"export", "DB FILE", "write every object of a database to a file",
       "Writes each object's name, parents and slots to FILE (a JSON document), replacing\n"
       "FILE when it exists.",
       {},
       RunExport},
      {"import", "DB FILE", "read objects from a file into a database",
       "Reads the objects of FILE (as written by export) into DB; an object of the same name\n"
       "is replaced. DB is created when it does not exist.",
       {},
       RunImport},
      {"copy", "DB TARGET", "copy a database, or one object of it",
       "Without --object: copies the whole database DB into the new database TARGET, which\n"
       "must not exist.\n"
       "With --object: copies that object with its slots into the existing database TARGET\n"
       "(which may be DB itself), under the name given by --as or its own name; an object of\n"
       "that name in TARGET is replaced.",
       {{"object", "OBJECT", false, "copy only this object"},
        {"as", "NAME", false, "with --object: the name of the copy"}},
       RunCopy},
      {"check", "DB", "check that a database can be read and its parents exist",
       "Opens the database read-only, reads every object's parents and slots, and reports\n"
       "parents that are missing and objects that are their own ancestors. Exits with 0 when\n"
       "nothing was found, 1 when problems were found or the file cannot be opened.",
       {},
       RunCheck},
      {"repair", "DB", "repair a damaged database file",
       "Checks the file's integrity and, when it is damaged, rebuilds it keeping every\n"
       "readable object. Needs the database not to be open for update elsewhere.",
       {},
       RunRepair},
      {"demo", "DIR", "build a sample database in DIR and print it",
       "Builds DIR/demo_plant.obx (replacing it when it exists): an equipment hierarchy\n"
       "whose children inherit slots from their parents, numbers with units and a long note,\n"
       "then prints every object with its own and inherited values.",
       {},
       RunDemo},
  };
}

}  // namespace

const std::vector<Command>& Commands() {
  static const std::vector<Command> table = BuildTable();
  return table;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands()) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

}  // namespace zyobx
