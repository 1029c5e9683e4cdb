/*
** CzyValueObject: long values, stored split over chunk slots.
**
** The store keeps one slot's value in a buffer of 6144 characters, so a text longer than 6000
** characters is written as chunks of at most 6000 characters under the chunk names
** "_#SPLIT__" + slot + "__#" + index + "_", index counting from 1; the base slot holds no value
** meanwhile. Readers join at most 26 chunks, which caps a long value at 156,000 characters;
** a longer text is refused rather than stored as a value that cannot be read back whole.
**
** A write that replaces a value deletes the old chunks (and, for a long value, the base
** slot) and puts the new text; all of it is one store transaction, so a process killed
** during the write leaves either the old value or the new one, and a write the store refuses
** or fails half-way (a full disk) leaves the old one and reports 0. When a transaction is
** already running on the database (a caller grouping writes), the writes simply join it. An
** append that would take the value past the long-value limit is refused: the value would no
** longer be readable.
**
** The chunks of a long value are read in one store read snapshot, so that a writer in another
** process rewriting the value never shows a mix of its old and new chunks.
**
** Chunks are looked for by a read or delete of the slot's own name only when the store said
** the base slot is absent (status ZY_LD_NO_SLOT right after the failure); writing never asks.
*/
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "contracts/store/slot_probe.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/slot_text_rule.h"
#include "objects/store_snapshot.h"
#include "objects/store_status.h"
#include "objects/store_transaction.h"
#include "objects/zy_value_object.h"

using zyvalue::StoreFoundNothing;
using zyvalue::StoreSnapshot;
using zyvalue::StoreTransaction;

using zyvalue::kChunkMarker;

namespace {

const int kChunkBufferSize = 65536;

}  // namespace

// ---- naming ----

int CzyValueObject::IsSplitSlot(const char* name) {
  return (zytext::HasText(name) && std::strstr(name, kChunkMarker) != nullptr) ? 1 : 0;
}

int CzyValueObject::GetSplitSlotName(const char* slot, int index, CzyString& out) {
  std::string name;
  if (!zyvalue::ChunkName(slot, index, name)) return 0;
  out = name.c_str();
  return 1;
}

int CzyValueObject::GetSlotNameFromSplit(CzyString name, CzyString& out) {
  if (name.IsEmpty() || name.IsBlank() || !IsSplitSlot(name.Text())) return 0;
  int marker = name.Find(kChunkMarker);
  int hash = name.ReverseFind('#');
  if (marker < 0 || hash - 2 < 0 || marker >= hash - 2) return 0;
  int start = marker + zyvalue::kChunkMarkerLength;
  out = name.Mid(start, hash - 2 - start);
  return 1;
}

int CzyValueObject::GetSplitIndexFromName(const char* name, int& index) {
  if (!zytext::HasText(name) || !IsSplitSlot(name)) return 0;
  index = -1;
  CzyString text(name);
  int marker = text.Find(kChunkMarker);
  int start = text.ReverseFind('#') + 1;
  int end = text.ReverseFind('_');
  if (marker < 0 || marker >= start || end < 0 || start >= end) return 0;
  CzyString digits = text.Mid(start, end - start);
  if (!digits.IsNumeric()) return 0;
  // strtol, unlike atoi, has a defined answer for an index text too large for an int.
  const long value = std::strtol(digits.Text(), nullptr, 10);
  index = static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, value)));
  return 1;
}

int CzyValueObject::ChunkIndex(const char* name, int& index) {
  // The marker test first: it is the cheap one, and most names fail it.
  return zytext::HasText(name) && IsSplitSlot(name) && !CzyString(name).IsBlank() &&
                 GetSplitIndexFromName(name, index)
             ? 1
             : 0;
}

// ---- store work, inside a call bracket ----

int CzyValueObject::HasFirstChunk(const char* slot) {
  // Every chunk name this library writes begins with the marker and the slot's name.
  const std::string prefix = std::string(kChunkMarker) + slot;
  int found = 0;
  zystore::ListSlotNamesWithPrefix(
      FnWithPath(), ObjectName(), prefix.c_str(), [&](const char* name) {
        int index = 0;
        CzyString base;
        if (!found && ChunkIndex(name, index) && index == 1 &&
            GetSlotNameFromSplit(CzyString(name), base) && std::strcmp(base.Text(), slot) == 0) {
          found = 1;
        }
      });
  return found;
}

int CzyValueObject::DeleteSplitChunks(const char* slot) {
  const char* db = FnWithPath();
  CzyString chunk;
  for (int i = 1; i <= kMaxChunks; ++i) {
    if (!GetSplitSlotName(slot, i, chunk)) break;
    int deleted = 0;
    if (!zystore::DeleteSlotIfPresent(db, ObjectName(), chunk.Text(), &deleted)) return 0;
    if (!deleted) break;
  }
  return 1;
}

