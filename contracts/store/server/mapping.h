/*
** Which databases live on a server: the mapping file that the environment variable
** ZYBASE_SERVERS names. Each line is a database-name prefix (a folder: it begins and ends with
** "/"), whitespace, and a libpq connection string, the rest of the line; blank lines and lines
** whose first character that is not a blank is "#" are passed over. A database whose name,
** made absolute lexically (against the working folder, '\' read as '/', "." and ".." folded,
** no link resolved; the folder need not exist), begins with a prefix lives on that line's
** server, under the rest of the name: two machines whose lines give different prefixes for one
** server reach the same database by the same rest. Where several prefixes match, the longest
** wins. Every other name is a database file.
**
** A line that is not of that form, a connection string that libpq cannot read, and one that
** holds a password (passwords come only from libpq's own mechanisms: the password file, a
** service file, its environment variables) make the whole file unusable: its error names the
** file and the line, never what the line holds.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_MAPPING_H
#define ZYBASE_CONTRACTS_STORE_SERVER_MAPPING_H

#include <string>
#include <vector>

namespace zystore {
namespace server {

struct MappingLine {
  std::string prefix;    // absolute, ending with "/"
  std::string conninfo;  // as the line gives it
};

class Mapping {
 public:
  // Reads the mapping file; false, with error set, when it cannot be read or a line is bad.
  bool Load(const std::string& file, std::string& error);
  // The line whose prefix the absolute name begins with (the longest), with the rest of the
  // name after it in rest; null when none does or the rest is empty.
  const MappingLine* Match(const std::string& absolute, std::string& rest) const;
  bool Empty() const { return lines_.empty(); }

 private:
  std::vector<MappingLine> lines_;
};

// The name made absolute lexically, as the mapping compares names; empty when the working
// folder cannot be known.
std::string LexicalAbsolute(const char* db);

}  // namespace server
}  // namespace zystore

#endif
