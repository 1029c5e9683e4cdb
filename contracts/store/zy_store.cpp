/*
** The store's C entry points: argument checks, the status of the last operation, and the
** dispatch to the open database. The work itself is in registry.h (which databases are open),
** the engine that keeps each database (engine.h), inherit.h, exchange.h and copy.h.
**
** Every entry point runs through Safely, which holds the store's lock for the call (serial.h),
** bounds its waits for a server (call_deadline.h) and catches whatever the C++ library may throw
*(memory exhaustion), reporting it as
** ZY_LD_ERROR: nothing crosses the C boundary.
*/
#include "contracts/store/zy_store.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "contracts/store/buffer.h"
#include "contracts/store/byte_order.h"
#include "contracts/store/call_deadline.h"
#include "contracts/store/change_counter.h"
#include "contracts/store/copy.h"
#include "contracts/store/exchange.h"
#include "contracts/store/files.h"
#include "contracts/store/inherit.h"
#include "contracts/store/library_call.h"
#include "contracts/store/listing.h"
#include "contracts/store/registry.h"
#include "contracts/store/serial.h"
#include "contracts/store/slot_listing.h"
#include "contracts/store/slot_probe.h"
#include "contracts/store/slot_series.h"
#include "contracts/text/text_check.h"
#include "contracts/text/text_split.h"

using zystore::BufferSink;
using zystore::BufferWriter;
using zystore::CallOpen;
using zystore::Connection;
using zystore::Location;
using zystore::OpenMode;
using zystore::PrefixEnd;
using zystore::Registry;
using zystore::StoreFile;
using zystore::StringSink;

