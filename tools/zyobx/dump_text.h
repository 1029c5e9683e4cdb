// The text that 'zyobx dump' writes and 'zyobx load' reads: an object's slots with their
// values and facets, one line each, so that a dump loads back to the same object.
//
//   NAME = VALUE                 a slot and its value
//     FACET (TYPE) = VALUE       a facet of the slot above; TYPE is text, number, list, bool,
//                                date, integer, or raw for a facet text without a type
//     (inherited)                the slot's value came from a parent (dump --inherit)
//
// Texts are escaped so that each stays on its line and reads back byte for byte: "\\" is a
// backslash, "\n" a line feed, "\xHH" the byte HH (other control bytes; in names also "=" and
// a leading "#"; a space that begins or ends a name or value). Blank lines and lines that begin
// with "#" are comments. A "\x00" is refused on reading: no stored text can hold a zero byte.
#ifndef ZYBASE_TOOLS_ZYOBX_DUMP_TEXT_H
#define ZYBASE_TOOLS_ZYOBX_DUMP_TEXT_H

#include <string>
#include <vector>

#include "zybase.h"

namespace zyobx {

// A value text escaped as a dump escapes values, so that it stays on one line and holds no tab.
std::string EscapeText(const std::string& text);

// One facet of a slot's facet text: its name, its type word as a dump writes it (text,
// number, ..., raw) and its value text.
struct DumpedFacet {
  std::string name;
  std::string type;
  std::string value;
};

// The facets of a slot's facet text (a dictionary text of facet name to typed facet text), in
// order.
std::vector<DumpedFacet> SplitFacets(const char* facets);

// The dump lines of one slot: its value, the facets of its facet text (a dictionary text of
// facet name to typed facet text), and the mark of a value found in a parent.
std::vector<std::string> DumpSlotLines(const char* name, const char* value, const char* facets,
                                       bool inherited);

// One slot as `zyobx dump --json` prints it: {"name": NAME, "value": TEXT, "inherited": BOOL,
// "facets": [...]}, the facets as `zyobx facets --json` gives them.
std::string DumpSlotJson(const char* name, const char* value, const char* facets, bool inherited);

// The slots of a dump text as parallel lists of names, values and facet texts. False on a line
// that is not of the dump form (or a slot given twice), with its number and the reason in error.
bool ReadDump(const std::string& text, CStrList& names, CStrList& values, CStrList& facets,
              std::string& error);

}  // namespace zyobx

#endif
