// Repair of a file that lost its tail at a page boundary, as a crash of the machine or a full
// disk leaves it: the long slot texts spill onto overflow pages, some of which are gone. What
// a lookup of its own reads is kept, nothing is kept cut short, and what is left out is named.
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>

#include "tests/contracts/store/fixture.h"

namespace zytest {
namespace {

using Key = std::pair<std::string, std::string>;  // object, slot

constexpr long kPage = 4096;

class StoreCutShortTest : public StoreTest {
 protected:
  // 24 objects of 10 slots, every third text 1000 to 6000 bytes long, saved and closed.
  void SetUp() override {
    StoreTest::SetUp();
    for (int i = 0; i < 24; ++i) {
      for (int j = 0; j < 10; ++j) {
        const int n = i * 10 + j;
        const size_t length = n % 3 == 0 ? 1000 + (n * 397) % 5000 : 20 + (n * 31) % 150;
        std::string text = std::to_string(n) + ":";
        while (text.size() < length) text += static_cast<char>('a' + (text.size() * 7 + n) % 26);
        const Key key("Object" + std::to_string(i), "slot" + std::to_string(j));
        ASSERT_EQ(_zy_ld_13(db(), key.first.c_str(), key.second.c_str(), text.c_str()), 1);
        written_[key] = text;
      }
    }
    ASSERT_EQ(_zy_ld_34(db()), 1);
    _zy_ld_4();
    whole_ = ReadFile(file());
  }

  // Leaves the file cut after its first pages, with no side files and no backups.
  void CutAfter(long pages) {
    for (const char* side : {"", "-wal", "-shm", "-backup", "-backup-wal"}) {
      std::remove((file() + side).c_str());
    }
    WriteFile(file(), whole_.substr(0, static_cast<size_t>(pages * kPage)));
  }

  // The slots that a lookup of their own reads back as written from the cut file, its lost
  // tail reading as zeros.
  std::set<Key> ReadByLookup() {
    const std::string copy = scratch_.file("lookup.obx");
    std::string cut = ReadFile(file());
    WriteFile(copy, cut + std::string(whole_.size() - cut.size(), '\0'));
    std::set<Key> read;
    sqlite3* connection = nullptr;
    sqlite3_stmt* lookup = nullptr;
    EXPECT_EQ(sqlite3_open_v2(copy.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_prepare_v2(connection, "SELECT value FROM slots WHERE object = ?1 AND name = ?2",
                           -1, &lookup, nullptr),
        SQLITE_OK);
    for (const auto& slot : written_) {
      sqlite3_bind_text(lookup, 1, slot.first.first.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(lookup, 2, slot.first.second.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(lookup) == SQLITE_ROW &&
          std::string(static_cast<const char*>(sqlite3_column_blob(lookup, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(lookup, 0))) == slot.second) {
        read.insert(slot.first);
      }
      sqlite3_reset(lookup);
    }
    sqlite3_finalize(lookup);
    sqlite3_close(connection);
    return read;
  }

  static void Note(const char* obj, const char* slot, int kind, void* context) {
    (*static_cast<std::map<Key, int>*>(context))[Key(obj, slot != nullptr ? slot : "")] = kind;
  }

  std::map<Key, std::string> written_;
  std::string whole_;
};

TEST_F(StoreCutShortTest, KeepsWhatALookupReadsAndNamesWhatItCannotKeepWhole) {
  // Repair kept values cut where a lost overflow page began (the rest zero bytes) as if they
  // were whole, and dropped slots that a lookup still read.
  const long pages = static_cast<long>(whole_.size()) / kPage;
  ASSERT_GT(pages, 60);
  int damaged = 0;
  for (long kept = pages - 1; kept > pages / 2; --kept) {
    SCOPED_TRACE("cut after page " + std::to_string(kept));
    CutAfter(kept);
    const std::string cut = ReadFile(file());
    const std::set<Key> readable = ReadByLookup();
    std::map<Key, int> losses;
    ZyStoreRepairReport report;
    ASSERT_EQ(zy_store_repair_listing(db(), &report, Note, &losses), 1);
    EXPECT_EQ(report.rebuilt, 1);
    EXPECT_TRUE(ReadFile(report.backup) == cut);
    ASSERT_EQ(_zy_ld_31(db()), 1);
    int slotsKept = 0;
    for (const auto& slot : written_) {
      const Key& key = slot.first;
      std::string back = Read(key.first.c_str(), key.second.c_str());
      if (back != "<none>") {
        EXPECT_EQ(back.size(), slot.second.size()) << key.first << " " << key.second;
        EXPECT_TRUE(back == slot.second) << key.first << " " << key.second;
        ++slotsKept;
        continue;
      }
      EXPECT_EQ(readable.count(key), 0u)
          << "a slot that a lookup reads was dropped: " << key.first << " " << key.second;
      EXPECT_TRUE(losses.count(key) != 0 || losses.count(Key(key.first, "")) != 0 ||
                  report.unreadParts)
          << "dropped without being named: " << key.first << " " << key.second;
    }
    EXPECT_EQ(report.slotsKept, slotsKept);
    int named = 0;
    for (const auto& loss : losses) named += loss.second == ZY_LD_DAMAGED_SLOT ? 1 : 0;
    EXPECT_EQ(report.slotsDamaged, named);
    damaged += report.slotsDamaged;
    _zy_ld_4();
  }
  EXPECT_GT(damaged, 0) << "no cut met a value that spilled over the lost pages";
}

}  // namespace
}  // namespace zytest
