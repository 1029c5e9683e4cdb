// An engine of the tests' own that keeps every database in memory, so that the store's contract
// runs over something that is neither SQLite nor a server: the contract's tests pass on it as on
// the real engines, which shows that what they check is the contract's and not an engine's.
// Every name is a database of this engine (this file is the test program's engine list). A
// transaction keeps a copy of the data to return to; snapshots see the data as it is, since
// only this process reaches it and the store runs one call at a time. Transactions and
// snapshots hold the store's lock from their begin to their end, as the store's engines do.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/store/engine.h"
#include "contracts/store/serial.h"

namespace zystore {
namespace {

// Keeps databases as nested maps, from key to database to object to slot. The engine finds or
// makes an entry in the process-wide map and opens a connection that edits that entry directly, so
// connections to one key share their data. The maps sort by name, so separate numbers record the
// order of creation for the listings. Successful edits end by stamping the database with a new
// change number. Begin copies the whole data and Rollback puts the copy back, while Commit merely
// drops it.
struct FakeSlot {
  std::string value;
  // Given once, when Put makes the slot, and counted from 1. Setting a new value keeps it, so the
  // slot keeps its place in listings.
  std::int64_t seq = 0;
};

struct FakeObject {
  // 0 marks an object the map has only just inserted; MakeObject then gives it a number from 1 up.
  std::int64_t id = 0;
  std::map<std::string, FakeSlot> slots;  // by name, in byte order
  // Deleting a slot does not lower this. With slots a = 1 and b = 2, deleting a and adding it
  // again gives it 3, so it is listed after b.
  std::int64_t lastSeq = 0;
};

struct FakeData {
  std::map<std::string, FakeObject> objects;
  std::int64_t lastId = 0;
};

// The process's databases by key, each with the number of its making.
struct FakeDatabase {
  std::shared_ptr<FakeData> data = std::make_shared<FakeData>();
  std::uint64_t incarnation = 0;
  // A number from NextNumber and not a count of edits, so it is of use only for comparing whether
  // the data changed.
  std::uint64_t changes = 0;
};

// Built at first use and never destroyed, which avoids questions of destruction order at exit.
// Connections keep references to its entries; a std::map leaves those valid when other keys are
// added or removed.
std::map<std::string, FakeDatabase>& Databases() {
  static auto* databases = new std::map<std::string, FakeDatabase>;
  return *databases;
}

// Incarnations and changes draw on the same counter, so a database removed and made again under
// its old key gets a different incarnation.
std::uint64_t NextNumber() {
  static std::uint64_t last = 0;
  return ++last;
}

// The items of a map ordered by a number of theirs.
template <typename Item, typename Number>
std::vector<const Item*> InOrder(const std::map<std::string, Item>& items, Number number) {
  std::vector<std::pair<std::int64_t, const Item*>> ordered;
  for (const auto& item : items) ordered.emplace_back(number(item.second), &item.second);
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Item*> out;
  for (const auto& item : ordered) out.push_back(item.second);
  return out;
}

// Holds a reference to its database's entry, so that entry must outlive it. The data is shared
// with other connections to the key, but the transaction copy and the snapshot count belong to
// this one.
class FakeConnection : public Connection {
 public:
  explicit FakeConnection(FakeDatabase& database) : database_(database) {}
  ~FakeConnection() override { Settle(); }

  bool Writable() const override { return true; }
  bool KeepAfterClose() const override { return true; }

