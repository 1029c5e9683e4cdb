#include "contracts/store/server/connection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "contracts/store/byte_order.h"
#include "contracts/store/serial.h"
#include "contracts/store/server/check.h"
#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

// Every write statement moves the database's change counter (a sequence, which rollbacks do not
// take back) itself, once: each row it changes comes from (or, for a delete, joins) the one row
// of bump, which a statement that changes nothing may leave unread. A counter of the statement's
// own costs far less than a trigger on every table it touches.
#define WITH_BUMP "WITH bump AS (SELECT nextval('changes')) "
// The object $1's row, where it has none (rows from the given FROM list and WHERE condition):
// asked first, so that a present object costs one look rather than an insert that conflicts.
#define OBJECT_ROW(rows)                                  \
  "INSERT INTO objects(name) SELECT $1::bytea FROM " rows \
  " NOT EXISTS (SELECT 1 FROM objects WHERE name = $1::bytea) ON CONFLICT DO NOTHING"
// A new slot takes the place after its object's last one; its object comes with it. A statement
// that follows the slots' order says "seq > 0", which the order's index needs (catalog.cpp).
#define MAKE_OBJECT \
  WITH_BUMP         \
  ", made AS (" OBJECT_ROW("bump WHERE") ") "
#define NEXT_SEQ \
  "(SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = $1::bytea AND seq > 0)"

const char kRead[] =
    "SELECT (SELECT value FROM slots WHERE object = $1::bytea AND name = $2::bytea),"
    " EXISTS (SELECT 1 FROM objects WHERE name = $1::bytea)";
const char kReadOnly[] = "SELECT value FROM slots WHERE object = $1::bytea AND name = $2::bytea";
// The search through parents (inherit.h) in one statement: each step takes the next object off
// the front of the stack of pending ones and, unless visited already, ends the search when it
// has a value, else puts its parents (the lines of its "type" slot) in front, in their order.
// Names are bytes: the stack holds them in the escape form, one form for each name, in which
// only a line feed is a line feed, so that a parent list splits into the forms of its names.
// The search begins where start (a condition on the object $1) holds.
#define WALK(start)                                                                           \
  "WITH RECURSIVE walk(pending, visited, found) AS ("                                         \
  " SELECT ARRAY[encode($1::bytea, 'escape')], ARRAY[]::text[], NULL::bytea WHERE " start     \
  " UNION ALL SELECT CASE WHEN seen THEN rest ELSE parents || rest END,"                      \
  " CASE WHEN seen THEN w.visited ELSE w.visited || top END,"                                 \
  " CASE WHEN seen THEN NULL ELSE own END"                                                    \
  " FROM walk w,"                                                                             \
  " LATERAL (SELECT w.pending[1] AS top, w.pending[2:] AS rest,"                              \
  " decode(w.pending[1], 'escape') AS object) step,"                                          \
  " LATERAL (SELECT top = ANY (w.visited) AS seen,"                                           \
  " nullif((SELECT value FROM slots WHERE slots.object = step.object AND name = $2::bytea),"  \
  " ''::bytea) AS own,"                                                                       \
  " coalesce((SELECT array_remove(string_to_array(encode(value, 'escape'), E'\\n'), '') FROM" \
  " slots WHERE slots.object = step.object AND name = 'type'::bytea), ARRAY[]::text[]) AS "   \
  "parents)"                                                                                  \
  " visit"                                                                                    \
  " WHERE w.found IS NULL AND cardinality(w.pending) > 0) "
const char kReadInherited[] = WALK("true")
    "SELECT (SELECT found FROM walk WHERE found IS NOT NULL),"
    " EXISTS (SELECT 1 FROM objects WHERE name = $1::bytea)";
const char kObjectExists[] = "SELECT 1 FROM objects WHERE name = $1::bytea";
const char kSlotExists[] = "SELECT 1 FROM slots WHERE object = $1::bytea AND name = $2::bytea";
const char kFirstSlot[] =
    "SELECT (SELECT name FROM slots WHERE object = $1::bytea AND seq > 0 ORDER BY seq, name"
    " LIMIT 1),"
    " EXISTS (SELECT 1 FROM objects WHERE name = $1::bytea)";
const char kListObjects[] = "SELECT name FROM objects ORDER BY id";
const char kListNames[] =
    "SELECT name FROM slots WHERE object = $1::bytea AND seq > 0 ORDER BY seq, name";
const char kListRange[] =
    "SELECT name FROM slots WHERE object = $1::bytea AND name >= $2::bytea AND name < $3::bytea"
    " ORDER BY name";
const char kListSlots[] =
    "SELECT name, value FROM slots WHERE object = $1::bytea AND seq > 0 ORDER BY seq, name";
#define PUT_SLOT                                                                                  \
  "INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea, $3::bytea, " NEXT_SEQ \
  " FROM bump ON CONFLICT (object, name) DO UPDATE SET value = EXCLUDED.value"
