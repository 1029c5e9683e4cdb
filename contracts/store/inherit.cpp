/*
 * Finds a slot on an object or its ancestors, using a stack of pending names instead of recursion.
 * ReadInherited brackets the walk between BeginRead and EndRead, so that its many point reads
 * belong to one read.
 */
#include "contracts/store/inherit.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "contracts/store/buffer.h"
#include "contracts/store/zy_status.h"

namespace zystore {

// Pushes the parents of obj so that the first parent is taken next.
static int PushParents(Connection& database, const std::string& obj,
                       std::vector<std::string>& pending) {
  std::string parents;
  StringSink sink(parents);
  int status = database.ReadSlotOnly(obj.c_str(), "type", sink);
  if (status == ZY_LD_NO_SLOT) return ZY_LD_OK;
  if (status != ZY_LD_OK) return status;
  std::vector<std::string> lines = ParentLines(parents);
  // Pushed in reverse because the stack is taken from the back: for parents a, b it receives b,
  // then a.
  pending.insert(pending.end(), lines.rbegin(), lines.rend());
  return ZY_LD_OK;
}

// The walk, with the connection's point reads.
static int WalkParents(Connection& database, const char* obj, const char* slot, TextSink& sink) {
  std::vector<std::string> pending{obj};
  std::unordered_set<std::string> visited;
  while (!pending.empty()) {
    std::string next = std::move(pending.back());
    pending.pop_back();
    // Names are marked when taken, not when pushed. If x has parents a, b and a has parent b, then
    // b is reached through a, and its older entry is dropped here.
    if (!visited.insert(next).second) continue;
    int status = database.ReadSlotOnly(next.c_str(), slot, sink);
    if (status != ZY_LD_NO_SLOT) return status;  // found, too small, or an engine failure
    status = PushParents(database, next, pending);
    if (status != ZY_LD_OK) return status;
  }
  // The status concerns the object first asked for, not the last ancestor tried.
  return database.MissingSlotStatus(obj);
}

int Connection::ReadInherited(const char* obj, const char* slot, TextSink& sink) {
  int status = BeginRead();
  if (status != ZY_LD_OK) return status;
  status = WalkParents(*this, obj, slot, sink);
  // The read is ended even when the walk failed, and the walk's own status then wins.
  int ended = EndRead();
  return status != ZY_LD_OK ? status : ended;
}

}  // namespace zystore
