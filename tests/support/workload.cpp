/*
 * Builds a fixed list of library calls on one object and one template, and keeps a model of what
 * they should leave in the database. Workload hands out the steps; Apply folds a step's effect
 * into a StoreState, ReadState reads the same keys back through the library, and Differences
 * compares the two. Both sides leave out empty values, so an absent key and an empty text look the
 * same. StoreProblems looks below that, at the store's own check and at raw slots. The steps share
 * one database and build on each other, so their order matters.
 */
#include "tests/support/workload.h"

#include <unistd.h>

#include <memory>
#include <sstream>
#include <vector>

#include "tests/support/scratch.h"
#include "zybase.h"

namespace zytest {
namespace {

const unsigned long kUser = 10001;
const char kObject[] = "Pump";
const char kForm[] = "Form";
const unsigned long kCostTemplate = 8000;

// A generic object that tells whether it is in memory mode.
class MemoryObject : public CzyGenericObject {
 public:
  explicit MemoryObject(const std::string& db)
      : CzyGenericObject(kUser, db.c_str(), kObject, 0, nullptr, 1) {}
  using CzyValueObject::InMemory;
};

// The raw entry of one field of a cost template: sixteen lines, the units on the second.
const char kRawField[] = "10\nFT\n2\n1\n3\n20\n8\n0\n100\n5\n1\n1\n1200\n1300\n0\n0";

// Texts that differ in every chunk, so that a torn value never passes for a whole one.
std::string LongText(char seed, std::size_t length) {
  std::string text(length, ' ');
  // The letter changes every 997 characters: seed 0 gives 997 times a, then b, and so on. At one
  // position seeds 0 and 7 differ by seven letters, so a mix of the old and the new notes matches
  // neither.
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (seed + i / 997) % 26);
  return text;
}

// The prefix comes from the library, so the model and ReadKey agree on it without the tests
// spelling it out.
std::string TypedFacet(ZY_FACET_TYPE type, const std::string& value) {
  CzyString prefix;
  CzyFacet::ConstructTypePrefix(type, prefix);
  return std::string(prefix.Text()) + value;
}

bool ObjectExists(const std::string& db, const char* name) {
  // The temporary object asks for no creation (the 0 after the name) and is destroyed before the
  // caller goes on, so the check does not keep an object open.
  return CzyGenericObject(kUser, db.c_str(), name, 0, nullptr, 0).IsValid() != 0;
}

// Runs call on the object when it is there (not created by the step): 0 when it is not, or
// when the object cannot be allocated.
int OnObject(const std::string& db, const std::function<int(CzyGenericObject&)>& call) {
  std::unique_ptr<CzyGenericObject> object(
      new CzyGenericObject(kUser, db.c_str(), kObject, 0, nullptr, 0));
  if (!object || !object->IsValid()) return 0;
  return call(*object);
}

std::vector<WorkloadStep> MakeWorkload() {
  // The replacement is shorter than the value it replaces, so a tail of the old text left behind
  // shows as a wrong length.
  const std::string notes = LongText(0, 13000);
  const std::string shorterNotes = LongText(7, 7000);
  std::vector<WorkloadStep> steps;
  steps.push_back({"create",
                   [](const std::string& db) {
                     std::unique_ptr<CzyGenericObject> object(
                         new CzyGenericObject(kUser, db.c_str(), kObject, 1, nullptr, 0));
                     return object && object->IsValid() ? 1 : 0;
                   },
                   {{"@Pump", "exists"}}});
  steps.push_back({"text",
                   [](const std::string& db) {
                     return OnObject(
                         db, [](CzyGenericObject& o) { return o.SetValue("Price", "12.5", 0); });
                   },
                   {{"Price", "12.5"}}});
  // A number is read back as its text and its unit on separate lines, so 3.5 and m make 3.5\nm.
  steps.push_back({"number with units",
                   [](const std::string& db) {
                     return OnObject(
                         db, [](CzyGenericObject& o) { return o.SetValue("Size", 3.5, "m", 0); });
                   },
                   {{"Size", "3.5\nm"}}});
  steps.push_back({"list",
                   [](const std::string& db) {
                     return OnObject(db, [](CzyGenericObject& o) {
                       CStrList parts;
                       parts.AddTextList("impeller\nshaft\nseal", '\n');
                       return o.SetValue("Parts", parts, 0);
                     });
                   },
                   {{"Parts", "impeller\nshaft\nseal"}}});
  steps.push_back({"text facet",
                   [](const std::string& db) {
                     return OnObject(db, [](CzyGenericObject& o) {
                       return o.SetFacet("Price", "Currency", "EUR", 0);
                     });
                   },
                   {{"Price/Currency", TypedFacet(ZY_FACET_TEXT, "EUR")}}});
  // Setting a facet on a slot that has no value gives the slot a single space as its value, so the
  // effect names two keys. The number facet is held with six decimals: 0.25 becomes 0.250000, then
  // the unit on the next line.
  steps.push_back(
      {"number facet on a slot without value",
       [](const std::string& db) {
         return OnObject(db, [](CzyGenericObject& o) {
           return o.SetFacet("Flow", "Tolerance", 0.25, "m3/h", 0);
         });
       },
       {{"Flow", " "}, {"Flow/Tolerance", TypedFacet(ZY_FACET_NUMBER, "0.250000\nm3/h")}}});
  // The text is captured by value because the step outlives this function's locals; the inner
  // lambda may refer to that copy, as OnObject calls it at once.
  steps.push_back({"long value",
                   [notes](const std::string& db) {
                     return OnObject(db, [&notes](CzyGenericObject& o) {
                       return o.SetValue("Notes", notes.c_str(), 0);
                     });
                   },
                   {{"Notes", notes}}});
  steps.push_back({"long value replaced",
                   [shorterNotes](const std::string& db) {
                     return OnObject(db, [&shorterNotes](CzyGenericObject& o) {
                       return o.SetValue("Notes", shorterNotes.c_str(), 0);
                     });
                   },
                   {{"Notes", shorterNotes}}});
  // Past the long-value limit: the library must refuse it (a reported success would be
  // caught, as the value cannot be read back) and keep the old value.
  const std::string oversized = LongText(3, CzyValueObject::kLongValueLimit + 1);
  steps.push_back({"oversized value",
                   [oversized](const std::string& db) {
                     return OnObject(db, [&oversized](CzyGenericObject& o) {
                       return o.SetValue("Notes", oversized.c_str(), 0);
                     });
                   },
                   {{"Notes", oversized}},
                   true});
  steps.push_back({"text rewritten",
                   [](const std::string& db) {
                     return OnObject(
                         db, [](CzyGenericObject& o) { return o.SetValue("Price", "13", 0); });
                   },
                   {{"Price", "13"}}});
  steps.push_back({"facet deleted",
                   [](const std::string& db) {
                     return OnObject(db, [](CzyGenericObject& o) {
                       return o.DeleteFacet("Flow", "Tolerance");
                     });
                   },
                   {{"Flow/Tolerance", ""}}});
  steps.push_back({"slot deleted",
                   [](const std::string& db) {
                     return OnObject(
                         db, [](CzyGenericObject& o) { return o.DeleteAttribute("Parts"); });
                   },
                   {{"Parts", ""}}});
  steps.push_back({"memory-mode write-back",
                   [](const std::string& db) {
                     std::unique_ptr<MemoryObject> object(new MemoryObject(db));
                     // A load that failed leaves the object in store mode, where the writes
                     // below would not wait for the write-back.
                     if (!object || !object->IsValid() || !object->InMemory()) return 0;
                     if (!object->SetValue("Price", "14", 0) ||
                         !object->SetValue("Memo", "changed in memory", 0)) {
                       return 0;
                     }
                     // A failed write-back keeps the changes, and the destructor writes them
                     // back again; the application retries once itself to know the outcome.
                     return object->UnLoadObject() || object->UnLoadObject() ? 1 : 0;
                   },
                   {{"Price", "14"}, {"Memo", "changed in memory"}}});
  steps.push_back({"template created",
                   [](const std::string& db) {
                     std::unique_ptr<CzyTemplateObject> form(
                         new CzyTemplateObject(kUser, db.c_str(), kForm, kCostTemplate, 1, 1, 0));
                     return form && form->IsValid() ? 1 : 0;
                   },
                   {{"#Form", "exists"}}});
  steps.push_back({"template built",
                   [](const std::string& db) {
                     zytest::MessageCapture quiet;  // the build reports a missing cross reference
                     // A template with no field yet is valid only when opened with the create
                     // request, which would make it here: whether it is there is asked first.
                     if (!ObjectExists(db, kForm)) return 0;
                     std::unique_ptr<CzyTemplateObject> form(
                         new CzyTemplateObject(kUser, db.c_str(), kForm, kCostTemplate, 1, 1, 0));
                     if (!form || !form->IsValid()) return 0;
                     CStrList names;
                     CStrList entries;
                     // The lists run in parallel: the entry at an index belongs to the name at the
                     // same index, so both are appended together.
                     names.Append("Title", 0);
                     entries.Append("Centrifugal pump", 0);
                     names.Append("Flow", 0);
                     entries.Append(kRawField, 0);
                     return form->CreateInfoFromRaw(names, entries);
                   },
                   {{"#Form/Title/Title", "Centrifugal pump"}, {"#Form/Flow/Units", "FT"}}});
  return steps;
}

// Every key any step changes, in a stable order.
std::vector<std::string> WorkloadKeys() {
  // The map removes repeats and sorts: Price, which three steps change, comes out once.
  StoreState all;
  for (const WorkloadStep& step : Workload()) {
    for (const auto& entry : step.effect) all[entry.first];
  }
  std::vector<std::string> keys;
  for (const auto& entry : all) keys.push_back(entry.first);
  return keys;
}

std::string ReadKey(CzyGenericObject& object, const std::string& key) {
  const std::size_t slash = key.find('/');
  if (slash == std::string::npos) {
    // GetValue fills a buffer of the caller's, so it has the size the library names for a long
    // value. A missing slot and an empty one both give an empty string, which ReadState leaves
    // out.
    std::vector<char> text(CzyValueObject::kLongValueBufferSize, '\0');
    return object.GetValue(key.c_str(), text.data()) ? std::string(text.data()) : "";
  }
  const std::string slot = key.substr(0, slash);
  CzyFacet facet;
  if (!object.GetFacet(slot.c_str(), key.substr(slash + 1).c_str(), facet)) return "";
  CzyString value;
  facet.GetValue(value);
  return TypedFacet(facet.GetType(), value.Text());
}

// A template key "#Form/field/attribute"; "" when the template or the attribute is absent.
std::string ReadTemplateKey(CzyTemplateObject& form, const std::string& key) {
  if (!form.IsValid()) return "";
  // For #Form/Flow/Units the slashes are at 5 and 10, so field is 6 and attribute 11; the slot is
  // the 11 - 1 - 6 = 4 characters Flow. The key needs both slashes, which is why ReadState keeps
  // the bare #Form away from here.
  const std::size_t field = key.find('/') + 1;
  const std::size_t attribute = key.find('/', field) + 1;
  CzyString value;
  const std::string slot = key.substr(field, attribute - 1 - field);
  if (!form.GetSlotAttribute(slot.c_str(), key.substr(attribute).c_str(), value)) return "";
  return value.Text();
}

std::string HolderProblems(const std::string& db) {
  CStrList* names = nullptr;
  CStrList* values = nullptr;
  if (!lo_load_list2_all(db.c_str(), kObject, &names, &values)) return "";
  std::string problems;
  for (int i = 0; i < names->GetLength(); ++i) {
    const std::string name = names->GetTextAt(i);
    // The prefix has 10 characters and the suffix 8, so 18 is the least length where they do not
    // overlap: __$$_SLOT_FACET__, with 17, would pass both comparisons by sharing an underscore.
    // The length test also keeps size() - 8 from wrapping below zero.
    const bool holder = name.size() >= 18 && name.compare(0, 10, "__$$_SLOT_") == 0 &&
                        name.compare(name.size() - 8, 8, "_FACET__") == 0;
    if (holder && std::string(values->GetTextAt(i)).empty()) {
      problems += "facet holder " + name + " is empty\n";
    }
  }
  list2_delete(names);
  list2_delete(values);
  return problems;
}

}  // namespace