const char kPut[] = MAKE_OBJECT PUT_SLOT;
// kPut into an object that an earlier statement of the same step gave its row.
const char kPutInObject[] = WITH_BUMP PUT_SLOT;
#undef PUT_SLOT
// With the slot $4 present nothing is written, the object included.
const char kPutUnless[] = WITH_BUMP
    ", free AS (SELECT NOT EXISTS (SELECT 1 FROM slots WHERE object = $1::bytea AND name ="
    " $4::bytea) AS ok), made AS (" OBJECT_ROW("free, bump WHERE ok AND") ") INSERT INTO slots(object, name, value, seq) SELECT"
    " $1::bytea, $2::bytea, $3::bytea, " NEXT_SEQ
    " FROM free, bump WHERE ok"
    " ON CONFLICT (object, name) DO UPDATE SET value = EXCLUDED.value";
const char kAppend[] = MAKE_OBJECT
    "INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea, $3::bytea, " NEXT_SEQ
    " FROM bump ON CONFLICT (object, name) DO UPDATE SET value = CASE WHEN slots.value = ''::bytea"
    " THEN EXCLUDED.value ELSE slots.value || '\\x0a'::bytea || EXCLUDED.value END";
const char kAdd[] = MAKE_OBJECT
    "INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea, ''::bytea, " NEXT_SEQ
    " FROM bump ON CONFLICT (object, name) DO NOTHING";
const char kDelete[] =
    WITH_BUMP "DELETE FROM slots USING bump WHERE object = $1::bytea AND name = $2::bytea";
const char kCreateObject[] = WITH_BUMP
    ", made AS (" OBJECT_ROW("bump WHERE") " RETURNING 1) INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, 'type'::bytea,"
    " $2::bytea, 1 FROM made WHERE length($2::bytea) > 0";
const char kDeleteObject[] = WITH_BUMP
    ", gone AS (DELETE FROM objects USING bump WHERE name = $1::bytea RETURNING 1), emptied AS "
    "(DELETE"
    " FROM slots WHERE object = $1::bytea AND EXISTS (SELECT 1 FROM gone)) SELECT count(*) FROM"
    " gone";
const char kEnsureObject[] = WITH_BUMP OBJECT_ROW("bump WHERE");
const char kDeleteSlots[] = WITH_BUMP "DELETE FROM slots USING bump WHERE object = $1::bytea";
// The slot $2, the slots named from $3 up to (not including) $4, and a row without a name when
// the object exists: each bounded by the keys, and all asked whatever the slot holds, which
// costs less than asking first whether the chunks are needed.
const char kReadSeries[] =
    "SELECT name, value FROM slots WHERE object = $1::bytea AND name = $2::bytea UNION ALL"
    " SELECT name, value FROM slots WHERE object = $1::bytea AND name >= $3::bytea AND name <"
    " $4::bytea UNION ALL SELECT NULL, NULL FROM objects WHERE name = $1::bytea";
// kReadSeries, and when the slot $2 has no value, the value that the search through the parents
// finds, in a row without a name (which a series of the object's own, when it has one, hides).
const char kReadSeriesOrInherited[] = WALK(
    "NOT EXISTS (SELECT 1 FROM slots WHERE object = $1::bytea AND name = $2::bytea AND"
    " length(value) > 0)") "SELECT name, value FROM slots WHERE object = $1::bytea AND name ="
    " $2::bytea UNION ALL SELECT name, value FROM slots WHERE object = $1::bytea AND name >="
    " $3::bytea AND name < $4::bytea UNION ALL SELECT NULL, NULL FROM objects WHERE name ="
    " $1::bytea UNION ALL SELECT NULL, found FROM walk WHERE found IS NOT NULL";
#undef WALK
// The slots of the series in the array parameter up to the first that the object has not (rows
// from the given FROM list). Only when the object has the first one does the delete look for
// the gap, each name looked up by the key, or read the slots: a series that is not there costs
// one look, and a plan of few steps, which the server sets up on every run.
#define SERIES_GONE(rows, array)                                                           \
  "DELETE FROM " rows                                                                      \
  " WHERE object = $1::bytea AND EXISTS (SELECT 1 FROM slots WHERE object ="               \
  " $1::bytea AND name = (" array "::bytea[])[1]) AND name = ANY ((" array                 \
  "::bytea[])[1:(SELECT coalesce(min(i), 2147483647) - 1 FROM unnest(" array               \
  "::bytea[]) WITH ORDINALITY AS t(name, i) WHERE (SELECT 1 FROM slots s WHERE s.object =" \
  " $1::bytea AND s.name = t.name) IS NULL)])"
// The slots of the series $2 up to the first that is not there.
const char kDeleteSeries[] = WITH_BUMP SERIES_GONE("slots USING bump", "$2");
// kPut of a slot that is none of the series $4, which goes up to its first gap in the same step
// (the put, which always writes, moves the counter for both).
const char kPutClearing[] = WITH_BUMP ", gone AS (" SERIES_GONE("slots", "$4") "), made AS (" OBJECT_ROW(
    "bump WHERE") ") INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea,"
                  " $3::bytea, " NEXT_SEQ
                  " FROM bump ON CONFLICT (object, name) DO UPDATE SET value = EXCLUDED.value";