namespace {

// Each thread's own: a caller asks right after its failed call.
thread_local int lastStatus = ZY_LD_OK;
thread_local int lastNeeded = 0;
thread_local int lastSystemError = 0;
// The holds this thread took through zy_store_hold and has not released.
thread_local int heldByThisThread = 0;
ZyStoreMessageHandler messageHandler = nullptr;
void* messageContext = nullptr;

// Records the status; the call's result: 1 for ZY_LD_OK, else 0.
int Done(int status) {
  lastStatus = status;
  return status == ZY_LD_OK ? 1 : 0;
}

// Told of every call of the store's contract (its name), before it runs; defined only by test
// programs that count the store's work. The library refers to it weakly and exports nothing.
extern "C" __attribute__((weak, visibility("default"))) void zybase_note_store_call(
    const char* call);

// Runs one call of the contract, named call (null for a call that no engine answers): under the
// store's lock, with whatever the C++ library throws (memory exhaustion) reported as
// ZY_LD_ERROR.
template <typename Work>
int Safely(const char* call, Work work) {
  if (call != nullptr && zybase_note_store_call != nullptr) zybase_note_store_call(call);
  try {
    zystore::SerialCall serial;
    zystore::CallDeadline deadline;
    if (!zystore::EnginesUsable()) return Done(ZY_LD_ERROR);
    return Done(work());
  } catch (...) {
    return Done(ZY_LD_ERROR);
  }
}

// Empties a caller's buffer before anything else, so that a failure leaves an empty text.
void Clear(char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

// The start of a call that fills the caller's value or listing buffer.
void StartBuffer(char* buffer, int size) {
  lastNeeded = 0;
  Clear(buffer, size);
}

// Notes what a buffer that was too small would have needed; the status passes through.
template <typename Writer>
int NoteNeeded(int status, const Writer& writer) {
  if (status == ZY_LD_TOO_SMALL) lastNeeded = writer.needed();
  return status;
}

// The database open in this process for reading (any mode) / writing (update mode); null with
// *status set otherwise.
StoreFile* ForRead(const char* db, int* status) {
  StoreFile* file = Registry::Instance().FindOpen(db);
  *status = file != nullptr ? ZY_LD_OK : ZY_LD_NOT_OPEN;
  return file;
}

// Why an open database cannot take writes: ZY_LD_READ_ONLY, or ZY_LD_ERROR when its file was
// deleted or replaced under it or a read snapshot holds it; ZY_LD_OK when it can.
int WriteStatus(StoreFile& file) {
  if (file.ReadOnly()) return ZY_LD_READ_ONLY;
  if (file.database().HoldsSnapshot()) return ZY_LD_ERROR;
  return file.StillInPlace() ? ZY_LD_OK : ZY_LD_ERROR;
}

StoreFile* ForWrite(const char* db, int* status) {
  StoreFile* file = ForRead(db, status);
  if (file == nullptr) return nullptr;
  *status = WriteStatus(*file);
  return *status == ZY_LD_OK ? file : nullptr;
}

// work(database) when db was given with the other arguments and is open in this process, for
// update when forWrite is set.
template <typename Work>
int OnOpen(const char* call, bool forWrite, const char* db, bool argumentsGiven, Work work) {
  return Safely(call, [&] {
    if (!zytext::HasText(db) || !argumentsGiven) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    int status;
    StoreFile* file = forWrite ? ForWrite(db, &status) : ForRead(db, &status);
    return file != nullptr ? work(file->database()) : status;
  });
}

template <typename Work>
int ReadFrom(const char* call, const char* db, bool argumentsGiven, Work work) {
  return OnOpen(call, false, db, argumentsGiven, work);
}

template <typename Work>
int WriteTo(const char* call, const char* db, bool argumentsGiven, Work work) {
  return OnOpen(call, true, db, argumentsGiven, work);
}

// Closes the database here for good and takes its update lock into lock, so that it may be
// removed or replaced; *was tells how it was open here. While another process holds the lock
// this fails with ZY_LD_LOCKED and changes nothing.
int TakeOver(const char* db, const Location& location, zystore::UpdateLock& lock, OpenMode* was) {
  Registry& registry = Registry::Instance();
  StoreFile* open = registry.FindOpen(db);
  // Open for update here, the entry holds the lock itself, which would refuse a second one.
  bool holding = open != nullptr && !open->ReadOnly();
  *was = OpenMode::kClosed;
  if (!holding) {
    int status = lock.Acquire();
    if (status != ZY_LD_OK) return status;
  }
  *was = registry.Drop(location);
  return holding ? lock.Acquire() : ZY_LD_OK;
}

bool IsMode(const char* mode) {
  return mode != nullptr && (mode[0] == '\0' || std::strcmp(mode, "inherit") == 0);
}

// A slot read in mode "" or "inherit" into sink; an inherited read sees one snapshot.
int ReadValue(Connection& database, const char* obj, const char* slot, const char* mode,
              zystore::TextSink& sink) {
  return mode[0] == '\0' ? database.ReadSlot(obj, slot, sink)
                         : database.ReadInherited(obj, slot, sink);
}

// The database the name leads to, which must be there: its location, or the status that says
// why there is none.
int LocateExisting(const char* db, Location& location) {
  location = Registry::Instance().Locate(db);
  return !location.key.empty() && location.engine->Occupied(location.key) ? ZY_LD_OK
                                                                          : ZY_LD_NOT_OPEN;
}

using zytext::IsOneLineName;

// The parent names (the text of the slot "type") into sink; an object without parents gives
// no text and ZY_LD_OK.
int ReadParentsInto(Connection& database, const char* obj, zystore::TextSink& sink) {
  int status = database.ReadSlot(obj, "type", sink);
  return status == ZY_LD_NO_SLOT ? static_cast<int>(ZY_LD_OK) : status;
}

// The check of zy_store_check and zy_store_check_listing, counted as the call named call.
int CheckListing(const char* call, const char* db, ZyStoreCheckHandler each, void* context) {
  return Safely(call, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    std::vector<zystore::CheckFinding> findings;
    int status;
    {
      CallOpen file(db, OpenMode::kReadOnly);
      status = file.status();
      if (status == ZY_LD_OK) status = file.file()->database().CheckIntegrity(findings);
    }
    for (const zystore::CheckFinding& finding : findings) {
      if (each == nullptr) break;
      const bool problem = finding.item == ZY_LD_CHECK_PROBLEM;
      const ZyStoreCheckItem item{
          finding.item,
          finding.check.c_str(),
          finding.count,
          problem && !finding.object.empty() ? finding.object.c_str() : nullptr,
          problem && !finding.slot.empty() ? finding.slot.c_str() : nullptr,
          finding.text.c_str()};
      each(&item, context);
    }
    return status;
  });
}

}  // namespace