const std::vector<WorkloadStep>& Workload() {
  // Built on the first call and kept for the whole run, so references to the steps stay valid.
  static const std::vector<WorkloadStep> steps = MakeWorkload();
  return steps;
}

void Apply(const StoreState& effect, StoreState& state) {
  for (const auto& entry : effect) {
    // An empty value erases the key instead of storing it, as ReadState does not report empty
    // values; a stored empty text would show up as a difference.
    if (entry.second.empty()) {
      state.erase(entry.first);
    } else {
      state[entry.first] = entry.second;
    }
  }
}

StoreState ReadState(const std::string& db) {
  StoreState state;
  if (!zy_store_exists(db.c_str())) return state;
  CzyGenericObject object(kUser, db.c_str(), kObject, 0, nullptr, 0);
  CzyTemplateObject form(kUser, db.c_str(), kForm, kCostTemplate, 1, 0, 0);
  if (object.IsValid()) state["@Pump"] = "exists";
  // Asked through ObjectExists and not form.IsValid(): form is opened without the create request,
  // and a template that has no field yet is then not valid although it is there.
  if (ObjectExists(db, kForm)) state["#Form"] = "exists";
  for (const std::string& key : WorkloadKeys()) {
    // These two keys stand for whole objects and were settled above; the rest name a slot, a facet
    // or a template attribute.
    if (key[0] == '@' || key == "#Form") continue;
    const std::string value = key[0] == '#' ? ReadTemplateKey(form, key) : ReadKey(object, key);
    if (!value.empty()) state[key] = value;
  }
  return state;
}

