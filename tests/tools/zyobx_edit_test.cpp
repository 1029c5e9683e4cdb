// zyobx end to end for the commands that make and unmake things and for the overviews: create,
// delete, rename, info and graph, as sessions of command lines with the exit code and output
// each must give.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/file_only.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Result;
using zyobxtest::Step;
using zyobxtest::ZyobxTest;

namespace {

// A long value: stored in two parts.
std::string LongNote() {
  // Each piece carries the length reached so far, "bearing check 0; " and then "bearing check 17;
  // ", so no two are alike, and parts that were lost or joined in the wrong order would show when
  // the note is read back.
  std::string note;
  while (note.size() < 7000) note += "bearing check " + std::to_string(note.size()) + "; ";
  return note;
}

}  // namespace

TEST_F(ZyobxTest, ADatabaseFileNeedsItsFolder) {
  ZYTEST_FILE_ONLY(Db("plant"), "a database file's folder");
  // Neither "no" nor "no/folder" exists. The message must name the whole folder, and create must
  // fail instead of making the folders itself.
  Result run = Zyobx({"create", Db("no/folder/x")});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("the folder '" + Db("no/folder") + "' does not exist"))
      << run.err;
}

TEST_F(ZyobxTest, CreateRenameDeleteAndInfoInOneSession) {
  std::string db = Db("plant");
  // Kept in a variable because the session reads the note back after the rename and compares it
  // whole, which shows that both stored parts moved along.
  std::string note = LongNote();
  // The steps share one database, so each relies on those before it. A step gives the arguments,
  // exit code, output and error text; a final true means that the output need only contain the
  // text. The first count of 6 slots is Voltage, then type, Flow and Note of Pump, then type and
  // Tag of P-101; the facet holder is counted apart. Without Flow and Note 4 remain. Exit code 1
  // stands for a clash or a failed check, 2 for wrong arguments and 3 for something not found.
  RunSteps({
      {{"create", db}, 0, "", ""},
      {{"create", db + ".obx"}, 1, "", "database '" + db + ".obx' exists already"},
      {{"objects", db}, 0, "", ""},
      {{"set", db, "Equipment", "Voltage", "480", "--units", "V", "--create"}, 0, "", ""},
      {{"set", db, "Pump", "Flow", "120", "--units", "gpm", "--create", "--parent", "Equipment"},
       0,
       "",
       ""},
      {{"set", db, "P-101", "Tag", "P-101", "--create", "--parent", "Pump", "--parent",
        "Equipment"},
       0,
       "",
       ""},
      {{"set-facet", db, "Pump", "Flow", "Rated", "180", "--units", "gpm"}, 0, "", ""},
      {{"set", db, "Pump", "Note", note}, 0, "", ""},
      {{"info", db},
       0,
       "objects:       3\n"
       "slots:         6 (long values among them: 1, stored in 2 parts)\n"
       "facet holders: 1\n",
       "",
       true},

      // A rename keeps the slots and facets, and the children follow it.
      {{"rename", db, "Pump", "Pump 2"}, 0, "", ""},
      {{"objects", db}, 0, "Equipment\nP-101\nPump 2\n", ""},
      {{"parents", db, "P-101"}, 0, "Pump 2\nEquipment\n", ""},
      {{"facets", db, "Pump 2", "Flow"}, 0, "Rated (number) = 180 gpm\n", ""},
      {{"get", db, "Pump 2", "Note"}, 0, note + "\n", ""},
      {{"get", db, "P-101", "Flow", "--inherit"}, 0, "120\ngpm\n", "inherited"},
      {{"rename", db, "Pump 2", "Equipment"}, 1, "", "an object 'Equipment' exists already"},
      {{"rename", db, "Ghost", "Spirit"}, 3, "", "no object 'Ghost'"},
      {{"rename", db, "P-101", "P-101"}, 2, "", "NEW is the object's own name"},
      {{"rename", db, "P-101", ""}, 2, "", "must not be empty"},

      // Deleting a slot takes its facets and the parts of a long value with it.
      {{"delete", db, "Pump 2", "Flow"}, 0, "", ""},
      {{"delete", db, "Pump 2", "Note"}, 0, "", ""},
      {{"slots", db, "Pump 2", "--holders"}, 0, "type\n", ""},
      {{"facets", db, "Pump 2", "Flow"}, 3, "", "no slot 'Flow'"},
      {{"delete", db, "Pump 2", "Flow"}, 3, "", "no slot 'Flow' in object 'Pump 2'"},
      {{"info", db},
       0,
       "slots:         4 (long values among them: 0, stored in 0 parts)\nfacet holders: 0\n",
       "",
       true},

      // Deleting an object leaves its children naming it, which check reports.
      {{"delete", db, "Pump 2"}, 0, "", ""},
      {{"delete", db, "Pump 2"}, 3, "", "no object 'Pump 2'"},
      {{"objects", db}, 0, "Equipment\nP-101\n", ""},
      {{"check", db}, 1, "names the parent 'Pump 2', which does not exist", "", true},
      {{"delete", Db("missing"), "X"}, 3, "", "no database"},
  });
}