namespace zystore {

int SlotExists(const char* db, const char* obj, const char* slot) {
  return ReadFrom(__func__, db, zytext::HasText(obj) && zytext::HasText(slot),
                  [&](Connection& database) { return database.SlotExists(obj, slot); });
}

int FirstSlotName(const char* db, const char* obj, std::string& name) {
  name.clear();
  return ReadFrom(__func__, db, zytext::HasText(obj),
                  [&](Connection& database) { return database.FirstSlotName(obj, name); });
}

int ListSlotNamesWithPrefix(const char* db, const char* obj, const char* prefix,
                            const std::function<void(const char*)>& each) {
  const std::string end = prefix != nullptr ? PrefixEnd(prefix) : std::string();
  return ReadFrom(__func__, db, zytext::HasText(obj) && !end.empty(), [&](Connection& database) {
    return database.ListSlotNamesBetween(obj, prefix, end.c_str(), each);
  });
}

int ListObjectNames(const char* db, const std::function<void(const char*)>& each) {
  return ReadFrom(__func__, db, true,
                  [&](Connection& database) { return database.ListObjects(each); });
}

int ReadParentNames(const char* db, const char* obj, std::string& lines) {
  lines.clear();
  return ReadFrom(__func__, db, zytext::HasText(obj), [&](Connection& database) {
    StringSink sink(lines);
    return ReadParentsInto(database, obj, sink);
  });
}

int ReadSlotText(const char* db, const char* obj, const char* slot, const char* mode,
                 std::string& text) {
  text.clear();
  return ReadFrom(__func__, db, zytext::HasText(obj) && zytext::HasText(slot) && IsMode(mode),
                  [&](Connection& database) {
                    StringSink sink(text);
                    return ReadValue(database, obj, slot, mode, sink);
                  });
}

namespace {

// A read of a slot or its series as the call named call, by read(database, sink).
template <typename Read>
int ReadSeriesCall(const char* call, const char* db, const char* obj, const char* slot, int size,
                   const char* prefix, std::string& text, std::vector<std::string>& texts,
                   Read read) {
  text.clear();
  texts.clear();
  return ReadFrom(call, db,
                  zytext::HasText(obj) && zytext::HasText(slot) && size > 0 && prefix != nullptr,
                  [&](Connection& database) {
                    StringSink sink(text, size);
                    const int status = read(database, sink);
                    if (status != ZY_LD_OK) text.clear();
                    if (status != ZY_LD_NO_SLOT) texts.clear();
                    return status;
                  });
}

}  // namespace

int ReadSlotOrSeries(const char* db, const char* obj, const char* slot, int size,
                     const char* prefix, const SeriesNames& series, std::string& text,
                     std::vector<std::string>& texts) {
  return ReadSeriesCall(__func__, db, obj, slot, size, prefix, text, texts,
                        [&](Connection& database, zystore::TextSink& sink) {
                          return database.ReadSlotOrSeries(obj, slot, prefix, series, sink, texts);
                        });
}

int ReadSlotSeriesOrInherited(const char* db, const char* obj, const char* slot, int size,
                              const char* prefix, const SeriesNames& series, std::string& text,
                              std::vector<std::string>& texts, int& inherited) {
  bool fromParent = false;
  const int result = ReadSeriesCall(__func__, db, obj, slot, size, prefix, text, texts,
                                    [&](Connection& database, zystore::TextSink& sink) {
                                      return database.ReadSlotSeriesOrInherited(
                                          obj, slot, prefix, series, sink, texts, &fromParent);
                                    });
  inherited = result && fromParent ? 1 : 0;
  return result;
}

int RewriteSlots(const char* db, const char* obj, const char* gone, const SeriesNames& series,
                 const std::vector<std::pair<std::string, std::string>>& texts) {
  bool given = IsOneLineName(obj) && (gone == nullptr || zytext::HasText(gone));
  for (const auto& text : texts) given = given && IsOneLineName(text.first.c_str());
  return WriteTo(__func__, db, given, [&](Connection& database) {
    return database.RewriteSlots(obj, gone, series, texts);
  });
}

int ReadChangeCounter(const char* db, std::uint64_t* counter) {
  if (counter != nullptr) *counter = 0;
  return ReadFrom(__func__, db, counter != nullptr,
                  [&](Connection& database) { return database.ChangeCounter(counter); });
}

int ListSlotTexts(const char* db, const char* obj,
                  const std::function<void(const char* name, const char* text)>& each) {
  return ReadFrom(__func__, db, zytext::HasText(obj), [&](Connection& database) {
    bool any = false;
    int status = database.ListSlots(obj, [&](const char* name, const char* text) {
      any = true;
      each(name, text);
    });
    return status == ZY_LD_OK && !any ? database.ObjectExists(obj) : status;
  });
}

}  // namespace zystore

