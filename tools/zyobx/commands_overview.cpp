// The whole database at a glance: info counts what it holds and measures its files; graph
// writes its parent graph in Graphviz DOT. Both open the database read-only.
//
// info reads the store's own slot listing of each object, in which a long value stands as its
// parts ("_#SPLIT__" + slot + "__#" + index + "_", counting from 1) and a slot's facets as its
// facet holder ("__$$_SLOT_" + slot + "_FACET__").
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/output.h"
#include "tools/zyobx/parents.h"

namespace zyobx {

namespace {

const char kPartMarker[] = "_#SPLIT__";
const char kFirstPartEnd[] = "__#1_";
const char kHolderStart[] = "__$$_SLOT_";
const char kHolderEnd[] = "_FACET__";

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Census {
  long objects = 0;
  long slots = 0;  // a long value counts once
  long longValues = 0;
  long parts = 0;  // the stored parts of the long values
  long holders = 0;
};

// Counts the stored slots of one object into census; false when they cannot be listed.
bool CountSlots(const char* db, const char* object, Census& census) {
  CStrList* names = lo_load_list2(db, object);
  if (names == nullptr) return false;
  for (const std::string& name : Items(*names)) {
    if (StartsWith(name, kPartMarker)) {
      ++census.parts;
      if (EndsWith(name, kFirstPartEnd)) {
        ++census.longValues;
        ++census.slots;
      }
    } else if (name.size() >= sizeof kHolderStart + sizeof kHolderEnd - 2 &&
               StartsWith(name, kHolderStart) && EndsWith(name, kHolderEnd)) {
      ++census.holders;
    } else {
      ++census.slots;
    }
  }
  list2_delete(names);
  return true;
}

// The size of a file in bytes; -1 when there is none.
long long FileSize(const std::string& file) {
  struct stat info;
  return stat(file.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// A name as a DOT identifier: in quotes, with quotes, backslashes and line feeds escaped.
std::string DotId(const std::string& name) {
  std::string id = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') id += '\\';
    id += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return id + "\"";
}

}  // namespace

int RunInfo(const Invocation& invocation) {
  int code = kExitOk;
  CStrList names;
  auto db = OpenObjectNames(invocation, names, code);
  if (db == nullptr) return code;
  Census census;
  census.objects = names.GetLength();
  for (const std::string& object : Items(names)) {
    if (!CountSlots(db->DB(), object.c_str(), census)) {
      return Report(invocation, kExitFailed, "cannot list the slots of '%s'", object.c_str());
    }
  }
  const std::string& given = invocation.Arg(0);
  const bool onServer = OnServer(given);
  const std::string file = onServer ? PlaceOf(given) : DatabaseName(given) + ".obx";
  long long fileSize = onServer ? -1 : FileSize(file);
  long long logSize = onServer ? -1 : FileSize(file + "-wal");
  const char* engineName = zy_store_engine(db->DB());
  const char* engine = zy_store_engine_version_of(db->DB());
  int format = zy_store_format_version(db->DB());
  if (invocation.Has("json")) {
    const std::string bytes = onServer ? "null" : std::to_string(fileSize);
    const std::string log = onServer ? "null" : std::to_string(logSize < 0 ? 0 : logSize);
    std::printf(
        "{\"file\": %s, \"objects\": %ld, \"slots\": %ld, \"long_values\": %ld, \"long_value_"
        "parts\": %ld, \"facet_holders\": %ld, \"file_bytes\": %s, \"log_bytes\": %s, "
        "\"engine\": %s, \"engine_name\": %s, \"format\": %d}\n",
        JsonText(file).c_str(), census.objects, census.slots, census.longValues, census.parts,
        census.holders, bytes.c_str(), log.c_str(), JsonText(engine).c_str(),
        JsonText(engineName).c_str(), format);
    return kExitOk;
  }
  std::printf("%s%s\n", onServer ? "database:      " : "file:          ", file.c_str());
  std::printf("objects:       %ld\n", census.objects);
  std::printf("slots:         %ld (long values among them: %ld, stored in %ld parts)\n",
              census.slots, census.longValues, census.parts);
  std::printf("facet holders: %ld\n", census.holders);
  if (!onServer) {
    std::printf("file size:     %lld bytes\n", fileSize);
    if (logSize < 0) {
      std::printf("log (-wal):    none\n");
    } else {
      std::printf("log (-wal):    %lld bytes\n", logSize);
    }
  }
  std::printf("engine:        %s %s\n", engineName, engine);
  std::printf("format:        version %d\n", format);
  return kExitOk;
}

namespace {

// The objects of a graph with the parents each names; parents that are no object of the
// database stand in missing.
struct Graph {
  std::vector<std::string> objects;
  ParentMap parents;
  std::set<std::string> missing;
};

// Every object of the database. False after the failure was reported, with the exit code.
bool WholeGraph(const Invocation& invocation, CzyODB& db, const CStrList& names, Graph& graph,
                int& code) {
  graph.objects = Items(names);
  std::vector<std::string> unreadable;
  graph.parents = ReadParents(db, graph.objects, unreadable);
  if (!unreadable.empty()) {
    code = Report(invocation, kExitFailed, "cannot read the parents of '%s'",
                  unreadable.front().c_str());
    return false;
  }
  std::set<std::string> known(graph.objects.begin(), graph.objects.end());
  for (const auto& entry : graph.parents) {
    for (const std::string& parent : entry.second) {
      if (known.count(parent) == 0) graph.missing.insert(parent);
    }
  }
  return true;
}

// The object and its ancestors (its parents, theirs, and so on), each read once, in the order
// first reached. False after the failure was reported, with the exit code.
bool Ancestry(const Invocation& invocation, CzyODB& db, const std::string& object, Graph& graph,
              int& code) {
  if (!db.ObjectExists(object.c_str())) {
    code = Report(invocation, kExitNotFound, "no object '%s' in database '%s'", object.c_str(),
                  db.DB());
    return false;
  }
  std::set<std::string> reached = {object};
  graph.objects.push_back(object);
  for (std::size_t next = 0; next < graph.objects.size(); ++next) {
    const std::string name = graph.objects[next];
    std::vector<std::string> unreadable;
    ParentMap one = ReadParents(db, {name}, unreadable);
    if (!unreadable.empty()) {
      code = Report(invocation, kExitFailed, "cannot read the parents of '%s'", name.c_str());
      return false;
    }
    for (const std::string& parent : one[name]) {
      if (!reached.insert(parent).second) continue;
      if (db.ObjectExists(parent.c_str())) {
        graph.objects.push_back(parent);
      } else {
        graph.missing.insert(parent);
      }
    }
    graph.parents[name] = std::move(one[name]);
  }
  return true;
}

// The graph in DOT: each object a box, an edge to each parent, red on a cycle; missing parents
// dashed and red.
std::string Dot(const std::string& name, const Graph& graph) {
  const ParentCycles cycles(graph.parents);
  std::string dot = "digraph " + DotId(name) + " {\n  rankdir=BT;\n  node [shape=box];\n";
  for (const std::string& object : graph.objects) dot += "  " + DotId(object) + ";\n";
  for (const std::string& object : graph.objects) {
    for (const std::string& parent : graph.parents.at(object)) {
      bool cycle = cycles.OnCycle(object, parent);
      dot += "  " + DotId(object) + " -> " + DotId(parent) +
             (cycle ? " [color=red, style=bold, label=\"cycle\"]" : "") + ";\n";
    }
  }
  for (const std::string& parent : graph.missing) {
    dot += "  " + DotId(parent) +
           " [style=dashed, color=red, label=" + DotId(parent + "\n(missing)") + "];\n";
  }
  return dot + "}\n";
}

}  // namespace

int RunGraph(const Invocation& invocation) {
  int code = kExitOk;
  CStrList names;
  Graph graph;
  std::unique_ptr<CzyODB> db;
  if (invocation.HasArg(1)) {
    db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
    if (db == nullptr || !Ancestry(invocation, *db, invocation.Arg(1), graph, code)) return code;
  } else {
    db = OpenObjectNames(invocation, names, code);
    if (db == nullptr || !WholeGraph(invocation, *db, names, graph, code)) return code;
  }
  std::printf("%s", Dot(DatabaseName(invocation.Arg(0)), graph).c_str());
  return kExitOk;
}

}  // namespace zyobx