TEST_F(ZyobxTest, InfoAsJsonGivesTheSameCounts) {
  std::string db = MakePlant();
  Result run = Zyobx({"info", db, "--json"});
  ASSERT_EQ(0, run.code) << run.err;
  zystore::JsonValue info;
  ASSERT_TRUE(zystore::ParseJson(run.out, info)) << run.out;
  // A member that is missing or not a number gives -1, so the checks for 0 below can't pass merely
  // because the member is absent.
  auto number = [&info](const char* name) {
    const zystore::JsonValue* value = info.Member(name);
    return value != nullptr && value->kind == zystore::JsonValue::kNumber ? value->number : -1;
  };
  EXPECT_EQ(3, number("objects"));
  EXPECT_EQ(7, number("slots"));  // two type slots with the five values
  EXPECT_EQ(0, number("long_values"));
  EXPECT_EQ(0, number("facet_holders"));
  // Only a database kept in a file has a file size to report, so the check is left out on a
  // server.
  if (!zytest::OnServer(db)) {
    EXPECT_GT(number("file_bytes"), 0);
  }
  EXPECT_EQ(1, number("format"));
  // The pointer is checked with ASSERT because the next line reads through it.
  ASSERT_NE(nullptr, info.Member("engine"));
  EXPECT_FALSE(info.Member("engine")->text.empty());
}

TEST_F(ZyobxTest, GraphMarksMissingParentsAndCycles) {
  std::string db = MakePlant();
  // The parent is never created, and the quotes in its name must come out escaped, or the graph
  // text would end the name early.
  Ok({"set", db, "Orphan", "x", "1", "--create", "--parent", "Ghost \"G\""});
  // B does not exist yet at this point. A parent is accepted without being there, which is what
  // makes a cycle possible: the next line closes it.
  Ok({"set", db, "A", "x", "1", "--create", "--parent", "B"});
  Ok({"set", db, "B", "x", "1", "--create", "--parent", "A"});
  // Existing objects come first in creation order, then one edge from each child to its parent,
  // then the missing parents. Both edges of the cycle are marked, and the one to the missing
  // object is not; there the dashed node gives the warning. With rankdir=BT the parents are drawn
  // above their children.
  EXPECT_EQ("digraph \"" + db +
                "\" {\n"
                "  rankdir=BT;\n"
                "  node [shape=box];\n"
                "  \"Equipment\";\n"
                "  \"Pump\";\n"
                "  \"P-101\";\n"
                "  \"Orphan\";\n"
                "  \"A\";\n"
                "  \"B\";\n"
                "  \"Pump\" -> \"Equipment\";\n"
                "  \"P-101\" -> \"Pump\";\n"
                "  \"Orphan\" -> \"Ghost \\\"G\\\"\";\n"
                "  \"A\" -> \"B\" [color=red, style=bold, label=\"cycle\"];\n"
                "  \"B\" -> \"A\" [color=red, style=bold, label=\"cycle\"];\n"
                "  \"Ghost \\\"G\\\"\" [style=dashed, color=red, label=\"Ghost "
                "\\\"G\\\"\\n(missing)\"];\n"
                "}\n",
            Ok({"graph", db}));
}

TEST_F(ZyobxTest, GraphOfOneObjectDrawsItsAncestryOnly) {
  std::string db = MakePlant();
  // Other shares the parent Equipment with Pump but is no ancestor of Skid, so it must not be
  // drawn.
  Ok({"set", db, "Other", "x", "1", "--create", "--parent", "Equipment"});
  Ok({"set", db, "C", "x", "1", "--create", "--parent", "D"});
  Ok({"set", db, "D", "x", "1", "--create", "--parent", "C"});
  // The three parents cover the three cases in one graph: Pump exists, Ghost is missing, and C is
  // part of a cycle that Skid itself is not in.
  Ok({"set", db, "Skid", "x", "1", "--create", "--parent", "Pump", "--parent", "Ghost", "--parent",
      "C"});
  // The nodes come level by level: Skid, its parents Pump and C, then their parents Equipment and
  // D. Ghost has no object and so appears only at the end, as missing. C and D name each other, so
  // the walk has to remember what it has visited; each is drawn once, and only their two edges are
  // marked.
  EXPECT_EQ("digraph \"" + db +
                "\" {\n"
                "  rankdir=BT;\n"
                "  node [shape=box];\n"
                "  \"Skid\";\n"
                "  \"Pump\";\n"
                "  \"C\";\n"
                "  \"Equipment\";\n"
                "  \"D\";\n"
                "  \"Skid\" -> \"Pump\";\n"
                "  \"Skid\" -> \"Ghost\";\n"
                "  \"Skid\" -> \"C\";\n"
                "  \"Pump\" -> \"Equipment\";\n"
                "  \"C\" -> \"D\" [color=red, style=bold, label=\"cycle\"];\n"
                "  \"D\" -> \"C\" [color=red, style=bold, label=\"cycle\"];\n"
                "  \"Ghost\" [style=dashed, color=red, label=\"Ghost\\n(missing)\"];\n"
                "}\n",
            Ok({"graph", db, "Skid"}));
  // Equipment has no parents, so its graph is a single node; the objects below it are not
  // followed.
  EXPECT_EQ("digraph \"" + db + "\" {\n  rankdir=BT;\n  node [shape=box];\n  \"Equipment\";\n}\n",
            Ok({"graph", db, "Equipment"}));
  Refused({"graph", db, "Nothing"}, 3, "no object 'Nothing'");
}