extern "C" {

int _zy_ld_3() {
  return Safely(__func__, [] { return static_cast<int>(ZY_LD_OK); });
}

int _zy_ld_4() {
  return Safely(__func__, [] {
    Registry::Instance().CloseAll();
    return ZY_LD_OK;
  });
}

int _zy_ld_22(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().Create(db) : ZY_LD_BAD_ARGUMENT;
  });
}

const char* zy_store_engine(const char* db) {
  const char* name = "";
  Safely(nullptr, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    name = zystore::EngineFor(db).Name();
    return static_cast<int>(ZY_LD_OK);
  });
  return name;
}

const char* zy_store_engine_version_of(const char* db) {
  const char* version = "";
  Safely(nullptr, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    version = zystore::EngineFor(db).Version();
    return static_cast<int>(ZY_LD_OK);
  });
  return version;
}

int zy_store_place(const char* db, char* buf, int size) {
  StartBuffer(buf, size);
  return Safely(nullptr, [&] {
    if (!zytext::HasText(db) || buf == nullptr) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    Location location = Registry::Instance().Locate(db);
    if (location.key.empty()) return static_cast<int>(ZY_LD_NOT_OPEN);
    BufferWriter writer(buf, size);
    writer.Line(location.engine->Place(location.key).c_str());
    return NoteNeeded(writer.status(), writer);
  });
}

int zy_store_exists(const char* db) {
  return Safely(__func__, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    Location location = Registry::Instance().Locate(db);
    return !location.key.empty() && location.engine->Exists(location.key)
               ? static_cast<int>(ZY_LD_OK)
               : static_cast<int>(ZY_LD_NOT_OPEN);
  });
}

int _zy_ld_26(const char* db) {
  return Safely(__func__, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    Location location;
    int status = LocateExisting(db, location);
    if (status != ZY_LD_OK) return status;
    std::unique_ptr<zystore::UpdateLock> lock = location.engine->NewLock(location.key);
    OpenMode was;
    status = TakeOver(db, location, *lock, &was);
    if (status != ZY_LD_OK) return status;
    return location.engine->Remove(location.key);
  });
}

int _zy_ld_36(const char* db, const char* newDb) {
  return Safely(__func__, [&] {
    if (!zytext::HasText(db) || !zytext::HasText(newDb))
      return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    CallOpen source(db, OpenMode::kReadOnly);
    if (source.status() != ZY_LD_OK) return source.status();
    Location target = Registry::Instance().Locate(newDb);
    if (target.key.empty()) return static_cast<int>(ZY_LD_ERROR);
    if (target.engine->Occupied(target.key)) return static_cast<int>(ZY_LD_EXISTS);
    return zystore::CopyDatabase(*source.file(), target);
  });
}

int zy_store_repair_listing(const char* db, ZyStoreRepairReport* report,
                            ZyStoreRepairLossHandler each, void* context) {
  if (report != nullptr) *report = ZyStoreRepairReport();
  return Safely(__func__, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    Registry& registry = Registry::Instance();
    Location location;
    int status = LocateExisting(db, location);
    if (status != ZY_LD_OK) return status;
    StoreFile* open = registry.FindOpen(db);
    if (open != nullptr && open->ReadOnly()) return static_cast<int>(ZY_LD_READ_ONLY);
    OpenMode was;
    std::vector<zystore::RepairLoss> losses;
    {
      std::unique_ptr<zystore::UpdateLock> lock = location.engine->NewLock(location.key);
      status = TakeOver(db, location, *lock, &was);
      if (status == ZY_LD_OK) status = location.engine->Repair(location.key, report, &losses);
    }
    if (was != OpenMode::kClosed) registry.Open(db, was);
    for (const zystore::RepairLoss& loss : losses) {
      if (each == nullptr) break;
      each(loss.object.c_str(), loss.slot.empty() ? nullptr : loss.slot.c_str(), loss.kind,
           context);
    }
    return status;
  });
}

