// The search through parents, the same whichever engine answers it: random parent graphs (with
// cycles, missing parents, empty and repeated lines, values, empty slots and series at random
// levels) written to a database file and to the suite's database, and every inherited read, and
// every read of a slot, its series or else through the parents, compared.
// In the server runs the suite's database lives on the server, which answers the search in one
// statement; the file walks it a level at a time.
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "contracts/store/slot_series.h"
#include "tests/contracts/store/fixture.h"
#include "tests/support/file_only.h"
#include "tests/support/scratch_folder.h"

namespace zytest {
namespace {

// The answer of one read: result, status, the value or the size it needs.
struct Answer {
  int result;
  int status;
  std::string text;
  int needed;
  bool operator==(const Answer& other) const {
    return result == other.result && status == other.status && text == other.text &&
           needed == other.needed;
  }
  friend std::ostream& operator<<(std::ostream& out, const Answer& answer) {
    return out << answer.result << " status " << answer.status << " \"" << answer.text
               << "\" needs " << answer.needed;
  }
};

Answer ReadInherited(const std::string& db, const std::string& obj, const char* slot, int size) {
  char buffer[64];
  const int result = _zy_ld_10(db.c_str(), obj.c_str(), slot, buffer, "inherit", size);
  return {result, _zy_ld_55(), result ? buffer : "", zy_store_needed_size()};
}

// The series of slot: "slot#1", "slot#2", ...
zystore::SeriesNames SeriesOf(const std::string& slot) {
  return [slot](int index, std::string& name) {
    name = slot + "#" + std::to_string(index);
    return index <= 3;
  };
}

// The answer of one read of the slot, else its series, else through the parents, shown whole.
std::string ReadSeriesOrInherited(const std::string& db, const std::string& obj,
                                  const std::string& slot, int size) {
  std::string text;
  std::vector<std::string> texts;
  int inherited = 7;
  const int result = zystore::ReadSlotSeriesOrInherited(db.c_str(), obj.c_str(), slot.c_str(), size,
                                                        (slot + "#").c_str(), SeriesOf(slot), text,
                                                        texts, inherited);
  std::string shown = std::to_string(result) + " status " + std::to_string(_zy_ld_55()) + " \"" +
                      text + "\" inherited " + std::to_string(inherited);
  for (const std::string& piece : texts) shown += " [" + piece + "]";
  return shown;
}

// A random graph of objects N0..N7 (two with bytes to escape) whose parents may also be M0 and M1,
// which are never made; some objects are never made either. Written into db.
class Graph {
 public:
  explicit Graph(unsigned seed) : random_(seed) {
    for (int i = 0; i < 6; ++i) names_.push_back("N" + std::to_string(i));
    // Names whose bytes a server's text forms escape: a backslash, and bytes past ASCII.
    names_.insert(names_.end(), {"N\\6", "N7\xc3\xa9"});
    for (const std::string& name : names_) {
      if (Chance(8)) continue;  // never made: a missing parent, or a read of a missing object
      std::string parents;
      const int count = Pick(4);
      for (int p = 0; p < count; ++p) {
        if (p > 0) parents += Chance(6) ? "\n\n" : "\n";
        parents += Chance(5) ? "M" + std::to_string(Pick(2)) : names_[Pick(8)];
      }
      std::vector<std::pair<std::string, std::string>> slots;
      if (Chance(3)) slots.emplace_back("Price", Chance(4) ? "" : "price of " + name);
      if (Chance(4))
        slots.emplace_back("Tag", std::string(Pick(40) + 1, static_cast<char>('a' + Pick(26))));
      for (int index = 1; Chance(3) && index <= 3; ++index) {
        slots.emplace_back("Price#" + std::to_string(index), Chance(4) ? "" : "piece of " + name);
      }
      objects_.push_back({name, parents, slots});
    }
  }

  bool WriteTo(const std::string& db) const {
    for (const Object& object : objects_) {
      if (_zy_ld_20(db.c_str(), object.name.c_str(), object.parents.c_str()) != 1) return false;
      for (const auto& slot : object.slots) {
        const std::string& text = slot.second;
        const int done =
            text.empty()
                ? _zy_ld_21(db.c_str(), object.name.c_str(), slot.first.c_str())
                : _zy_ld_13(db.c_str(), object.name.c_str(), slot.first.c_str(), text.c_str());
        if (done != 1) return false;
      }
    }
    return true;
  }

  // Every object name that a read may ask for, the missing ones included.
  std::vector<std::string> Asked() const {
    std::vector<std::string> asked = names_;
    asked.insert(asked.end(), {"M0", "M1"});
    return asked;
  }

 private:
  struct Object {
    std::string name;
    std::string parents;
    std::vector<std::pair<std::string, std::string>> slots;
  };

  int Pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }

  std::mt19937 random_;
  std::vector<std::string> names_;
  std::vector<Object> objects_;
};

using StoreInheritSearchTest = StoreTest;

TEST_F(StoreInheritSearchTest, EveryEngineAnswersTheSearchOfRandomParentGraphsAlike) {
  // In the server runs the scratch folder is mapped: the file lies beside it.
  const std::string parent =
      OnServer(db_) ? std::filesystem::temp_directory_path().parent_path().string() : "";
  zyscratch::Folder files("inherit", parent);
  ASSERT_TRUE(files.made());
  ASSERT_EQ(_zy_ld_34(db()), 1);
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string file = files.file("graph" + std::to_string(seed));
    const std::string other = db_ + std::to_string(seed);
    ASSERT_FALSE(OnServer(file));
    Graph graph(seed);
    ASSERT_EQ(_zy_ld_22(file.c_str()), 1);
    ASSERT_EQ(_zy_ld_22(other.c_str()), 1);
    ASSERT_TRUE(graph.WriteTo(file));
    ASSERT_TRUE(graph.WriteTo(other));
    for (const std::string& obj : graph.Asked()) {
      for (const char* slot : {"Price", "Tag", "type", "None"}) {
        for (int size : {64, 8}) {
          SCOPED_TRACE(obj + " " + slot + " size " + std::to_string(size));
          EXPECT_EQ(ReadInherited(other, obj, slot, size), ReadInherited(file, obj, slot, size));
          EXPECT_EQ(ReadSeriesOrInherited(other, obj, slot, size),
                    ReadSeriesOrInherited(file, obj, slot, size));
        }
      }
    }
    ASSERT_EQ(_zy_ld_33(file.c_str()), 1);
    ASSERT_EQ(_zy_ld_33(other.c_str()), 1);
  }
}

}  // namespace
}  // namespace zytest