  int ReadSlot(const char* obj, const char* slot, TextSink& sink) override {
    const FakeSlot* found = Find(obj, slot);
    // An empty value reads as a missing slot, although SlotExists finds it; AddSlot makes such
    // slots.
    if (found == nullptr || found->value.empty()) return MissingSlotStatus(obj);
    return sink.Take(found->value.c_str(), static_cast<int>(found->value.size()));
  }
  int ReadSlotOnly(const char* obj, const char* slot, TextSink& sink) override {
    const FakeSlot* found = Find(obj, slot);
    // Unlike ReadSlot, this gives the same answer whether the slot, its value or the whole object
    // is missing.
    if (found == nullptr || found->value.empty()) return ZY_LD_NO_SLOT;
    return sink.Take(found->value.c_str(), static_cast<int>(found->value.size()));
  }
  int ObjectExists(const char* obj) override {
    return Data().objects.count(obj) ? ZY_LD_OK : ZY_LD_NO_OBJECT;
  }
  int SlotExists(const char* obj, const char* slot) override {
    return Find(obj, slot) != nullptr ? ZY_LD_OK : ZY_LD_NO_SLOT;
  }
  int FirstSlotName(const char* obj, std::string& name) override {
    auto object = Data().objects.find(obj);
    if (object == Data().objects.end()) return ZY_LD_NO_OBJECT;
    std::string first;
    std::int64_t lowest = 0;
    for (const auto& slot : object->second.slots) {
      // The map runs in name order, so the lowest sequence number has to be searched for. With A =
      // 2 and B = 1, A is taken first and then replaced by B.
      if (first.empty() || slot.second.seq < lowest) {
        first = slot.first;
        lowest = slot.second.seq;
      }
    }
    if (first.empty()) return ZY_LD_NO_SLOT;
    name = first;
    return ZY_LD_OK;
  }

