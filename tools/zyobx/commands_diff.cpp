// diff: what tells two databases apart, object by object, slot by slot and facet by facet.
// Both are read through the library inside a read snapshot each, so that each side is one
// commit's state while other processes write. A database named twice is read once.
#include <cstdio>
#include <map>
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

const char kAdded[] = "added";
const char kRemoved[] = "removed";
const char kChanged[] = "changed";

// One difference: an object's (no slot), a slot's (no facet) or a facet's. Old is absent for
// an addition, new for a removal.
struct Change {
  const char* kind;
  std::string object;
  const std::string* slot = nullptr;
  const std::string* facet = nullptr;
  const std::string* old = nullptr;
  const std::string* now = nullptr;
};

// The differences, printed as they come for people, gathered for --json.
class Changes {
 public:
  explicit Changes(bool json) : json_(json) {}

  void Add(const Change& change) {
    ++count_;
    if (json_) {
      items_.push_back(
          "{\"change\": " + JsonText(change.kind) + ", \"object\": " + JsonText(change.object) +
          ", \"slot\": " + JsonOrNull(change.slot) + ", \"facet\": " + JsonOrNull(change.facet) +
          ", \"old\": " + JsonOrNull(change.old) + ", \"new\": " + JsonOrNull(change.now) + "}");
      return;
    }
    std::string line = std::string(change.kind) + "\t" + EscapeText(change.object);
    if (change.slot != nullptr) {
      line += "\t" + EscapeText(*change.slot);
      if (change.facet != nullptr) line += "\t" + EscapeText(*change.facet);
      line += "\t" + TextOrEmpty(change.old) + "\t" + TextOrEmpty(change.now);
    }
    std::printf("%s\n", line.c_str());
  }
  void Finish() const {
    if (json_) std::printf("%s\n", JsonArray(items_).c_str());
  }
  long count() const { return count_; }

 private:
  static std::string JsonOrNull(const std::string* text) {
    return text != nullptr ? JsonText(*text) : "null";
  }
  static std::string TextOrEmpty(const std::string* text) {
    return text != nullptr ? EscapeText(*text) : "";
  }

  bool json_;
  long count_ = 0;
  std::vector<std::string> items_;
};

