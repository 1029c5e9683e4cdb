/*
 * Parses the mapping into prefix and connection string pairs, and finds the pair that governs a
 * database name. Prefixes and names pass through the same folding, so Match can compare them as
 * plain text. It therefore expects a name that LexicalAbsolute has made, and it sees only what the
 * last Load left. A failed Load leaves no lines at all, not those read before the failure.
 */
#include "contracts/store/server/mapping.h"

#include <libpq-fe.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace zystore {
namespace server {

namespace {

// A carriage return counts as blank because getline strips only the newline: a file with CRLF
// endings would otherwise keep one at the end of each connection string.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Keywords of a connection string that carry secrets.
bool IsSecret(const char* keyword) {
  return std::strcmp(keyword, "password") == 0 || std::strcmp(keyword, "sslpassword") == 0;
}

// Why the connection string cannot stand in the mapping; empty when it can. libpq's own error
// text is not used: it may echo the string.
std::string ConninfoProblem(const std::string& conninfo) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parseError != nullptr) PQfreemem(parseError);
  if (options == nullptr) return "its connection string cannot be read";
  std::string problem;
  for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    // The parse fills in only what the string itself sets, no defaults from the environment, so a
    // password given by an environment variable is not refused here.
    if (option->val != nullptr && IsSecret(option->keyword)) {
      problem =
          "a password does not belong in the mapping (libpq's password file, a service "
          "file or its environment variables give it)";
    }
  }
  PQconninfoFree(options);
  return problem;
}

// The folders of a path without "." and "..", as one path beginning with "/".
std::string Folded(const std::string& path) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= path.size()) {
    std::string::size_type slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      // At the root ".." has nothing to remove and is dropped: "/a//b/../../../c/" folds to "/c",
      // also losing its last slash.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string folded;
  for (const std::string& part : parts) folded += "/" + part;
  return folded.empty() ? "/" : folded;
}

}  // namespace

std::string LexicalAbsolute(const char* db) {
  std::string name(db);
  // Before the test for a leading slash, so that "\team\db" counts as absolute.
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return std::string();
    name = std::string(here) + "/" + name;
  }
  return Folded(name);
}

bool Mapping::Load(const std::string& file, std::string& error) {
  lines_.clear();
  std::ifstream in(file);
  if (!in) {
    error = "the server mapping " + file + " cannot be read";
    return false;
  }
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    std::string::size_type first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] == '#') continue;
    std::string::size_type end = first;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const std::string prefix = text.substr(first, end - first);
    std::string::size_type rest = end;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    std::string conninfo = text.substr(rest);
    while (!conninfo.empty() && IsBlank(conninfo.back())) conninfo.pop_back();
    std::string problem;
    if (prefix.front() != '/' || prefix.back() != '/') {
      problem = "its prefix must be a folder that begins and ends with /";
    } else if (conninfo.empty()) {
      problem = "a connection string must follow the prefix";
    } else {
      problem = ConninfoProblem(conninfo);
    }
    if (!problem.empty()) {
      // The number counts blank and comment lines too, so it agrees with an editor's.
      error = "the server mapping " + file + ", line " + std::to_string(number) + ": " + problem;
      lines_.clear();
      return false;
    }
    // Folding drops the closing slash, which is put back so that "/team/" does not match
    // "/teamwork/db"; the root is already "/".
    lines_.push_back({Folded(prefix) + (Folded(prefix) == "/" ? "" : "/"), conninfo});
  }
  // getline also stops at a read error, which would otherwise pass for the end of a shorter
  // mapping.
  if (in.bad()) {
    error = "the server mapping " + file + " cannot be read";
    lines_.clear();
    return false;
  }
  return true;
}

const MappingLine* Mapping::Match(const std::string& absolute, std::string& rest) const {
  const MappingLine* best = nullptr;
  for (const MappingLine& line : lines_) {
    if (absolute.compare(0, line.prefix.size(), line.prefix) != 0) continue;
    if (absolute.size() == line.prefix.size()) continue;
    // With "/srv/" and "/srv/team/", the name "/srv/team/a/b" takes the second and leaves "a/b";
    // of equal prefixes the first line stays. The pointer is into lines_, so the next Load
    // invalidates it.
    if (best == nullptr || line.prefix.size() > best->prefix.size()) best = &line;
  }
  if (best != nullptr) rest = absolute.substr(best->prefix.size());
  return best;
}

}  // namespace server
}  // namespace zystore