  int ListObjects(const std::function<void(const char*)>& each) override {
    std::vector<std::pair<std::int64_t, const std::string*>> ordered;
    // The pairs sort by id, and ids differ, so the pointers never decide the order. They point at
    // the map's own keys, so the callback must not delete objects.
    for (const auto& object : Data().objects) ordered.emplace_back(object.second.id, &object.first);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& object : ordered) each(object.second->c_str());
    return ZY_LD_OK;
  }
  int ListSlotNames(const char* obj, const std::function<void(const char*)>& each) override {
    return ListSlots(obj, [&](const char* name, const char*) { each(name); });
  }
  int ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                           const std::function<void(const char*)>& each) override {
    auto object = Data().objects.find(obj);
    if (object == Data().objects.end()) return ZY_LD_OK;
    const auto& slots = object->second.slots;
    // The range includes the first name and excludes the end: from "a" to "c" it yields "a" and
    // "b" but not "c". Names come in byte order here, not in order of creation as in ListSlots.
    for (auto slot = slots.lower_bound(first); slot != slots.end() && slot->first < end; ++slot) {
      each(slot->first.c_str());
    }
    return ZY_LD_OK;
  }
  int ListSlots(const char* obj,
                const std::function<void(const char*, const char*)>& each) override {
    auto object = Data().objects.find(obj);
    // An object that does not exist lists nothing and still gives OK, where FirstSlotName reports
    // it as missing.
    if (object == Data().objects.end()) return ZY_LD_OK;
    std::vector<std::pair<std::int64_t, const std::string*>> ordered;
    for (const auto& slot : object->second.slots)
      ordered.emplace_back(slot.second.seq, &slot.first);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& slot : ordered) {
      each(slot.second->c_str(), object->second.slots.at(*slot.second).value.c_str());
    }
    return ZY_LD_OK;
  }

  int SetSlot(const char* obj, const char* slot, const char* text) override {
    // Put makes a missing object or slot on the way, so a write needs no earlier CreateObject.
    Put(obj, slot).value = text;
    return Changed();
  }
  // The blocker counts by its existence, so an empty slot blocks too, and a null blocker blocks
  // nothing. A blocked call is no failure: it gives OK with *put at 0 and leaves the change number
  // alone.
  int SetSlotUnless(const char* obj, const char* slot, const char* text, const char* blocker,
                    int* put) override {
    *put = blocker == nullptr || Find(obj, blocker) == nullptr ? 1 : 0;
    return *put ? SetSlot(obj, slot, text) : ZY_LD_OK;
  }
  int AppendSlot(const char* obj, const char* slot, const char* text) override {
    FakeSlot& held = Put(obj, slot);
    // The newline goes only between texts: appending "a" to an empty slot gives "a", and appending
    // "b" then gives "a\nb".
    held.value = held.value.empty() ? std::string(text) : held.value + "\n" + text;
    return Changed();
  }
  int AddSlot(const char* obj, const char* slot) override {
    Put(obj, slot);
    return Changed();
  }
  // A missing object or slot is reported through *deleted as 0, with status OK. The change number
  // moves on in either case.
  int DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted) override {
    auto object = Data().objects.find(obj);
    *deleted = object != Data().objects.end() && object->second.slots.erase(slot) > 0 ? 1 : 0;
    return Changed();
  }
  int CreateObject(const char* obj, const char* parents) override {
    // An existing object is left as it is: the parents passed here are ignored and no change is
    // recorded.
    if (Data().objects.count(obj)) return ZY_LD_OK;
    MakeObject(obj);
    // The parents are stored as the text of an ordinary slot, which is the new object's first.
    // Without parents there is no such slot.
    if (parents[0] != '\0') Put(obj, "type").value = parents;
    return Changed();
  }
  int DeleteObject(const char* obj) override {
    if (Data().objects.erase(obj) == 0) return ZY_LD_NO_OBJECT;
    return Changed();
  }
  int WriteObjects(const std::vector<ObjectRecord>& records) override {
    for (const ObjectRecord& record : records) {
      // Replaces the object's slots as a whole. An existing object keeps its id and so its place
      // among the objects, while its slots are ordered anew as the record gives them.
      MakeObject(record.name.c_str()).slots.clear();
      for (const auto& slot : record.slots)
        Put(record.name.c_str(), slot.first.c_str()).value = slot.second;
    }
    return Changed();
  }

  int Begin() override {
    if (saved_) return ZY_LD_IN_TRANSACTION;
    if (snapshots_ > 0) return ZY_LD_ERROR;
    // The edits that follow go straight into the shared data; this copy is what Rollback returns
    // to.
    saved_ = std::make_unique<FakeData>(Data());
    HoldStore();
    return ZY_LD_OK;
  }
  int Commit() override {
    if (!saved_) return ZY_LD_ERROR;
    saved_.reset();
    ReleaseStore();
    return ZY_LD_OK;
  }
  // The copy is assigned into the data object in place, so the numbering of objects and slots goes
  // back with it. The change number does not go back: it gets a new value, since the data differs
  // from what was there during the transaction.
  int Rollback() override {
    if (!saved_) return ZY_LD_ERROR;
    *database_.data = *saved_;
    saved_.reset();
    ReleaseStore();
    return Changed();
  }
  bool InTransaction() const override { return saved_ != nullptr; }
  int BeginRead() override {
    // Outside a transaction, nested snapshots take the lock once: two BeginRead calls hold it as
    // the count leaves 0, and two EndRead calls release it as the count returns to 0. Inside a
    // transaction the lock is already held.
    if (snapshots_++ == 0 && !saved_) HoldStore();
    return ZY_LD_OK;
  }
  int EndRead() override {
    if (snapshots_ == 0) return ZY_LD_ERROR;
    if (--snapshots_ == 0 && !saved_) ReleaseStore();
    return ZY_LD_OK;
  }
  bool HoldsSnapshot() const override { return snapshots_ > 0 && !saved_; }
  void Settle() override {
    if (saved_) Rollback();
    while (snapshots_ > 0) EndRead();
  }

  int Save() override { return ZY_LD_OK; }
  int CheckIntegrity(std::vector<CheckFinding>&) override { return ZY_LD_OK; }
  int FormatVersion(int* version) override {
    *version = 1;
    return ZY_LD_OK;
  }
  int ChangeCounter(std::uint64_t* counter) override {
    *counter = database_.changes;
    return ZY_LD_OK;
  }
  int CopyTo(const std::string& key) override {
    auto& databases = Databases();
    if (databases.count(key)) return ZY_LD_EXISTS;
    // The copy gets data of its own, so later edits to either database do not reach the other.
    // What is copied is the live data, including edits of a transaction still running.
    FakeDatabase& copy = databases[key];
    *copy.data = Data();
    copy.incarnation = NextNumber();
    return ZY_LD_OK;
  }

 private:
  FakeData& Data() { return *database_.data; }
  // Gives null when either the object or the slot is missing. The pointer leads into the map, so
  // it holds only until that slot is deleted or the data is replaced.
  const FakeSlot* Find(const char* obj, const char* slot) {
    auto object = Data().objects.find(obj);
    if (object == Data().objects.end()) return nullptr;
    auto found = object->second.slots.find(slot);
    return found != object->second.slots.end() ? &found->second : nullptr;
  }
  FakeObject& MakeObject(const char* obj) {
    // The lookup inserts a missing object, which is what makes the id test below tell new from
    // old.
    FakeObject& object = Data().objects[obj];
    if (object.id == 0) object.id = ++Data().lastId;
    return object;
  }
  // The slot, made last in its object's order when it is new.
  FakeSlot& Put(const char* obj, const char* slot) {
    FakeObject& object = MakeObject(obj);
    auto found = object.slots.find(slot);
    if (found != object.slots.end()) return found->second;
    FakeSlot& made = object.slots[slot];
    made.seq = ++object.lastSeq;
    return made;
  }
  int Changed() {
    database_.changes = NextNumber();
    return ZY_LD_OK;
  }

  FakeDatabase& database_;
  std::unique_ptr<FakeData> saved_;  // the data to return to; set while a transaction runs
  int snapshots_ = 0;
};