std::string Differences(const StoreState& expected, const StoreState& found) {
  auto shown = [](const StoreState& state, const std::string& key) {
    auto at = state.find(key);
    if (at == state.end()) return std::string("<absent>");
    // Texts up to 40 characters are shown whole; the 13000-character notes appear as their first
    // 20 characters and the length.
    if (at->second.size() <= 40) return at->second;
    return at->second.substr(0, 20) + "... (" + std::to_string(at->second.size()) + " characters)";
  };
  StoreState keys = expected;
  keys.insert(found.begin(), found.end());
  std::ostringstream out;
  for (const auto& entry : keys) {
    auto want = expected.find(entry.first);
    auto have = found.find(entry.first);
    // The first half says that the key is in both states or in neither. The second can then read
    // through have whenever want was found.
    const bool same = (want == expected.end()) == (have == found.end()) &&
                      (want == expected.end() || want->second == have->second);
    if (same) continue;
    out << entry.first << ": expected " << shown(expected, entry.first) << ", found "
        << shown(found, entry.first) << "\n";
  }
  return out.str();
}

std::string StoreProblems(const std::string& db) {
  if (!zy_store_exists(db.c_str())) return "";
  if (!_zy_ld_31(db.c_str())) {
    return "the store cannot open the database left behind (status " + std::to_string(_zy_ld_55()) +
           ")";
  }
  // Problems from both checks are gathered, so one report can name empty holders and damage
  // together.
  std::string problems = HolderProblems(db);
  if (!zy_store_check(db.c_str())) problems += "the store's check finds damage\n";
  _zy_ld_33(db.c_str());
  return problems;
}

}  // namespace zytest