#undef SERIES_GONE
const char kChanges[] = "SELECT last_value FROM changes";
// A write of an open for one call runs in a transaction of its own that takes the update lock
// first (catalog.cpp), each in the same round trip. The lock's statement names the database's
// table, so that with the database gone it fails as the database's own statements do, before
// the transaction reaches it.
const char kBeginWrite[] = "BEGIN READ WRITE";
const char kTakeLock[] =
    "SELECT zybase.take_update_lock($1::integer, $2::integer), 'slots'::regclass";
const char kCommit[] = "COMMIT";
// A read snapshot's begin, sent with its first statement.
const char kBeginSnapshot[] = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
#undef MAKE_OBJECT
#undef NEXT_SEQ
#undef WITH_BUMP
#undef OBJECT_ROW

// The begin of the caller's transaction, sent with its first statement.
const char kBegin[] = "BEGIN";

std::uint64_t NextNumber() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

class ServerConnection : public Connection {
 public:
  ServerConnection(TieSource& source, std::string name)
      : source_(source), name_(std::move(name)), counter_(NextNumber()) {}
  ~ServerConnection() override {
    Settle();
    if (tie_) source_.Park(std::move(tie_));
  }

  bool Writable() const override { return tie_ && tie_->writable; }
  bool KeepAfterClose() const override { return true; }

  int Opened(bool update) override {
    forCall_ = false;
    update_ = update;
    int status = TakeTie();
    if (status != ZY_LD_OK) return status;
    const int readOnly = update ? 0 : 1;
    if (tie_->readOnly != readOnly) {
      status = tie_->session
                   ->Command(readOnly ? "SET default_transaction_read_only = on"
                                      : "SET default_transaction_read_only = off")
                   .status();
      if (status != ZY_LD_OK) return status;
      tie_->readOnly = readOnly;
    }
    return ZY_LD_OK;
  }
  // Its writes begin read-write transactions of their own, whatever mode the session is in.
  // A name that reaches another database by now reaches that one: the open has reached none.
  int OpenedForCall() override {
    forCall_ = true;
    reached_ = false;
    const int status = TakeTie();
    return status == ZY_LD_ERROR && gone_ ? ReachAfresh() : status;
  }
  void Closed() override {
    awaitingTie_ = false;
    if (tie_) source_.Park(std::move(tie_));
  }
  bool KnownInPlace() const override { return !gone_; }

  int ReadSlot(const char* obj, const char* slot, TextSink& sink) override {
    return Answer(Run("zy_read", kRead, {Param::Bytes(obj), Param::Bytes(slot)}), sink);
  }
  int ReadSlotOnly(const char* obj, const char* slot, TextSink& sink) override {
    Result row = Run("zy_read_only", kReadOnly, {Param::Bytes(obj), Param::Bytes(slot)});
    if (row.status() != ZY_LD_OK) return row.status();
    if (row.Rows() == 0 || row.Length(0, 0) == 0) return ZY_LD_NO_SLOT;
    return sink.Take(row.Data(0, 0), row.Length(0, 0));
  }
  int ReadInherited(const char* obj, const char* slot, TextSink& sink) override {
    return Answer(Run("zy_read_inherited", kReadInherited, {Param::Bytes(obj), Param::Bytes(slot)}),
                  sink);
  }
  int ObjectExists(const char* obj) override {
    Result row = Run("zy_object_exists", kObjectExists, {Param::Bytes(obj)});
    if (row.status() != ZY_LD_OK) return row.status();
    return row.Rows() > 0 ? ZY_LD_OK : ZY_LD_NO_OBJECT;
  }
  int SlotExists(const char* obj, const char* slot) override {
    Result row = Run("zy_slot_exists", kSlotExists, {Param::Bytes(obj), Param::Bytes(slot)});
    if (row.status() != ZY_LD_OK) return row.status();
    return row.Rows() > 0 ? ZY_LD_OK : ZY_LD_NO_SLOT;
  }
  int FirstSlotName(const char* obj, std::string& name) override {
    Result row = Run("zy_first_slot", kFirstSlot, {Param::Bytes(obj)});
    if (row.status() != ZY_LD_OK) return row.status();
    if (row.IsNull(0, 0)) return row.Number(0, 1) ? ZY_LD_NO_SLOT : ZY_LD_NO_OBJECT;
    name = row.Bytes(0, 0);
    return ZY_LD_OK;
  }