int zy_store_repair(const char* db, ZyStoreRepairReport* report) {
  return zy_store_repair_listing(db, report, nullptr, nullptr);
}

int _zy_ld_37(const char* db) { return zy_store_repair(db, nullptr); }

int zy_store_check_listing(const char* db, ZyStoreCheckHandler each, void* context) {
  return CheckListing(__func__, db, each, context);
}

int zy_store_check(const char* db) { return CheckListing(__func__, db, nullptr, nullptr); }

int _zy_ld_32(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().Open(db, OpenMode::kUpdate)
                               : ZY_LD_BAD_ARGUMENT;
  });
}

int _zy_ld_31(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().Open(db, OpenMode::kReadOnly)
                               : ZY_LD_BAD_ARGUMENT;
  });
}

int zy_store_open_for_call(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().OpenForCall(db) : ZY_LD_BAD_ARGUMENT;
  });
}

int _zy_ld_57(const char* db) {
  // A question to the registry alone, which no engine answers: not noted as store work.
  return Safely(nullptr, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    return static_cast<int>(Registry::Instance().FindOpen(db) != nullptr ? ZY_LD_OK
                                                                         : ZY_LD_NOT_OPEN);
  });
}

int _zy_ld_34(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().Close(db, true) : ZY_LD_BAD_ARGUMENT;
  });
}

int _zy_ld_33(const char* db) {
  return Safely(__func__, [&] {
    return zytext::HasText(db) ? Registry::Instance().Close(db, false) : ZY_LD_BAD_ARGUMENT;
  });
}