int CzyValueObject::DeleteSlotOrChunks(const char* slot) {
  if (_zy_ld_24(FnWithPath(), ObjectName(), slot)) return 1;
  if (_zy_ld_55() != ZY_LD_NO_SLOT) return StoreFoundNothing();
  // All chunks or none: a surviving later chunk would join the next long value of the slot.
  StoreTransaction transaction(FnWithPath());
  if (!transaction.Usable()) return 0;
  transaction.Check(DeleteSplitChunks(slot));
  return transaction.Finish() ? 1 : 0;
}

int CzyValueObject::JoinChunks(const char* slot, const ChunkReader& read, std::string& out) {
  std::string joined;
  std::string piece;
  int chunks = 0;
  CzyString chunk;
  for (int i = 1; i <= kMaxChunks; ++i) {
    if (!GetSplitSlotName(slot, i, chunk) || !read(chunk.Text(), piece)) break;
    // Chunks that this library wrote never pass the limit; foreign oversized ones end the join
    // so that a caller's long-value buffer always holds the result.
    if (joined.size() + piece.size() > static_cast<size_t>(kLongValueLimit)) break;
    // Grown once, at the first chunk: appending 26 chunks to a growing text would copy it
    // again and again, and a slot without chunks needs no room at all.
    if (chunks == 0) joined.reserve(static_cast<size_t>(kLongValueLimit));
    joined += piece;
    ++chunks;
  }
  if (chunks == 0) return 0;
  out.swap(joined);
  return 1;
}

int CzyValueObject::ReadSplitText(const char* slot, std::string& out) {
  const char* db = FnWithPath();
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunkBufferSize]);
  if (!buffer) return 0;
  StoreSnapshot snapshot(db);
  return JoinChunks(
      slot,
      [&](const char* chunk, std::string& piece) {
        if (!_zy_ld_10(db, ObjectName(), chunk, buffer.get(), "", kChunkBufferSize)) return 0;
        piece.assign(buffer.get());
        return 1;
      },
      out);
}

int CzyValueObject::AppendText(const char* slot, const char* text) {
  std::string present;
  char type = 0;
  double number = 0;
  if (ReadStoreText(slot, "", 0, present, type, number)) {
    // The stored value must stay readable: the reader takes at most kLongValueLimit.
    if (present.size() + 1 + std::strlen(text) > static_cast<size_t>(kLongValueLimit)) return 0;
    return _zy_ld_14(FnWithPath(), ObjectName(), slot, text) ? 1 : 0;
  }
  // A base slot too long to read, or a read that failed, is no value to append to.
  if (!StoreFoundNothing()) return 0;
  // Appending to a split value extends the joined value; added to the absent base slot it
  // would hide the long value behind the new line. The joined text is refused past the limit.
  if (ReadSplitText(slot, present)) {
    present += '\n';
    present += text;
    return StoreText(slot, present.c_str(), 0);
  }
  return _zy_ld_14(FnWithPath(), ObjectName(), slot, text) ? 1 : 0;
}

int CzyValueObject::StoreText(const char* slot, const char* text, int append) {
  const size_t length = std::strlen(text);
  // What the store would refuse is refused before any work, in both modes alike.
  if (!zyvalue::StoreTakesSlotText(slot, length)) return 0;
  if (length <= static_cast<size_t>(kChunkLength) && append) return AppendText(slot, text);

  const char* obj = ObjectName();
  const std::string db = FnWithPath() ? FnWithPath() : "";
  if (length <= static_cast<size_t>(kChunkLength)) {
    // Without a long value's first chunk in the way there is no chunk to remove: the put is one
    // statement that asks that question itself. Beside chunks it takes the transaction below.
    std::string firstChunk;
    const bool chunked = zyvalue::ChunkName(slot, 1, firstChunk);
    int put = 0;
    if (!zystore::SetSlotUnless(db.c_str(), obj, slot, text, chunked ? firstChunk.c_str() : nullptr,
                                &put)) {
      return 0;
    }
    if (put) return 1;
    StoreTransaction transaction(db.c_str());
    if (!transaction.Usable()) return 0;
    transaction.Check(DeleteSplitChunks(slot));
    transaction.Check(_zy_ld_13(db.c_str(), obj, slot, text));
    return transaction.Finish() ? 1 : 0;
  }

  const int chunks = static_cast<int>((length + kChunkLength - 1) / kChunkLength);
  CzyString chunk;
  StoreTransaction transaction(db.c_str());
  if (!transaction.Usable()) return 0;
  transaction.Check(_zy_ld_24(db.c_str(), obj, slot) || StoreFoundNothing());
  transaction.Check(DeleteSplitChunks(slot));
  for (int i = 1; i <= chunks; ++i) {
    GetSplitSlotName(slot, i, chunk);
    const size_t offset = static_cast<size_t>(i - 1) * kChunkLength;
    const std::string piece(text + offset, std::min(length - offset, size_t(kChunkLength)));
    transaction.Check(_zy_ld_13(db.c_str(), obj, chunk.Text(), piece.c_str()));
  }
  return transaction.Finish() ? 1 : 0;
}
