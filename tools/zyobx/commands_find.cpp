// find: the slots of a database whose name and value match, across its objects. It reads
// through the library, as every other command, inside one read snapshot, so that what it
// lists is one commit's state while other processes write; it never sees the store's own
// slots (facet holders, the parts of long values), and long values are searched whole.
#include <fnmatch.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zyobx/commands.h"
#include "tools/zyobx/database.h"
#include "tools/zyobx/dump_text.h"
#include "tools/zyobx/object_slots.h"
#include "tools/zyobx/output.h"

namespace zyobx {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// What a slot must be to be found.
struct Query {
  bool bySlot = false;
  std::string slot;
  bool byValue = false;
  std::string value;  // lowered when ignoreCase
  bool ignoreCase = false;
  bool byObject = false;
  std::string glob;

  explicit Query(const Invocation& invocation)
      : bySlot(invocation.Has("slot")),
        slot(invocation.Value("slot")),
        byValue(invocation.Has("value")),
        value(invocation.Value("value")),
        ignoreCase(invocation.Has("ignore-case")),
        byObject(invocation.Has("object")),
        glob(invocation.Value("object")) {
    if (ignoreCase) value = Lowered(value);
  }

  static std::string Lowered(std::string text) {
    for (char& c : text) c = Lower(c);
    return text;
  }

  bool Object(const std::string& name) const {
    return !byObject || fnmatch(glob.c_str(), name.c_str(), 0) == 0;
  }
  bool Slot(const std::string& name) const { return !bySlot || name == slot; }
  bool Value(const std::string& text) const {
    if (!byValue) return true;
    return (ignoreCase ? Lowered(text) : text).find(value) != std::string::npos;
  }
};

// The matches, printed as they come for people, gathered for --json.
class Matches {
 public:
  explicit Matches(bool json) : json_(json) {}

  void Add(const std::string& object, const std::string& slot, const std::string& value) {
    ++count_;
    if (json_) {
      items_.push_back("{\"object\": " + JsonText(object) + ", \"slot\": " + JsonText(slot) +
                       ", \"value\": " + JsonText(value) + "}");
      return;
    }
    std::printf("%s\t%s\t%s\n", EscapeText(object).c_str(), EscapeText(slot).c_str(),
                EscapeText(value).c_str());
  }
  void Finish() const {
    if (json_) std::printf("%s\n", JsonArray(items_).c_str());
  }
  long count() const { return count_; }

 private:
  bool json_;
  long count_ = 0;
  std::vector<std::string> items_;
};

// The object's own slots that match. False when they cannot be read.
bool FindOwn(CzyODB& db, const std::string& name, const Query& query, Matches& matches) {
  std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(name.c_str(), 0, nullptr));
  ObjectSlots slots;
  if (object == nullptr || !LoadObjectSlots(db, *object, name, false, slots)) return false;
  for (int i = 0; i < slots.names.GetLength(); ++i) {
    const std::string slot = TextAt(slots.names, i);
    const std::string value = TextAt(slots.values, i);
    if (query.Slot(slot) && query.Value(value)) matches.Add(name, slot, value);
  }
  return true;
}

// The value that a read of the slot through the object's parents finds, when it matches.
// False when the object cannot be read.
bool FindInherited(CzyODB& db, const std::string& name, const Query& query, Matches& matches) {
  std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(name.c_str(), 0, nullptr));
  if (object == nullptr) return false;
  std::vector<char> value(CzyValueObject::kLongValueBufferSize);
  int inherited = 0;
  if (object->GetValueWithInheritance(query.slot.c_str(), value.data(), &inherited) &&
      query.Value(value.data())) {
    matches.Add(name, query.slot, value.data());
  }
  return true;
}

}  // namespace

int RunFind(const Invocation& invocation) {
  const bool inherit = invocation.Has("inherit");
  if (inherit && !invocation.Has("slot")) {
    return Report(invocation, kExitUsage, "--inherit goes with --slot");
  }
  int code = kExitOk;
  auto db = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (db == nullptr) return code;
  ReadSnapshot snapshot(*db);
  CStrList names;
  if (!snapshot.held() || !db->GetObjects(names)) {
    return Report(invocation, kExitFailed, "cannot list the objects of '%s'",
                  invocation.Arg(0).c_str());
  }
  const Query query(invocation);
  Matches matches(invocation.Has("json"));
  for (const std::string& name : Items(names)) {
    if (!query.Object(name)) continue;
    if (!(inherit ? FindInherited(*db, name, query, matches)
                  : FindOwn(*db, name, query, matches))) {
      return Report(invocation, kExitFailed, "cannot read the slots of '%s'", name.c_str());
    }
  }
  matches.Finish();
  if (matches.count() > 0) return kExitOk;
  return Report(invocation, kExitNotFound, "no slot matches");
}

}  // namespace zyobx