int _zy_ld_50(const char* db, const char* file) {
  return Safely(__func__, [&] {
    if (!zytext::HasText(db) || !zytext::HasText(file)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    CallOpen target(db, OpenMode::kUpdate);
    if (target.status() != ZY_LD_OK) return target.status();
    int status = WriteStatus(*target.file());
    if (status != ZY_LD_OK) return status;
    return zystore::ImportObjects(target.file()->database(), file);
  });
}

int _zy_ld_51(const char* db, const char* file, const char* options) {
  return Safely(__func__, [&] {
    lastSystemError = 0;
    if (!zytext::HasText(db) || !zytext::HasText(file) || options == nullptr) {
      return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    }
    CallOpen source(db, OpenMode::kReadOnly);
    if (source.status() != ZY_LD_OK) return source.status();
    // The document must not take the place of the database file or of one of its side files.
    if (source.file()->engine().IsOwnFile(source.file()->key(), zystore::CanonicalFile(file))) {
      return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    }
    return zystore::ExportObjects(source.file()->database(), file, &lastSystemError);
  });
}

int _zy_ld_56(const char*) { return Done(ZY_LD_OK); }

int _zy_ld_5(const char* db, char* buf, int size) {
  StartBuffer(buf, size);
  return ReadFrom(__func__, db, buf != nullptr, [&](Connection& database) {
    BufferWriter writer(buf, size);
    int status = database.ListObjects([&](const char* name) { writer.Line(name); });
    return NoteNeeded(status != ZY_LD_OK ? status : writer.status(), writer);
  });
}

int _zy_ld_20(const char* db, const char* obj, const char* parents) {
  return WriteTo(__func__, db, IsOneLineName(obj) && parents != nullptr,
                 [&](Connection& database) { return database.CreateObject(obj, parents); });
}

int _zy_ld_25(const char* db, const char* obj) {
  return WriteTo(__func__, db, zytext::HasText(obj),
                 [&](Connection& database) { return database.DeleteObject(obj); });
}

int _zy_ld_27(const char* db, const char* obj) {
  return ReadFrom(__func__, db, zytext::HasText(obj),
                  [&](Connection& database) { return database.ObjectExists(obj); });
}

int _zy_ld_38(const char* db, const char* obj, const char* toDb, const char* newObj) {
  return Safely(__func__, [&] {
    if (!zytext::HasText(db) || !zytext::HasText(obj) || !zytext::HasText(toDb) ||
        !IsOneLineName(newObj)) {
      return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    }
    int status;
    StoreFile* source = ForRead(db, &status);
    if (source == nullptr) return status;
    StoreFile* target = ForWrite(toDb, &status);
    if (target == nullptr) return status;
    zystore::ObjectRecord record;
    status = source->database().ReadObject(obj, record);
    if (status != ZY_LD_OK) return status;
    if (source == target && record.name == newObj) return static_cast<int>(ZY_LD_OK);
    record.name = newObj;
    return target->database().WriteObject(record);
  });
}

int _zy_ld_7(const char* db, const char* obj, char* buf, int size) {
  StartBuffer(buf, size);
  return ReadFrom(__func__, db, zytext::HasText(obj) && buf != nullptr, [&](Connection& database) {
    BufferSink sink(buf, size);
    int status = ReadParentsInto(database, obj, sink);
    // No parents: an empty text, provided the buffer holds a terminator.
    if (status == ZY_LD_OK && size <= 0) return static_cast<int>(ZY_LD_TOO_SMALL);
    return NoteNeeded(status, sink);
  });
}

int _zy_ld_30(const char* db, const char* obj, const char* message) {
  int result = 0;
  bool handled = false;
  Safely(__func__, [&] {
    if (messageHandler == nullptr) return static_cast<int>(ZY_LD_OK);
    handled = true;
    try {
      result = messageHandler(db, obj, message, messageContext);
    } catch (...) {
      result = 0;
    }
    return static_cast<int>(result != 0 ? ZY_LD_OK : ZY_LD_ERROR);
  });
  if (handled) return result;
  return Safely(__func__, [&] {
    if (!zytext::HasText(db) || !zytext::HasText(obj) || message == nullptr) {
      return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    }
    CallOpen file(db, OpenMode::kReadOnly);
    if (file.status() != ZY_LD_OK) return file.status();
    return file.file()->database().ObjectExists(obj);
  });
}

int _zy_ld_10(const char* db, const char* obj, const char* slot, char* buf, const char* mode,
              int size) {
  StartBuffer(buf, size);
  return ReadFrom(__func__, db,
                  zytext::HasText(obj) && zytext::HasText(slot) && buf != nullptr && IsMode(mode),
                  [&](Connection& database) {
                    BufferSink sink(buf, size);
                    return NoteNeeded(ReadValue(database, obj, slot, mode, sink), sink);
                  });
}

int _zy_ld_8(const char* db, const char* obj, const char* slot, char* buf, char* type,
             double* number, const char* mode, int size, int typeSize) {
  StartBuffer(buf, size);
  Clear(type, typeSize);
  if (number != nullptr) *number = 0;
  bool given = zytext::HasText(obj) && zytext::HasText(slot) && buf != nullptr && type != nullptr &&
               number != nullptr && IsMode(mode);
  return ReadFrom(__func__, db, given, [&](Connection& database) {
    if (typeSize < 2) return static_cast<int>(ZY_LD_TOO_SMALL);
    BufferSink sink(buf, size);
    int status = NoteNeeded(ReadValue(database, obj, slot, mode, sink), sink);
    if (status == ZY_LD_OK) {
      type[0] = 'x';  // the store keeps texts only
      type[1] = '\0';
    }
    return status;
  });
}

int _zy_ld_13(const char* db, const char* obj, const char* slot, const char* text) {
  return WriteTo(__func__, db, IsOneLineName(obj) && IsOneLineName(slot) && text != nullptr,
                 [&](Connection& database) { return database.SetSlot(obj, slot, text); });
}

int _zy_ld_14(const char* db, const char* obj, const char* slot, const char* text) {
  return WriteTo(__func__, db, IsOneLineName(obj) && IsOneLineName(slot) && text != nullptr,
                 [&](Connection& database) { return database.AppendSlot(obj, slot, text); });
}

int _zy_ld_21(const char* db, const char* obj, const char* slot) {
  return WriteTo(__func__, db, IsOneLineName(obj) && IsOneLineName(slot),
                 [&](Connection& database) { return database.AddSlot(obj, slot); });
}

int _zy_ld_24(const char* db, const char* obj, const char* slot) {
  return WriteTo(__func__, db, zytext::HasText(obj) && zytext::HasText(slot),
                 [&](Connection& database) { return database.DeleteSlot(obj, slot); });
}

int _zy_ld_55() { return lastStatus; }

int zy_store_needed_size() { return lastNeeded; }

int zy_store_system_error() { return lastSystemError; }

const char* zy_store_engine_version() { return zystore::EngineFor("").Version(); }

int zy_store_format_version(const char* db) {
  int version = 0;
  Safely(__func__, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    CallOpen file(db, OpenMode::kReadOnly);
    if (file.status() != ZY_LD_OK) return file.status();
    return file.file()->database().FormatVersion(&version);
  });
  return version;
}