  int ReadSlotOrSeries(const char* obj, const char* slot, const char* prefix,
                       const SeriesNames& series, TextSink& sink,
                       std::vector<std::string>& texts) override {
    // A prefix without an end in byte order holds no key range: read as every engine may.
    if (PrefixEnd(prefix).empty()) {
      return Connection::ReadSlotOrSeries(obj, slot, prefix, series, sink, texts);
    }
    bool inherited = false;
    return ReadSeries(false, obj, slot, prefix, series, sink, texts, inherited);
  }
  int ReadSlotSeriesOrInherited(const char* obj, const char* slot, const char* prefix,
                                const SeriesNames& series, TextSink& sink,
                                std::vector<std::string>& texts, bool* inherited) override {
    if (PrefixEnd(prefix).empty()) {
      return Connection::ReadSlotSeriesOrInherited(obj, slot, prefix, series, sink, texts,
                                                   inherited);
    }
    return ReadSeries(true, obj, slot, prefix, series, sink, texts, *inherited);
  }

  int ListObjects(const std::function<void(const char*)>& each) override {
    return EachName(Run("zy_list_objects", kListObjects, {}), each);
  }
  int ListSlotNames(const char* obj, const std::function<void(const char*)>& each) override {
    return EachName(Run("zy_list_names", kListNames, {Param::Bytes(obj)}), each);
  }
  int ListSlotNamesBetween(const char* obj, const char* first, const char* end,
                           const std::function<void(const char*)>& each) override {
    return EachName(Run("zy_list_range", kListRange,
                        {Param::Bytes(obj), Param::Bytes(first), Param::Bytes(end)}),
                    each);
  }
  int ListSlots(const char* obj,
                const std::function<void(const char*, const char*)>& each) override {
    Result rows = Run("zy_list_slots", kListSlots, {Param::Bytes(obj)});
    if (rows.status() != ZY_LD_OK) return rows.status();
    std::string name;
    std::string value;
    for (int i = 0; i < rows.Rows(); ++i) {
      name = rows.Bytes(i, 0);
      value = rows.Bytes(i, 1);
      each(name.c_str(), value.c_str());
    }
    return ZY_LD_OK;
  }

  int SetSlot(const char* obj, const char* slot, const char* text) override {
    if (inTransaction_) return Defer({{"zy_put", kPut, {obj, slot, text}}});
    return Write("zy_put", kPut, {Param::Bytes(obj), Param::Bytes(slot), Param::Bytes(text)})
        .status();
  }
  int SetSlotUnless(const char* obj, const char* slot, const char* text, const char* blocker,
                    int* put) override {
    Result written =
        Write("zy_put_unless", kPutUnless,
              {Param::Bytes(obj), Param::Bytes(slot), Param::Bytes(text), Param::Bytes(blocker)});
    *put = written.status() == ZY_LD_OK && written.Changed() > 0 ? 1 : 0;
    return written.status();
  }
  int AppendSlot(const char* obj, const char* slot, const char* text) override {
    if (inTransaction_) return Defer({{"zy_append", kAppend, {obj, slot, text}}});
    return Write("zy_append", kAppend, {Param::Bytes(obj), Param::Bytes(slot), Param::Bytes(text)})
        .status();
  }
  int AddSlot(const char* obj, const char* slot) override {
    if (inTransaction_) return Defer({{"zy_add", kAdd, {obj, slot}}});
    return Write("zy_add", kAdd, {Param::Bytes(obj), Param::Bytes(slot)}).status();
  }
  int DeleteSlotIfPresent(const char* obj, const char* slot, int* deleted) override {
    Result written = Write("zy_delete", kDelete, {Param::Bytes(obj), Param::Bytes(slot)});
    *deleted = written.status() == ZY_LD_OK && written.Changed() > 0 ? 1 : 0;
    return written.status();
  }
  int CreateObject(const char* obj, const char* parents) override {
    if (inTransaction_) return Defer({{"zy_create_object", kCreateObject, {obj, parents}}});
    return Write("zy_create_object", kCreateObject, {Param::Bytes(obj), Param::Bytes(parents)})
        .status();
  }
  int DeleteObject(const char* obj) override {
    Result gone = Write("zy_delete_object", kDeleteObject, {Param::Bytes(obj)});
    if (gone.status() != ZY_LD_OK) return gone.status();
    return gone.Number(0, 0) > 0 ? ZY_LD_OK : ZY_LD_NO_OBJECT;
  }
  int WriteObjects(const std::vector<ObjectRecord>& records) override {
    std::vector<Batched> batch = WritesOf(records);
    if (inTransaction_) return Defer(std::move(batch));
    // A database filled by an import or a copy gets statistics for its new size.
    if (records.size() > 1) {
      batch.push_back({nullptr, "ANALYZE objects", {}});
      batch.push_back({nullptr, "ANALYZE slots", {}});
    }
    return WriteInOneStep(std::move(batch));
  }
  int RewriteSlots(const char* obj, const char* gone, const SeriesNames& series,
                   const std::vector<std::pair<std::string, std::string>>& texts) override {
    const bool onePut = gone == nullptr && texts.size() == 1;
    // Alone, the put that asks only for the first of the series is the cheapest statement.
    if (onePut && !inTransaction_) {
      bool done = false;
      const int status = RewriteAsOnePut(obj, gone, series, texts, &done);
      if (status != ZY_LD_OK || done) return status;
    }
    const std::vector<std::string> names = AllNames(series);
    const std::string array = ByteaArray(names);
    // Else one slot's text is one statement that clears the series too.
    if (onePut && std::find(names.begin(), names.end(), texts[0].first) == names.end()) {
      const std::string& slot = texts[0].first;
      const std::string& text = texts[0].second;
      if (inTransaction_) {
        return Defer({{"zy_put_clearing", kPutClearing, {obj, slot, text, array}}});
      }
      return Write("zy_put_clearing", kPutClearing,
                   {Param::Bytes(obj), Param::Bytes(slot), Param::Bytes(text), Param::Bytes(array)})
          .status();
    }
    std::vector<Batched> batch;
    if (gone != nullptr) batch.push_back({"zy_delete", kDelete, {obj, gone}});
    batch.push_back({"zy_delete_series", kDeleteSeries, {obj, array}});
    if (!texts.empty()) batch.push_back({"zy_ensure_object", kEnsureObject, {obj}});
    for (const auto& text : texts) {
      batch.push_back({"zy_put_in_object", kPutInObject, {obj, text.first, text.second}});
    }
    if (inTransaction_) return Defer(std::move(batch));
    return WriteInOneStep(std::move(batch));
  }

