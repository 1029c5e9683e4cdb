// Raw template entries built into a template (CreateInfoFromRaw), with the pick lists and
// second-level lists the caller hands over in the data words of its lists. The input gives the
// template type (first byte) and the fields: records split by 0x1e, each a name, an entry and
// pick lines split by 0x1f; a pick line is a name, a value and second-level items split by tabs,
// the items by commas. Whatever the entries hold, the build answers without crashing, the
// caller's lists stay parallel, and a build that makes no field leaves the file as it was but
// for what is stored whatever the entries: the "Title" field, written before the type's builder
// runs, and the fixed fields ("__zy__...") of the cost-API family.
#include <stdlib.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "contracts/store/json.h"
#include "contracts/store/zy_store.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"
#include "templates/zy_template_object.h"
#include "tests/support/raw_lists.h"

namespace {

// The lists of one build, the pick lines of an entry read from the fuzz input.
class RawInput : public zytest::RawLists {
 public:
  void Add(const std::string& name, const std::string& entry, const std::string& picks) {
    std::uint64_t pickNames = 0;
    std::uint64_t pickValues = 0;
    if (!picks.empty()) {
      CStrList* itemNames = Own();
      CStrList* itemValues = Own();
      CStrList lines;
      lines.AddTextList(picks.c_str(), '\n');
      for (int i = 0; i < lines.GetLength() && i < 32; ++i) {
        CStrList parts;
        parts.AddTextList(lines.GetTextAt(i), '\t');
        std::uint64_t sub = 0;
        if (parts.GetLength() > 2) {
          CStrList* subList = Own();
          subList->AddTextList(parts.GetTextAt(2), ',');
          if (subList->GetLength() > 0) {
            list2_replace_data_location(subList, 0, subList->GetTextAt(0),
                                        static_cast<std::uint64_t>(i + 1));
          }
          sub = Address(subList);
        }
        itemNames->Append(parts.GetTextAt(0) ? parts.GetTextAt(0) : "", sub);
        itemValues->Append(parts.GetLength() > 1 ? parts.GetTextAt(1) : "", 0);
      }
      pickNames = Address(itemNames);
      pickValues = Address(itemValues);
    }
    AddEntry(name, entry, pickNames, pickValues);
  }
};

std::string Export(const std::string& db) {
  const std::string file = zyfuzz::ScratchFolder() + "/export.json";
  ZYFUZZ_CHECK(_zy_ld_51(db.c_str(), file.c_str(), ""));
  std::string text;
  if (FILE* in = std::fopen(file.c_str(), "rb")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
    std::fclose(in);
  }
  return text;
}

// Every slot of the database as object, slot and value, read from its export.
std::set<std::tuple<std::string, std::string, std::string>> Slots(const std::string& db) {
  zystore::JsonValue document;
  ZYFUZZ_CHECK(zystore::ParseJson(Export(db), document));
  std::set<std::tuple<std::string, std::string, std::string>> slots;
  const zystore::JsonValue* objects = document.Member("objects");
  ZYFUZZ_CHECK(objects != nullptr);
  for (const zystore::JsonValue& object : objects->items) {
    const zystore::JsonValue* slotList = object.Member("slots");
    ZYFUZZ_CHECK(slotList != nullptr);
    for (const zystore::JsonValue& slot : slotList->items) {
      slots.emplace(object.Member("name")->text, slot.Member("name")->text,
                    slot.Member("value")->text);
    }
  }
  return slots;
}

// Template types with each builder, and some without one.
const unsigned long kTypes[] = {8000, 8001, 8002, 8003, 8006, 8020, 8052, 8100, 8104};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _zy_ld_3();
  // The template stores are looked for in the scratch folder; the cross-reference database,
  // looked for in the working folder, is absent, and its lookups only read.
  const std::string& folder = zyfuzz::ScratchFolder();
  setenv("ZY_SYSTEM_CACHE_DIR", folder.c_str(), 1);
  setenv("ZY_USER_DATA_DIR", folder.c_str(), 1);
  std::fclose(stdout);  // the parser prints a number it cannot cross reference
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned long type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  const int inchPound = (data[0] & 0x80) ? 0 : 1;
  RawInput raw;
  CStrList records;
  records.AddTextList(zyfuzz::Text(data + 1, size - 1).c_str(), '\x1e');
  for (int i = 0; i < records.GetLength() && i < 16; ++i) {
    CStrList parts;
    parts.AddTextList(records.GetTextAt(i), '\x1f');
    auto part = [&parts](int k) {
      return std::string(k < parts.GetLength() ? parts.GetTextAt(k) : "");
    };
    raw.Add(part(0), part(1), part(2));
  }

  const std::string db = zyfuzz::ScratchFolder() + "/forms";
  {
    CzyTemplateObject form(10001, db.c_str(), "Form", type, inchPound, 1, 0);
    ZYFUZZ_CHECK(form.IsValid());
    const auto before = Slots(db);
    if (!form.CreateInfoFromRaw(raw.names, raw.entries)) {
      const auto after = Slots(db);
      for (const auto& slot : before) ZYFUZZ_CHECK(after.count(slot) == 1);
      for (const auto& slot : after) {
        const std::string& name = std::get<1>(slot);
        ZYFUZZ_CHECK(before.count(slot) == 1 ||
                     (std::get<0>(slot) == "Form" &&
                      (name == "Title" || name.compare(0, 6, "__zy__") == 0)));
      }
    }
    ZYFUZZ_CHECK(raw.names.GetLength() == raw.entries.GetLength());
  }
  _zy_ld_26(db.c_str());
  return 0;
}