// Named texts in their order, looked up by name.
class Ordered {
 public:
  void Add(const std::string& name, const std::string& text) {
    if (at_.emplace(name, names_.size()).second) {
      names_.push_back(name);
      texts_.push_back(text);
    }
  }
  const std::vector<std::string>& names() const { return names_; }
  const std::string& text(std::size_t i) const { return texts_[i]; }
  // The text of name; null when there is none.
  const std::string* Find(const std::string& name) const {
    auto found = at_.find(name);
    return found != at_.end() ? &texts_[found->second] : nullptr;
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::string> texts_;
  std::map<std::string, std::size_t> at_;
};

// The facets of a slot's facet text, each as "(TYPE) VALUE".
Ordered FacetsOf(const std::string& facets) {
  Ordered ordered;
  for (const DumpedFacet& facet : SplitFacets(facets.c_str())) {
    ordered.Add(facet.name, "(" + facet.type + ") " + facet.value);
  }
  return ordered;
}

// Each name of one side or both, in before's order, then after's: before's text and after's,
// null where a side has none.
template <typename Each>
void ForEachName(const Ordered& before, const Ordered& after, Each&& each) {
  for (std::size_t i = 0; i < before.names().size(); ++i) {
    each(before.names()[i], &before.text(i), after.Find(before.names()[i]));
  }
  for (std::size_t i = 0; i < after.names().size(); ++i) {
    if (before.Find(after.names()[i]) == nullptr) each(after.names()[i], nullptr, &after.text(i));
  }
}

const char* KindOf(const std::string* old, const std::string* now) {
  return old == nullptr ? kAdded : now == nullptr ? kRemoved : kChanged;
}

// One object as diff compares it: its slots' values and facet texts.
struct Side {
  Ordered values;
  Ordered facets;
};

bool ReadSide(CzyODB& db, const std::string& name, Side& side) {
  std::unique_ptr<CzyGenericObject> object(db.InstantiateObject(name.c_str(), 0, nullptr));
  ObjectSlots slots;
  if (object == nullptr || !LoadObjectSlots(db, *object, name, false, slots)) return false;
  for (int i = 0; i < slots.names.GetLength(); ++i) {
    side.values.Add(TextAt(slots.names, i), TextAt(slots.values, i));
    side.facets.Add(TextAt(slots.names, i), TextAt(slots.facets, i));
  }
  return true;
}

// The differences of one object that both databases hold.
void CompareObject(const std::string& object, const Side& before, const Side& after,
                   Changes& changes) {
  static const std::string kNone;
  ForEachName(before.values, after.values,
              [&](const std::string& slot, const std::string* old, const std::string* now) {
                if (old == nullptr || now == nullptr || *old != *now) {
                  changes.Add({KindOf(old, now), object, &slot, nullptr, old, now});
                }
                const std::string* oldFacets = before.facets.Find(slot);
                const std::string* newFacets = after.facets.Find(slot);
                ForEachName(
                    FacetsOf(oldFacets != nullptr ? *oldFacets : kNone),
                    FacetsOf(newFacets != nullptr ? *newFacets : kNone),
                    [&](const std::string& facet, const std::string* was, const std::string* is) {
                      if (was != nullptr && is != nullptr && *was == *is) return;
                      changes.Add({KindOf(was, is), object, &slot, &facet, was, is});
                    });
              });
}

// The objects to compare of one database, in its order: all, or the one --object names.
bool ObjectsOf(const Invocation& invocation, CzyODB& db, Ordered& objects) {
  CStrList names;
  if (invocation.Has("object")) {
    const std::string& object = invocation.Value("object");
    if (db.ObjectExists(object.c_str())) objects.Add(object, "");
    return true;
  }
  if (!db.GetObjects(names)) return false;
  for (const std::string& name : Items(names)) objects.Add(name, "");
  return true;
}

}  // namespace

int RunDiff(const Invocation& invocation) {
  int code = kExitOk;
  auto first = OpenDatabase(invocation, invocation.Arg(0), Access::kRead, code);
  if (first == nullptr) return code;
  std::unique_ptr<CzyODB> second;
  if (!SameDatabase(invocation.Arg(0), invocation.Arg(1))) {
    second = OpenDatabase(invocation, invocation.Arg(1), Access::kRead, code);
    if (second == nullptr) return code;
  }
  CzyODB& before = *first;
  CzyODB& after = second != nullptr ? *second : *first;
  ReadSnapshot beforeSnapshot(before);
  ReadSnapshot afterSnapshot(after);
  Ordered beforeObjects;
  Ordered afterObjects;
  if (!beforeSnapshot.held() || !afterSnapshot.held() ||
      !ObjectsOf(invocation, before, beforeObjects) ||
      !ObjectsOf(invocation, after, afterObjects)) {
    return Report(invocation, kExitFailed, "cannot list the objects of the databases");
  }
  if (invocation.Has("object") && beforeObjects.names().empty() && afterObjects.names().empty()) {
    return Report(invocation, kExitNotFound, "no object '%s' in either database",
                  invocation.Value("object").c_str());
  }
  Changes changes(invocation.Has("json"));
  std::string unreadable;
  ForEachName(beforeObjects, afterObjects,
              [&](const std::string& object, const std::string* old, const std::string* now) {
                if (!unreadable.empty()) return;
                if (old == nullptr || now == nullptr) {
                  changes.Add({KindOf(old, now), object});
                  return;
                }
                Side was;
                Side is;
                if (!ReadSide(before, object, was) || !ReadSide(after, object, is)) {
                  unreadable = object;
                  return;
                }
                CompareObject(object, was, is, changes);
              });
  if (!unreadable.empty()) {
    return Report(invocation, kExitFailed, "cannot read the slots of '%s'", unreadable.c_str());
  }
  changes.Finish();
  return changes.count() == 0 ? kExitOk : kExitNotClean;
}

}  // namespace zyobx