  int Begin() override {
    if (inTransaction_) return ZY_LD_IN_TRANSACTION;
    if (snapshots_ > 0) return ZY_LD_ERROR;
    const int status =
        LocksEachWrite() ? UnderLock({}, 1).status() : Defer({{nullptr, kBegin, {}}});
    if (status == ZY_LD_OK) SetTransaction(true);
    return status;
  }
  int Commit() override {
    if (!inTransaction_) return ZY_LD_ERROR;
    if (transactionLost_) return EndLostTransaction(ZY_LD_ERROR);
    // A transaction that failed part-way commits nothing: it stays until it is rolled back.
    if (!tie_ || tie_->session->InFailedTransaction()) return ZY_LD_ERROR;
    if (NothingSent() && pending_.size() == 1) {  // an empty transaction
      pending_.clear();
      SetTransaction(false);
      return ZY_LD_OK;
    }
    const int status = Write(nullptr, "COMMIT", {}).status();
    // A commit that found the session lost ends the transaction that died with it, else the
    // next open would inherit its loss.
    if (transactionLost_) return EndLostTransaction(status);
    if (status == ZY_LD_OK) SetTransaction(false);
    return status;
  }
  int Rollback() override {
    if (!inTransaction_) return ZY_LD_ERROR;
    if (transactionLost_) return EndRolledBackByServer();
    const bool sent = !NothingSent();
    pending_.clear();
    rolledBack_ = true;
    const int status = sent && tie_ && tie_->session->Alive()
                           ? Write(nullptr, "ROLLBACK", {}).status()
                           : static_cast<int>(ZY_LD_OK);  // the server ended it with the connection
    if (transactionLost_) return EndRolledBackByServer();
    SetTransaction(false);
    return status;
  }
  bool InTransaction() const override { return inTransaction_; }
  // Ends the caller's transaction that the server ended with its lost session: nothing of it
  // stands, as the rollback asked, but a writer whose lock went too answers as refused it.
  int EndRolledBackByServer() {
    return EndLostTransaction(tie_ && tie_->lost ? ZY_LD_LOCKED : ZY_LD_OK);
  }
  // Ends the caller's transaction that died with its session; answers status.
  int EndLostTransaction(int status) {
    pending_.clear();
    rolledBack_ = true;
    transactionLost_ = false;
    SetTransaction(false);
    return status;
  }
  // The server's snapshot begins with its first statement (Run), in the same round trip; one
  // that ran none ends without a word to the server.
  int BeginRead() override {
    if (snapshots_ == 0 && !inTransaction_) HoldStore();
    ++snapshots_;
    return ZY_LD_OK;
  }
  int EndRead() override {
    if (snapshots_ == 0) return ZY_LD_ERROR;
    if (--snapshots_ > 0 || inTransaction_) return ZY_LD_OK;
    ReleaseStore();
    if (!snapshotBegun_) return ZY_LD_OK;
    snapshotBegun_ = false;
    if (transactionLost_) {  // the snapshot died with its session: its reads may not be whole
      transactionLost_ = false;
      return ZY_LD_ERROR;
    }
    return Run(nullptr, "COMMIT", {}).status();
  }
  bool HoldsSnapshot() const override { return snapshots_ > 0 && !inTransaction_; }
  void Settle() override {
    if (inTransaction_) Rollback();
    while (snapshots_ > 0) EndRead();
  }

