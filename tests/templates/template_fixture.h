// Shared by the template tests: a store started per test in a fresh folder that is also the
// working folder (where the cross-reference database is found) and the template stores'
// directory, raw input built the way the applications hand it over, and readers of what the
// store holds.
#ifndef ZYBASE_TESTS_TEMPLATES_TEMPLATE_FIXTURE_H
#define ZYBASE_TESTS_TEMPLATES_TEMPLATE_FIXTURE_H

#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/raw_lists.h"
#include "tests/support/store_test.h"
#include "zybase.h"

namespace templatetest {

const unsigned long kUser = 10001;

// A template whose protected builders and writers the tests call.
class Probe : public CzyTemplateObject {
 public:
  using CzyTemplateObject::CreateNoteInfo;
  using CzyTemplateObject::CreateScrollInfo;
  using CzyTemplateObject::CreateTitleInfo;
  using CzyTemplateObject::CzyTemplateObject;
  using CzyTemplateObject::IsScrollType;
};

// One pick of a pick list: its name and value and, when sub is not empty, a second-level list
// with that number.
struct Pick {
  std::string name;
  std::string value;
  std::vector<std::string> sub = {};
  std::uint64_t subNumber = 0;
};

// The raw input of a template: the parallel names and entries lists, whose data words hold the
// addresses of the pick lists this object owns.
class RawInput : public zytest::RawLists {
 public:
  void Add(const std::string& name, const std::string& entry) { AddEntry(name, entry, 0, 0); }
  void Add(const std::string& name, const std::string& entry, const std::vector<Pick>& picks) {
    CStrList* itemNames = Own();
    CStrList* itemValues = Own();
    for (const Pick& pick : picks) {
      std::uint64_t sub = 0;
      if (!pick.sub.empty()) {
        CStrList* subList = Own();
        for (std::size_t i = 0; i < pick.sub.size(); ++i) {
          subList->Append(pick.sub[i].c_str(), i == 0 ? pick.subNumber : 0);
        }
        sub = Address(subList);
      }
      itemNames->Append(pick.name.c_str(), sub);
      itemValues->Append(pick.value.c_str(), 0);
    }
    AddEntry(name, entry, Address(itemNames), Address(itemValues));
  }
};

// A raw entry: sixteen fields (defaults with the given lines replaced), then the note lines.
inline std::string Entry(const std::map<int, std::string>& fields = {},
                         const std::vector<std::string>& notes = {}) {
  std::vector<std::string> lines = {"10",  "FT", "2", "1", "3",    "20",   "8", "0",
                                    "100", "5",  "1", "1", "1200", "1300", "0", "0"};
  for (const auto& [line, text] : fields) lines[static_cast<std::size_t>(line)] = text;
  lines.insert(lines.end(), notes.begin(), notes.end());
  std::string entry;
  for (std::size_t i = 0; i < lines.size(); ++i) entry += (i ? "\n" : "") + lines[i];
  return entry;
}

// Field lines of a raw entry.
enum Line { kUnits = 1, kCardNumber = 4, kMin = 7, kNewNumber = 13, kScroll = 14, kNotes = 15 };

class TemplateTest : public zytest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(chdir(scratch_.path().c_str()), 0);
    setenv("ZY_SYSTEM_CACHE_DIR", scratch_.path().c_str(), 1);
    setenv("ZY_USER_DATA_DIR", scratch_.path().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZY_SYSTEM_CACHE_DIR");
    unsetenv("ZY_USER_DATA_DIR");
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    StoreTest::TearDown();
  }

  // A new template "Pump" of the type in db_ (created).
  std::unique_ptr<Probe> Open(unsigned long type, const char* name = "Pump") {
    return std::make_unique<Probe>(kUser, db_.c_str(), name, type, 1, 1, 0);
  }

  // The attribute's value as the stored dictionary of the field holds it, "<absent>" when the
  // field or the attribute is not stored.
  std::string Stored(const std::string& slot, const std::string& attribute,
                     const char* object = "Pump") {
    const std::string text = StoreTest::Stored(object, slot);
    if (text == "<absent>") return text;
    CzyStrListPair dictionary;
    dictionary.SetDelimiters(CzyValueSlot::kNameDelimiter, CzyValueSlot::kPairDelimiter);
    dictionary.AddTextBlob(text.c_str());
    CzyString value;
    return dictionary.GetValue(attribute.c_str(), value) ? value.Str() : "<absent>";
  }
  // The stored slot's own text.
  std::string Plain(const char* object, const std::string& slot) {
    return StoreTest::Stored(object, slot);
  }

  // The cross-reference database in the working folder: number -> new name, display name.
  void MakeCrossReference(const std::map<int, std::pair<std::string, std::string>>& rows) {
    CzyGenericObject crossReference(kUser, "NewCrossRef", "NewNameToNumCrossRef", 1, "", 0);
    ASSERT_TRUE(crossReference.IsValid());
    for (const auto& [number, names] : rows) {
      CStrList value;
      value.Append(names.first.c_str());
      value.Append(names.second.c_str());
      crossReference.SetValue(std::to_string(number).c_str(), value, 0);
    }
  }

  zytest::MessageCapture messages_;

 private:
  std::string cwd_;
};

}  // namespace templatetest

#endif
