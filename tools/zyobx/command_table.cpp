// The command table: one entry per command, in the order of the general help. A new command is
// a new entry here and its run function.
#include <string>

#include "tools/zyobx/command.h"
#include "tools/zyobx/commands.h"

namespace zyobx {

namespace {

std::vector<Command> BuildTable() {
  return {
      {"objects",
       "DB",
       "list the objects of a database, one per line",
       "Prints the object names in the order in which they were created.",
       {},
       RunObjects},
      {"slots",
       "DB OBJECT",
       "list the slots of an object",
       "Prints the object's own slot names, one per line, in the order in which they were\n"
       "created. A long value stands once, under its slot's name. The facets of a slot S\n"
       "are kept in a slot of their own, its facet holder \"__$$_SLOT_S_FACET__\", which is\n"
       "listed only with --holders (see 'zyobx facets --help').",
       {{"values", nullptr, false, "print each slot as NAME = VALUE, the value on one line"},
        {"holders", nullptr, false, "list the facet holders too"}},
       RunSlots},
      {"get",
       "DB OBJECT SLOT",
       "print the value of a slot",
       "Prints the slot's value as stored: a number with units is two lines, the number and\n"
       "the units; a list is one item per line. Long values are printed whole.",
       {{"inherit", nullptr, false,
         "look through the object's parents when it does not hold the slot itself;\n"
         "a note on standard error tells when the value was inherited"}},
       RunGet},
      {"set",
       "DB OBJECT SLOT [VALUE]",
       "write the value of a slot",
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
      {"facets",
       "DB OBJECT SLOT",
       "list the facets of a slot",
       "Prints each facet of the slot as NAME (TYPE) = VALUE, one per line, in the order in\n"
       "which they were first set: TYPE is text, number, list, bool, date or integer; a\n"
       "number shows its units, a list its items between \" | \", a date facet no value.\n"
       "Prints nothing for a slot without facets.",
       {},
       RunFacets},
      {"set-facet",
       "DB OBJECT SLOT FACET VALUE...",
       "write a facet of a slot",
       "Sets the facet FACET of the slot to VALUE, of the type given by --type (text when\n"
       "absent); an existing facet of that name is replaced. A slot that has no value is\n"
       "given the value \" \" (one blank), so that it exists beside its facets. The object\n"
       "must exist. A list takes each VALUE as one item (a VALUE with line feeds as one item\n"
       "per line); every other type takes one VALUE. FACET and VALUE must not hold \"#@!@#\"\n"
       "or \"#$!$#\", which separate the facets where they are stored.",
       {{"type", "TYPE", false,
         "text, number, list, bool (true/false, yes/no, on/off, 1/0),\n"
         "date or integer; a date facet holds no value and is\n"
         "refused by the library"},
        {"units", "UNITS", false, "with a number: its units (alone, it means --type number)"}},
       RunSetFacet},
      {"dict",
       "DB OBJECT SLOT",
       "list the name/value pairs of a dictionary slot",
       "Reads the slot as a dictionary (pairs stored as NAME#@!@#VALUE, joined by #$!$#)\n"
       "and prints each pair as NAME = VALUE, one per line, the value whole on one line. A\n"
       "facet holder (see 'zyobx slots --help') is such a slot, its values typed facet\n"
       "texts. A slot whose text holds no pair is printed as names without values, with a\n"
       "note on standard error.",
       {},
       RunDict},
      {"dump",
       "DB OBJECT",
       "print an object's slots with their values and facets",
       "Prints every slot of the object as NAME = VALUE, each facet of a slot below it as\n"
       "  FACET (TYPE) = VALUE, in the order of the object. Texts are escaped so that each\n"
       "stays on one line: \\\\ is a backslash, \\n a line feed, \\xHH the byte HH. 'zyobx\n"
       "load' reads the output back. Long values are printed whole; facet holders and the\n"
       "parts of long values are not listed as slots of their own.",
       {{"inherit", nullptr, false,
         "add the slots found in the object's parents, each marked with a line\n"
         "  (inherited)"}},
       RunDump},
      {"load",
       "DB OBJECT FILE",
       "replace an object's slots with those of a dump",
       "Reads FILE, as written by 'zyobx dump', and makes it the object's whole content:\n"
       "slots that FILE does not list are deleted, facets are replaced. Lines that begin\n"
       "with # and blank lines are skipped; an \"(inherited)\" mark is ignored and the value\n"
       "written as the object's own. All of it is written at once or not at all. The object\n"
       "must exist unless --create is given.",
       {{"create", nullptr, false, "create the object (and the database) when missing"}},
       RunLoad},
      {"parents",
       "DB OBJECT",
       "list the parents of an object, one per line",
       "Prints the parent names in the order in which lookups through parents visit them.",
       {},
       RunParents},
      {"template",
       "DB OBJECT",
       "print a template as its form reads",
       "Prints the template OBJECT of DB: its title, then each field in card order with its\n"
       "display name, card number and position, units, limits, default, flags, pick list\n"
       "(each pick as NAME = VALUE, its second-level list below it) and notes. Second-level\n"
       "lists are read from the template store of the system cache folder (EqTplIP, or\n"
       "EqTplMet with --metric), whatever database the template is in.",
       {{"inch-pound", nullptr, false, "read second-level lists from EqTplIP (the default)"},
        {"metric", nullptr, false, "read second-level lists from EqTplMet"}},
       RunTemplate},
      {"export",
       "DB FILE",
       "write every object of a database to a file",
       "Writes each object's name, parents and slots to FILE (a JSON document), replacing\n"
       "FILE when it exists.",
       {},
       RunExport},
      {"import",
       "DB FILE",
       "read objects from a file into a database",
       "Reads the objects of FILE (as written by export) into DB; an object of the same name\n"
       "is replaced. DB is created when it does not exist.",
       {},
       RunImport},
      {"copy",
       "DB TARGET",
       "copy a database, or one object of it",
       "Without --object: copies the whole database DB into the new database TARGET, which\n"
       "must not exist.\n"
       "With --object: copies that object with its slots into the existing database TARGET\n"
       "(which may be DB itself), under the name given by --as or its own name; an object of\n"
       "that name in TARGET is replaced.",
       {{"object", "OBJECT", false, "copy only this object"},
        {"as", "NAME", false, "with --object: the name of the copy"}},
       RunCopy},
      {"check",
       "DB",
       "check that a database can be read and its parents exist",
       "Opens the database read-only, reads every object's parents and slots, and reports\n"
       "parents that are missing and objects that are their own ancestors. Exits with 0 when\n"
       "nothing was found, 1 when problems were found or the file cannot be opened.",
       {},
       RunCheck},
      {"repair",
       "DB",
       "repair a damaged database file",
       "Checks the file's integrity and, when it is damaged, rebuilds it keeping every\n"
       "readable object. Needs the database not to be open for update elsewhere.",
       {},
       RunRepair},
      {"demo",
       "DIR",
       "build a sample database in DIR and print it",
       "Builds DIR/demo_plant.obx (replacing it when it exists): an equipment hierarchy\n"
       "whose children inherit slots from their parents, numbers with units, a long note,\n"
       "facets on a slot and a dictionary slot, then prints every object with its own and\n"
       "inherited values, the facets and the dictionary.",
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