int _zy_af3_22(const char* text) {
  return text == nullptr ? 0 : zytext::SplitText(text, "\n", [](std::string_view) {});
}

CStrList* lo_load_list2(const char* db, const char* obj) {
  CStrList* result = nullptr;
  ReadFrom(__func__, db, zytext::HasText(obj), [&](Connection& database) {
    auto names = std::make_unique<CStrList>();
    int status = database.ListSlotNames(obj, [&](const char* name) { names->Append(name); });
    if (status == ZY_LD_OK && names->IsEmpty()) status = database.ObjectExists(obj);
    if (status == ZY_LD_OK) result = names.release();
    return status;
  });
  return result;
}

int lo_load_list2_all(const char* db, const char* obj, CStrList** names, CStrList** values) {
  if (names != nullptr) *names = nullptr;
  if (values != nullptr) *values = nullptr;
  return ReadFrom(__func__, db, zytext::HasText(obj) && names != nullptr && values != nullptr,
                  [&](Connection& database) {
                    auto nameList = std::make_unique<CStrList>();
                    auto valueList = std::make_unique<CStrList>();
                    int status = database.ListSlots(obj, [&](const char* name, const char* value) {
                      nameList->Append(name);
                      valueList->Append(value);
                    });
                    if (status == ZY_LD_OK && nameList->IsEmpty())
                      status = database.ObjectExists(obj);
                    if (status == ZY_LD_OK) {
                      *names = nameList.release();
                      *values = valueList.release();
                    }
                    return status;
                  });
}

int zy_store_begin(const char* db) {
  return WriteTo(__func__, db, true, [](Connection& database) { return database.Begin(); });
}

int zy_store_commit(const char* db) {
  return WriteTo(__func__, db, true, [](Connection& database) { return database.Commit(); });
}

int zy_store_rollback(const char* db) {
  // Let through where writes are not (a file replaced under the database): it writes nothing,
  // and a transaction left running would keep the other threads waiting.
  return Safely(__func__, [&] {
    if (!zytext::HasText(db)) return static_cast<int>(ZY_LD_BAD_ARGUMENT);
    int status;
    StoreFile* file = ForRead(db, &status);
    if (file == nullptr) return status;
    return file->ReadOnly() ? static_cast<int>(ZY_LD_READ_ONLY) : file->database().Rollback();
  });
}

int zy_store_begin_read(const char* db) {
  return ReadFrom(__func__, db, true, [](Connection& database) { return database.BeginRead(); });
}

int zy_store_end_read(const char* db) {
  // The snapshot's end is no read: the status stays the one its last read left, which is what
  // a caller asks about after a failed read.
  const int status = lastStatus;
  const int needed = lastNeeded;
  if (!ReadFrom(__func__, db, true, [](Connection& database) { return database.EndRead(); }))
    return 0;
  lastStatus = status;
  lastNeeded = needed;
  return 1;
}

// A hold brackets one call of the library above (library_call.h).
int zy_store_hold() {
  zystore::HoldStore();
  ++heldByThisThread;
  zystore::EnterLibraryCall();
  return 1;
}

int zy_store_release() {
  if (heldByThisThread == 0) return 0;
  zystore::LeaveLibraryCall();
  --heldByThisThread;
  zystore::ReleaseStore();
  return 1;
}

void zy_store_set_message_handler(ZyStoreMessageHandler handler, void* context) {
  zystore::SerialCall serial;
  messageHandler = handler;
  messageContext = handler != nullptr ? context : nullptr;
}

}  // extern "C"