// Excludes nobody, since the databases live in this process's memory and no other process can
// reach them.
class NoLock : public UpdateLock {
 public:
  int Acquire() override { return ZY_LD_OK; }
  void Release() override {}
  void Abandon() override {}
};

class FakeEngine : public Engine {
 public:
  const char* Name() const override { return "fake"; }
  const char* Version() const override { return "1"; }
  // The name is used unchanged as the key, so "a" and "./a" are two databases.
  std::string Key(const char* db) override { return db; }
  bool NameFollowsWorkingFolder(const char*) override { return false; }
  bool Exists(const std::string& key) override { return Databases().count(key) > 0; }
  bool Occupied(const std::string& key) override { return Exists(key); }
  std::string Incarnation(const std::string& key) override {
    auto found = Databases().find(key);
    return found != Databases().end() ? std::to_string(found->second.incarnation) : "";
  }
  std::string Place(const std::string& key) override { return "memory " + key; }
  bool IsOwnFile(const std::string&, const std::string&) override { return false; }
  std::unique_ptr<Connection> Open(const std::string& key, int* status) override {
    // Searches without inserting, since indexing the map would create the database that is only to
    // be opened.
    auto found = Databases().find(key);
    if (found == Databases().end()) {
      *status = ZY_LD_NOT_OPEN;
      return nullptr;
    }
    *status = ZY_LD_OK;
    return std::make_unique<FakeConnection>(found->second);
  }
  std::unique_ptr<Connection> Create(const std::string& key, int* status) override {
    FakeDatabase& made = Databases()[key];
    // The entry has to be in the map before Open is called, because Open only finds databases.
    made.incarnation = NextNumber();
    return Open(key, status);
  }
  int Remove(const std::string& key) override {
    // Destroys the entry that connections refer to, so they must be gone first. Removing an
    // unknown key also gives OK.
    Databases().erase(key);
    return ZY_LD_OK;
  }
  std::unique_ptr<UpdateLock> NewLock(const std::string&) override {
    return std::make_unique<NoLock>();
  }
  int Repair(const std::string&, ZyStoreRepairReport*, std::vector<RepairLoss>*) override {
    return ZY_LD_OK;
  }
};

}  // namespace

bool EnginesUsable() { return true; }

// The name plays no part in the choice. The one engine is made at first use and has no state of
// its own, as the data lives in Databases().
Engine& EngineFor(const char*) {
  static auto* engine = new FakeEngine();
  return *engine;
}

}  // namespace zystore
