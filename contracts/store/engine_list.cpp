/*
** The engines of this build, and which one serves a database name: the one place that names
** them. A name that the server mapping (ZYBASE_SERVERS, server/mapping.h) sends to a server is
** a database of that server; every other name is a database file.
**
** The mapping is read once, before the first store call. A mapping that cannot be read or holds
** a bad line stops the store: one message names the file and the line, the start answers 0,
** and every store call fails; no name ever falls back to a file then.
*/
#include <cstdlib>
#include <mutex>
#include <string>

#include "contracts/platform/zy_utility.h"
#include "contracts/store/engine.h"
#include "contracts/store/server/engine.h"
#include "contracts/store/server/mapping.h"
#include "contracts/store/sqlite/engine.h"

namespace zystore {

namespace {

struct Engines {
  server::Mapping mapping;
  bool usable = true;
};

Engines& Loaded() {
  static Engines* engines = [] {
    auto* made = new Engines;
    const char* file = std::getenv("ZYBASE_SERVERS");
    std::string error;
    if (file != nullptr && file[0] != '\0' && !made->mapping.Load(file, error)) {
      m_printf("zybase: %s", error.c_str());
      made->usable = false;
    }
    return made;
  }();
  return *engines;
}

// The rest of the name after the prefix of the line that maps it; empty when none does.
std::string NameOnServer(const char* db, const server::MappingLine** line) {
  std::string rest;
  *line = Loaded().mapping.Match(server::LexicalAbsolute(db), rest);
  return *line != nullptr ? rest : std::string();
}

}  // namespace

bool EnginesUsable() { return Loaded().usable; }

Engine& EngineFor(const char* db) {
  const server::MappingLine* line = nullptr;
  NameOnServer(db, &line);
  if (line == nullptr) return sqlite::FileEngine();
  return server::ServerEngine(line->conninfo, [](const char* name) {
    const server::MappingLine* matched = nullptr;
    return NameOnServer(name, &matched);
  });
}

}  // namespace zystore
