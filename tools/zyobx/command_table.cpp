// The command table: one entry per command, in the order of the general help. A new command is
// a new entry here and its run function.
#include <string>

#include "tools/zyobx/command.h"
#include "tools/zyobx/commands.h"

namespace zyobx {

namespace {

// The options that several commands share.
const OptionSpec kJson = {"json", nullptr, false,
                          "print the result as one JSON document (forms: see the README)"};
// Taken by the commands that change a database (set, set-facet, load, delete, rename, import,
// copy) and by repair. The check command spells out a "wait" of its own, since it waits to read
// and its help says so. The non-null "SECONDS" is what makes this an option with a value; kJson
// has null there and is a plain flag. Both constants hold only literals, so they are initialized
// before any code runs, and each table entry that lists one gets its own copy of the struct.
const OptionSpec kWait = {"wait", "SECONDS", false,
                          "while another process holds DB open for update, try again\n"
                          "until SECONDS have passed (default: $ZYBASE_WAIT, else give\n"
                          "up at once; --wait 0 gives up at once)"};

// Builds the whole table by value; Commands() calls it once and keeps the result. The entries are
// copied out of the braced list into the vector, each with its own options vector, so calling this
// for every lookup would repeat all that work. The texts themselves are not copied: Command and
// OptionSpec hold bare pointers, which stay valid because they point at string literals. A text
// put together at run time would need storage that lives as long as the table.
std::vector<Command> BuildTable() {
  // Fields are matched by position: name, arguments, summary, details, options, run. The arguments
  // text is more than help, because the parser counts from it: "DB OBJECT SLOT [VALUE]" means
  // three required words and one optional. Run functions rely on that and read Arg(1) or Arg(2)
  // without a range check. Option names must equal the strings the run functions ask for, since
  // Has() on a misspelt name just returns false. The same name may differ between commands:
  // "object" is a pattern in find but one exact object in diff. Only "parent" of set is
  // repeatable.
  return {
      {"objects",
       "DB",
       "list the objects of a database, one per line",
       "Prints the object names in the order in which they were created.\n"
       "--json: [\"NAME\", ...]",
       {kJson},
       RunObjects},
      {"slots",
       "DB OBJECT",
       "list the slots of an object",
       "Prints the object's own slot names, one per line, in the order in which they were\n"
       "created. A long value stands once, under its slot's name. The facets of a slot S\n"
       "are kept in a slot of their own, its facet holder \"__$$_SLOT_S_FACET__\", which is\n"
       "listed only with --holders (see 'zyobx facets --help').\n"
       "--json: [\"NAME\", ...]; with --values [{\"name\": NAME, \"value\": TEXT}, ...], each\n"
       "value whole.",
       {{"values", nullptr, false, "print each slot as NAME = VALUE, the value on one line"},
        {"holders", nullptr, false, "list the facet holders too"},
        kJson},
       RunSlots},
      {"get",
       "DB OBJECT SLOT",
       "print the value of a slot",
       "Prints the slot's value as stored: a number with units is two lines, the number and\n"
       "the units; a list is one item per line. Long values are printed whole.\n"
       "--json: {\"name\": SLOT, \"value\": TEXT, \"inherited\": true or false}; with\n"
       "--units {\"name\": SLOT, \"value\": NUMBER, \"units\": UNITS, \"inherited\": ...}",
       {{"inherit", nullptr, false,
         "look through the object's parents when it does not hold the slot itself;\n"
         "a note on standard error tells when the value was inherited"},
        {"units", "UNITS", false,
         "convert the slot's number with units into UNITS (of the same\n"
         "dimension) through the units library and print it in them"},
        kJson},
       RunGet},
      {"find",
       "DB",
       "find the slots whose name and value match, across the objects",
       "Prints each slot that matches as OBJECT<TAB>SLOT<TAB>VALUE, one per line, objects\n"
       "in their order and each one's slots in theirs: the object's own slots (with\n"
       "--inherit, the value that 'get --inherit' finds). The three texts are escaped as\n"
       "'zyobx dump' escapes values (\\\\ a backslash, \\n a line feed, \\xHH a tab or other\n"
       "control byte). Long values are searched whole; facet holders and the parts of long\n"
       "values are never shown. Without options, every slot matches. Exits with 0 when a slot\n"
       "matched, 3 when none did.\n"
       "--json: [{\"object\": OBJECT, \"slot\": SLOT, \"value\": TEXT}, ...]",
       {{"slot", "NAME", false, "only the slots named NAME"},
        {"value", "TEXT", false, "only the values that contain TEXT"},
        {"object", "GLOB", false,
         "only the objects whose names match the shell pattern GLOB\n"
         "(* any text, ? one character, [...] one of these)"},
        {"ignore-case", nullptr, false, "compare TEXT without regard to the case of A to Z"},
        {"inherit", nullptr, false,
         "with --slot: the value found through the object's parents\n"
         "when it does not hold the slot itself"},
        kJson},
       RunFind},
      {"set",
       "DB OBJECT SLOT [VALUE]",
       "write the value of a slot",
       "Replaces the slot's value with VALUE, or with the contents of the file given by\n"
       "--file (the slot is made when it is missing). A value longer than 6000 bytes is\n"
       "stored in parts and read back whole; a slot holds at most 156000 bytes. An empty\n"
       "VALUE leaves the slot in place without a value: it is listed, but get finds\n"
       "nothing (use 'zyobx delete' to remove a slot). The object must exist unless\n"
       "--create is given. Give '--' before a VALUE that begins with '--'.",
       {{"units", "UNITS", false,
         "store VALUE, which must be a number, with these units, which\n"
         "the units library must know"},
        {"any-units", nullptr, false, "with --units: store units the units library does not know"},
        {"file", "FILE", false, "take the value from FILE ('-': standard input), byte for byte"},
        {"create", nullptr, false, "create the object when it is missing"},
        {"parent", "NAME", true,
         "with --create: a parent of the object (replaces the parents of an\n"
         "existing object)"},
        kWait},
       RunSet},
      {"facets",
       "DB OBJECT SLOT",
       "list the facets of a slot",
       "Prints each facet of the slot as NAME (TYPE) = VALUE, one per line, in the order in\n"
       "which they were first set: TYPE is text, number, list, bool or integer; a number\n"
       "shows its units, a list its items between \" | \". Prints nothing for a slot without\n"
       "facets.\n"
       "--json: [{\"name\": NAME, \"type\": TYPE, \"value\": VALUE}, ...], VALUE a JSON text,\n"
       "number, list of texts or true/false as the type says; a number has \"units\" too\n"
       "(null without).",
       {kJson},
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
         "text, number, list, bool (true/false, yes/no, on/off, 1/0)\nor integer"},
        {"units", "UNITS", false, "with a number: its units (alone, it means --type number)"},
        kWait},
       RunSetFacet},
      {"dict",
       "DB OBJECT SLOT",
       "list the name/value pairs of a dictionary slot",
       "Reads the slot as a dictionary (pairs stored as NAME#@!@#VALUE, joined by #$!$#)\n"
       "and prints each pair as NAME = VALUE, one per line, the value whole on one line. A\n"
       "facet holder (see 'zyobx slots --help') is such a slot, its values typed facet\n"
       "texts. A slot whose text holds no pair is printed as names without values, with a\n"
       "note on standard error.\n"
       "--json: [{\"name\": NAME, \"value\": TEXT}, ...], in dictionary order.",
       {kJson},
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
         "add the slots of every object that 'get --inherit' searches, in its\n"
         "order (the parents depth first, each once); a value is the first one\n"
         "found, long values too, and one from a parent is marked  (inherited)"},
        kJson},
       RunDump},
      {"load",
       "DB OBJECT FILE",
       "replace an object's slots with those of a dump",
       "Reads FILE, as written by 'zyobx dump', and makes it the object's whole content:\n"
       "slots that FILE does not list are deleted, facets are replaced. Lines that begin\n"
       "with # and blank lines are skipped; an \"(inherited)\" mark is ignored and the value\n"
       "written as the object's own. A text with a zero byte (\\x00) is refused, since the\n"
       "store would keep it only up to there. All of it is written at once or not at all. The\n"
       "object must exist unless --create is given. FILE '-' is standard input.",
       {{"create", nullptr, false, "create the object (and the database) when missing"}, kWait},
       RunLoad},
      {"parents",
       "DB OBJECT",
       "list the parents of an object, one per line",
       "Prints the parent names in the order in which lookups through parents visit them.\n"
       "--json: [\"NAME\", ...]",
       {kJson},
       RunParents},
      {"template",
       "DB OBJECT",
       "print a template as its form reads",
       "Prints the template OBJECT of DB: its title, then each field in card order with its\n"
       "display name, card number and position, units, limits, default, flags, pick list\n"
       "(each pick as NAME = VALUE, its second-level list below it) and notes. An object\n"
       "none of whose slots holds the attributes of a form field is no template (exit 3).\n"
       "Second-level lists are read from the template store EqTplIP (or EqTplMet with\n"
       "--metric) in the system cache folder, whatever database the template is in: the\n"
       "folder $ZY_SYSTEM_CACHE_DIR, else $XDG_CACHE_HOME/zybase, else ~/.cache/zybase.",
       {{"inch-pound", nullptr, false, "read second-level lists from EqTplIP (the default)"},
        {"metric", nullptr, false, "read second-level lists from EqTplMet"}},
       RunTemplate},
      {"graph",
       "DB [OBJECT]",
       "write the parent graph in Graphviz DOT",
       "Writes a directed graph: each object a node, an edge from each object to each of its\n"
       "parents. With OBJECT, only that object's ancestry: the object, its parents, theirs,\n"
       "and so on. A parent that does not exist is a dashed red node marked \"missing\"; the\n"
       "edges of a cycle (an object that is its own ancestor) are red and bold.\n"
       "Render it with: zyobx graph DB | dot -Tsvg > parents.svg",
       {},
       RunGraph},
      {"info",
       "DB",
       "tell what a database holds and how large its files are",
       "Prints the numbers of objects, of slots (each long value counted once, with the parts\n"
       "it is stored in), of facet holders, the sizes in bytes of the file and of its log\n"
       "(\"-wal\"), and the versions of the storage engine and of the file's format.\n"
       "--json: one object with the same fields.",
       {kJson},
       RunInfo},
      {"diff",
       "DB1 DB2",
       "compare two databases, object by object and slot by slot",
       "Prints each difference on a line of its own, fields separated by tabs and escaped as\n"
       "'zyobx dump' escapes values:\n"
       "  CHANGE OBJECT                       an object only in DB2 (added) or DB1 (removed)\n"
       "  CHANGE OBJECT SLOT OLD NEW          a slot added, removed or changed\n"
       "  CHANGE OBJECT SLOT FACET OLD NEW    a facet of the slot added, removed or changed\n"
       "CHANGE is added, removed or changed; OLD is empty for added, NEW for removed. Values\n"
       "are compared whole; a facet's OLD and NEW are its (TYPE) and value, as dump writes\n"
       "them; parents are the slot \"type\". The order is stable: DB1's objects in their\n"
       "order, then those only in DB2 in theirs; within an object, DB1's slots in their order,\n"
       "then those only in DB2, each slot's facets after it. Exits with 0 when the databases\n"
       "hold the same, 4 when they differ.\n"
       "--json: [{\"change\": CHANGE, \"object\": OBJECT, \"slot\": SLOT, \"facet\": FACET,\n"
       "\"old\": TEXT, \"new\": TEXT}, ...], null where a line has no such field.",
       {{"object", "OBJECT", false, "compare only this object"}, kJson},
       RunDiff},
      {"create",
       "DB",
       "create an empty database",
       "Creates DB.obx, which must not exist yet.",
       {},
       RunCreate},
      {"delete",
       "DB OBJECT [SLOT]",
       "delete an object, or one slot of it",
       "Without SLOT: deletes the object with all its slots. Objects that name it as a\n"
       "parent keep the name (see 'zyobx check'). With SLOT: deletes the slot, a long\n"
       "value with all its parts, and the slot's facets.",
       {kWait},
       RunDelete},
      {"rename",
       "DB OBJECT NEW",
       "rename an object",
       "Gives the object the name NEW, which must not be taken, keeping its slots; objects\n"
       "that name it as a parent name NEW instead. All of it is one change: it happens\n"
       "whole or not at all. The renamed object moves to the end of the object order.",
       {kWait},
       RunRename},
      {"export",
       "DB FILE",
       "write every object of a database to a file",
       "Writes each object's name, parents and slots to FILE as a JSON document (see the\n"
       "README). A regular file is replaced whole, never left half written, and keeps its\n"
       "mode; anything else (a FIFO, a terminal) is written to as a stream; '-' is standard\n"
       "output.",
       {},
       RunExport},
      {"import",
       "DB FILE",
       "read objects from a file into a database",
       "Reads the objects of FILE (a document as export writes it; '-': standard input)\n"
       "into DB in one change; an object of the same name is replaced. DB is created when\n"
       "it does not exist. A document that cannot be read is told by line and column and\n"
       "changes nothing: a database made for it is removed again.",
       {kWait},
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
        {"as", "NAME", false, "with --object: the name of the copy"},
        kWait},
       RunCopy},
      {"check",
       "DB",
       "check that a database can be read and its parents exist",
       "Opens the database read-only, has the store check the whole database, reads every\n"
       "object's parents and slots, and reports damage, parents that are missing and objects\n"
       "that are their own ancestors, after a line for each check it ran (or could not run).\n"
       "A file is checked by its storage engine; on a server, which keeps its own integrity,\n"
       "the store checks that every slot's object exists, that the parts of each long value\n"
       "are complete, that facets are stored in their form, that the server's catalog entry\n"
       "matches the database, and runs the server's amcheck where it is installed. Exits with\n"
       "0 when nothing was found, 1 when problems were found or the database cannot be opened.\n"
       "--json: {\"database\": DB, \"integrity\": true or false, \"objects\": COUNT,\n"
       "\"checks\": [{\"check\": NAME, \"ran\": BOOL, \"count\": COUNT, \"text\": TEXT}, ...],\n"
       "\"problems\": [{\"problem\": KIND, \"object\": NAME, \"parent\": NAME, \"slot\": NAME,\n"
       "\"text\": TEXT}, ...]}, KIND one of \"damaged\", \"unlisted\", \"unreadable parents\",\n"
       "\"missing parent\", \"unreadable slots\", \"own ancestor\"; count, object, parent and\n"
       "slot null where none.",
       {{"wait", "SECONDS", false,
         "while another process keeps DB from being read, try again\n"
         "until SECONDS have passed (default: $ZYBASE_WAIT, else give\n"
         "up at once; --wait 0 gives up at once)"},
        kJson},
       RunCheck},
      {"repair",
       "DB",
       "repair a damaged database file",
       "Checks the file's integrity and, when it is damaged, keeps the file as it is beside\n"
       "it (DB.obx-backup, numbered when that is taken) and rebuilds it keeping every object\n"
       "and slot that can still be read; a value that can be read only cut short is left\n"
       "out. Prints the objects and slots kept, then each object and slot lost or damaged\n"
       "(left out; the backup keeps their bytes), and the backup's name. Exits with 0 when\n"
       "the file was sound or nothing was lost, 4 when something was. A file that is not an\n"
       "object database is left alone. Needs the database not to be open for update\n"
       "elsewhere.\n"
       "--json: {\"database\": DB, \"sound\": BOOL, \"rebuilt\": BOOL, \"kept\": {\"objects\":\n"
       "COUNT, \"slots\": COUNT} (null when sound), \"lost_objects\": [NAME, ...],\n"
       "\"lost_slots\": [{\"object\": NAME, \"slot\": NAME}, ...], \"damaged_slots\": [...],\n"
       "\"objects_damaged\": COUNT, \"unread_parts\": BOOL, \"backup\": FILE (null when sound)}",
       {kWait, kJson},
       RunRepair},
      {"demo",
       "DIR",
       "build a sample database in DIR and print it",
       "Builds DIR/demo_plant.obx (replacing it when it exists): an equipment hierarchy\n"
       "whose children inherit slots from their parents, numbers with units, a long note,\n"
       "facets on a slot and a dictionary slot, then prints every object with its own and\n"
       "inherited values, the facets and the dictionary. Beside the database the store\n"
       "keeps its side files while it is open (see the README).",
       {},
       RunDemo},
  };
}

}  // namespace