  int Save() override { return ZY_LD_OK; }
  // The check reads from one snapshot; its statements go to the session itself, so the
  // snapshot begins before them rather than with a first read of the engine's.
  int CheckIntegrity(std::vector<CheckFinding>& findings) override {
    int status = BeginRead();
    if (status != ZY_LD_OK) return status;
    if (!snapshotBegun_ && !inTransaction_) {
      status = Run(nullptr, kBeginSnapshot, {}).status();
      snapshotBegun_ = status == ZY_LD_OK;
    }
    if (status == ZY_LD_OK) status = CheckDatabase(*tie_, findings);
    const int ended = EndRead();
    return status != ZY_LD_OK ? status : ended;
  }
  int FormatVersion(int* version) override {
    const int status = TieStatus();
    if (status != ZY_LD_OK) return status;
    *version = tie_->entry.format;
    return ZY_LD_OK;
  }
  int ChangeCounter(std::uint64_t* counter) override {
    Result changes = Run("zy_changes", kChanges, {});
    if (changes.status() != ZY_LD_OK) return changes.status();
    const std::int64_t now = changes.Number(0, 0);
    if (now != lastChanges_ || rolledBack_) {
      lastChanges_ = now;
      rolledBack_ = false;
      counter_ = NextNumber();
    }
    *counter = counter_;
    return ZY_LD_OK;
  }
  int CopyTo(const std::string& key) override {
    const int status = TieStatus();
    if (status != ZY_LD_OK) return status;
    return source_.CopyDatabase(tie_->entry, key);
  }