// Gives access to the one table of the process, building it on the first call. The vector is const
// and never grows afterwards, so the address of an entry stays the same until the program ends.
// FindCommand hands out such addresses, and Invocation::command is a bare pointer of the same type
// that owns nothing, so callers may keep one without copying the entry or freeing it.
const std::vector<Command>& Commands() {
  // A static local is initialized when control first reaches this line, and later calls skip it.
  // That makes the table usable even from the initializer of a global in another source file,
  // where a namespace-scope vector might not have been constructed yet. The language also
  // guarantees that two threads arriving together build it only once. Without "static", the
  // function would return a reference to a vector destroyed on return.
  static const std::vector<Command> table = BuildTable();
  // Returned by reference so that every caller sees the same entries. A caller that stores the
  // result in a plain vector gets a copy, and pointers into that copy die with it, unlike those
  // into the table itself. Iterating gives the order of the braces in BuildTable, so moving an
  // entry there changes the order that callers see here.
  return table;
}

// Looks a command up by its exact name, with case counting and no abbreviations: "get" is found,
// while "Get" and "ge" are not. The caller must test for null before using the result. Words such
// as "help" or "--version" have no entry and give null too, so they have to be recognized apart
// from this lookup. The pointer refers to the shared table and must not be deleted.
const Command* FindCommand(const std::string& name) {
  // The loop variable has to be a reference. With a plain "Command command" each round would work
  // on a copy, and the address returned below would point at an object that is gone once the loop
  // is left. A walk from the front is enough for a table of two dozen entries, and it needs no
  // second index to be kept in step with BuildTable.
  for (const Command& command : Commands()) {
    // One side is a std::string, so this compares the characters and not the pointers, and it
    // compares them to the end. Looking for "set" fails on objects, slots, get and find, then
    // matches the fifth entry; "set-facet" passes over that entry and matches the seventh. If two
    // entries had the same name, the first would win and the second could never be reached. Each
    // entry needs a non-null name, because comparing a string with a null pointer is undefined.
    if (name == command.name) return &command;
  }
  // Reached when no entry matched, which includes an empty name, since no entry has one. Nothing
  // is printed here: null is the whole answer, and wording the error and choosing the exit code
  // are left to the caller.
  return nullptr;
}

}  // namespace zyobx