 private:
  // The database's tie for an open. A tie of another database than the one this connection
  // was made for (one made again under the name) is refused: the connection is gone with its
  // database.
  int TakeTie() {
    int status = ZY_LD_OK;
    if (!tie_) tie_ = source_.TieOf(name_, &status);
    if (!tie_) return status;
    if (id_ == 0) id_ = tie_->entry.id;
    if (tie_->entry.id == id_) return ZY_LD_OK;
    gone_ = true;
    source_.Park(std::move(tie_));
    return ZY_LD_ERROR;
  }
  // Runs a statement of the engine's on the tie (a command when name is null); the first of a
  // snapshot begins it.
  Result Run(const char* name, const char* sql, std::initializer_list<Param> params) {
    if (!pending_.empty()) {
      return OnTie(true,
                   [&](Session& session) { return AfterPending(session, name, sql, params); });
    }
    if (name != nullptr && snapshots_ > 0 && !snapshotBegun_ && !inTransaction_) {
      Result result = Begun(
          [&] {
            return std::vector<Step>{{"zy_begin_snapshot", kBeginSnapshot, {}},
                                     {name, sql, params}};
          },
          1);
      snapshotBegun_ = result.status() == ZY_LD_OK;
      return result;
    }
    return OnTie(name != nullptr, [&](Session& session) {
      return name != nullptr ? session.Run(name, sql, params) : session.Command(sql);
    });
  }
  // Runs work(session) on the tie; reaching when work asks the database's tables (a command
  // does not). A statement that finds the database's schema or tables missing shows that the
  // database was deleted or made again since the connection was made. A lost session that held
  // the update lock answers ZY_LD_LOCKED from then on; one without it is made again for the next
  // call, unless it was inside a transaction or snapshot, which died with it.
  template <typename Work>
  Result OnTie(bool reaching, Work work) {
    const int status = TieStatus();
    if (status != ZY_LD_OK) return Result(nullptr, status);
    if (tie_->lost) return Result(nullptr, ZY_LD_LOCKED);
    if (transactionLost_) return Result(nullptr, ZY_LD_ERROR);
    Result result = work(*tie_->session);
    if (result.status() == ZY_LD_OK) {
      reached_ = reached_ || reaching;
      return result;
    }
    if (tie_->session->Alive()) {
      const std::string state = result.State();
      if (state != "3F000" && state != "42P01") {
        reached_ = reached_ || reaching;
        return result;
      }
      gone_ = true;
      if (!forCall_ || reached_ || InServerTransaction()) return result;
      const int reached = ReachAfresh();
      return reached == ZY_LD_OK ? work(*tie_->session) : Result(nullptr, reached);
    }
    // The caller's transaction or snapshot died with the session: nothing of it may reach, or
    // be read from, the next one.
    transactionLost_ = InServerTransaction();
    if (tie_->locked) {
      tie_->lost = true;
      return Result(nullptr, ZY_LD_LOCKED);
    }
    const bool retry = !InServerTransaction();
    source_.Park(std::move(tie_));
    awaitingTie_ = true;
    if (Reopen() != ZY_LD_OK || !retry) return result;
    Result again = work(*tie_->session);
    reached_ = reached_ || (reaching && again.status() == ZY_LD_OK);
    return again;
  }
  // ZY_LD_OK when the open has its tie, taken anew when its session was lost; else why not.
  int TieStatus() {
    if (!tie_ && awaitingTie_) return Reopen();
    return tie_ ? ZY_LD_OK : ZY_LD_NOT_OPEN;
  }
  // A new tie, in the open's mode, for the open whose session was lost; while the server cannot
  // be reached the open stays without one and tries again at its next call.
  int Reopen() {
    int status = ZY_LD_OK;
    tie_ = source_.TieOf(name_, &status);
    if (tie_) status = forCall_ ? OpenedForCall() : Opened(update_);
    if (status != ZY_LD_OK) source_.Park(std::move(tie_));
    awaitingTie_ = status != ZY_LD_OK;
    return status;
  }
  // An open for one call reaches its database with its first statement, which the registry
  // trusted to find it: when that finds it gone, the open takes the database that the name
  // reaches now, as an open that asked the catalog would have (ZY_LD_NOT_OPEN when none).
  int ReachAfresh() {
    source_.Park(std::move(tie_));
    int status = ZY_LD_OK;
    tie_ = source_.TieOf(name_, &status, true);
    if (!tie_) return status;
    id_ = tie_->entry.id;
    gone_ = false;
    reached_ = true;
    lastChanges_ = -1;  // another database: its changes are news to every reader
    return ZY_LD_OK;
  }
  // A write; a rollback also takes back what was read since the last write, which the counter
  // alone would not show.
  Result Write(const char* name, const char* sql, std::initializer_list<Param> params) {
    if (name == nullptr && std::strncmp(sql, "ROLLBACK", 8) == 0) rolledBack_ = true;
    if (name != nullptr && LocksEachWrite()) {
      return UnderLock({{name, sql, params}, {"zy_commit", kCommit, {}}}, 2);
    }
    return Run(name, sql, params);
  }
  // True while a transaction of the connection's runs on the server, which a lost session or a
  // new reach would end.
  bool InServerTransaction() const { return inTransaction_ || snapshotBegun_; }
  // True when a write must take the update lock itself: in an open for one call, whose session
  // holds no lock of its own, outside the caller's transaction (whose begin took it).
  bool LocksEachWrite() const { return forCall_ && !inTransaction_ && tie_ && !tie_->locked; }
  // The steps in one round trip after a read-write begin and the update lock's take; the result
  // of the step numbered kept among all. A transaction that failed is rolled back: nothing of it
  // was written, and while the lock is held elsewhere, nothing at all.
  Result UnderLock(const std::vector<Step>& steps, std::size_t kept) {
    return Begun(
        [&] {
          std::vector<Step> all{{"zy_begin_write", kBeginWrite, {}},
                                {"zy_take_lock",
                                 kTakeLock,
                                 {Param::Number(kLockClass), Param::Number(tie_->entry.id)}}};
          all.insert(all.end(), steps.begin(), steps.end());
          return all;
        },
        kept);
  }
  // The steps that steps() makes for the tie of the moment (a new reach makes them again), which
  // begin a transaction, in one round trip, reaching the database; the result of the one
  // numbered kept. A transaction that failed is rolled back.
  template <typename Steps>
  Result Begun(Steps steps, std::size_t kept) {
    return OnTie(true, [&](Session& session) {
      Result answer = session.Pipeline(steps(), kept);
      if (session.InFailedTransaction()) session.Command("ROLLBACK");
      return answer;
    });
  }
  // A read's answer of a value (null or empty when there is none) and whether the object
  // exists, handed to sink.
  static int Answer(const Result& row, TextSink& sink) {
    if (row.status() != ZY_LD_OK) return row.status();
    if (row.IsNull(0, 0) || row.Length(0, 0) == 0) {
      return row.Number(0, 1) ? ZY_LD_NO_SLOT : ZY_LD_NO_OBJECT;
    }
    return sink.Take(row.Data(0, 0), row.Length(0, 0));
  }
  // ReadSlotOrSeries, or ReadSlotSeriesOrInherited through the parents, in one statement.
  int ReadSeries(bool throughParents, const char* obj, const char* slot, const char* prefix,
                 const SeriesNames& series, TextSink& sink, std::vector<std::string>& texts,
                 bool& inherited) {
    texts.clear();
    inherited = false;
    const std::string end = PrefixEnd(prefix);
    Result rows =
        Run(throughParents ? "zy_read_series_or_inherited" : "zy_read_series",
            throughParents ? kReadSeriesOrInherited : kReadSeries,
            {Param::Bytes(obj), Param::Bytes(slot), Param::Bytes(prefix), Param::Bytes(end)});
    if (rows.status() != ZY_LD_OK) return rows.status();
    // Rows without a name: the object's (no value) and the parents' find (a value).
    bool objectFound = false;
    int fromParent = -1;
    std::unordered_map<std::string, int> found;
    for (int row = 0; row < rows.Rows(); ++row) {
      if (!rows.IsNull(row, 0)) {
        found.emplace(rows.Bytes(row, 0), row);
      } else if (rows.IsNull(row, 1)) {
        objectFound = true;
      } else {
        fromParent = row;
      }
    }
    const auto base = found.find(slot);
    if (base != found.end() && rows.Length(base->second, 1) > 0) {
      return sink.Take(rows.Data(base->second, 1), rows.Length(base->second, 1));
    }
    if (!objectFound) return ZY_LD_NO_OBJECT;
    for (const std::string& name : AllNames(series)) {
      const auto row = found.find(name);
      if (row == found.end() || rows.Length(row->second, 1) == 0) break;
      texts.push_back(rows.Bytes(row->second, 1));
    }
    if (!texts.empty() || fromParent < 0) return ZY_LD_NO_SLOT;
    inherited = true;
    return sink.Take(rows.Data(fromParent, 1), rows.Length(fromParent, 1));
  }
  // Held back inside the caller's transaction, a write whose answer is its status alone goes to
  // the server with the next statement that needs an answer, or with the commit, in the same
  // round trip: a failure shows there, and the transaction then commits nothing.
  int Defer(std::vector<Batched> statements) {
    if (!tie_) return ZY_LD_NOT_OPEN;
    if (tie_->lost) return ZY_LD_LOCKED;
    if (transactionLost_) return ZY_LD_ERROR;
    if (tie_->session->InFailedTransaction()) return ZY_LD_ERROR;
    pending_.insert(pending_.end(), std::make_move_iterator(statements.begin()),
                    std::make_move_iterator(statements.end()));
    return ZY_LD_OK;
  }
  // True while the caller's transaction has sent nothing to the server, not even its begin.
  bool NothingSent() const { return !pending_.empty() && pending_.front().sql == kBegin; }
  // The statement sent after the writes held back, in one round trip: its answer, or the status
  // of the first that failed.
  Result AfterPending(Session& session, const char* name, const char* sql,
                      std::initializer_list<Param> params) {
    std::vector<Batched> batch;
    batch.swap(pending_);
    Batched statement{name, sql, {}};
    for (const Param& param : params) {
      // The connection's statements take bytes only (a null as no bytes: no name is empty).
      if (!param.binary) return Result(nullptr, ZY_LD_ERROR);
      statement.values.emplace_back(param.data != nullptr ? param.data : "", param.length);
    }
    batch.push_back(std::move(statement));
    Result last;
    const int status = session.RunBatch(batch, &last);
    return status == ZY_LD_OK ? last : Result(nullptr, status);
  }
  // The statements as one transaction of their own, sent with its begin (and the update lock's
  // take, where each write takes it) and its end in one round trip; a failure takes back the
  // whole step, which a new session runs again whole: it sets what it sets, however often.
  int WriteInOneStep(const std::vector<Batched>& batch) {
    std::vector<Step> steps;
    for (const Batched& statement : batch) steps.push_back(StepOf(statement));
    steps.push_back({"zy_commit", kCommit, {}});
    if (LocksEachWrite()) return UnderLock(steps, steps.size() + 1).status();
    steps.insert(steps.begin(), Step{nullptr, kBegin, {}});
    return Begun([&] { return steps; }, steps.size() - 1).status();
  }
  // The names of the series.
  static std::vector<std::string> AllNames(const SeriesNames& series) {
    std::vector<std::string> names;
    std::string name;
    for (int index = 1; series(index, name); ++index) names.push_back(name);
    return names;
  }
  static int EachName(const Result& rows, const std::function<void(const char*)>& each) {
    if (rows.status() != ZY_LD_OK) return rows.status();
    std::string name;
    for (int i = 0; i < rows.Rows(); ++i) {
      name = rows.Bytes(i, 0);
      each(name.c_str());
    }
    return ZY_LD_OK;
  }
  // The caller's transaction holds the store for its thread from its begin to its end.
  void SetTransaction(bool running) {
    if (running == inTransaction_) return;
    inTransaction_ = running;
    if (snapshots_ > 0) return;  // the snapshot holds it already
    if (running) {
      HoldStore();
    } else {
      ReleaseStore();
    }
  }

  TieSource& source_;
  std::string name_;
  std::shared_ptr<Tie> tie_;  // while the database is open in this process
  bool inTransaction_ = false;
  std::vector<Batched> pending_;  // the caller's transaction's writes not sent yet
  bool transactionLost_ = false;  // the caller's transaction or snapshot died with its session
  int snapshots_ = 0;
  bool snapshotBegun_ = false;     // the outermost snapshot's transaction runs on the server
  std::int64_t lastChanges_ = -1;  // the database's counter when it was last read here
  bool rolledBack_ = false;        // a rollback here since: what was read may be gone
  bool forCall_ = false;           // open for one call: the writes take the update lock
  bool update_ = false;            // opened for update (else read-only), unless for one call
  bool awaitingTie_ = false;       // the session was lost and no new one could be made yet
  std::int64_t id_ = 0;            // the catalog id of the database the connection reaches
  bool gone_ = false;              // a statement found that database gone
  bool reached_ = false;           // a statement of the present open ran on the database
  std::uint64_t counter_;
};

}  // namespace

std::vector<Batched> WritesOf(const std::vector<ObjectRecord>& records) {
  std::vector<Batched> batch;
  for (const ObjectRecord& record : records) {
    batch.push_back({"zy_ensure_object", kEnsureObject, {record.name}});
    batch.push_back({"zy_delete_slots", kDeleteSlots, {record.name}});
    for (const auto& slot : record.slots) {
      batch.push_back({"zy_put_in_object", kPutInObject, {record.name, slot.first, slot.second}});
    }
  }
  return batch;
}

std::unique_ptr<Connection> NewConnection(TieSource& source, const std::string& name) {
  return std::make_unique<ServerConnection>(source, name);
}

}  // namespace server
}  // namespace zystore
