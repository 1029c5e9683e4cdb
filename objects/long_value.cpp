/*
** Long values over chunk slots: see long_value.h.
*/
#include "objects/long_value.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "contracts/store/slot_probe.h"
#include "contracts/store/slot_series.h"
#include "contracts/store/zy_store.h"
#include "objects/slot_text_rule.h"
#include "objects/store_snapshot.h"
#include "objects/store_status.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

namespace {

const int kChunkBufferSize = 65536;
const int kTypeBufferSize = 32;
const size_t kChunkLength = static_cast<size_t>(CzyValueObject::kChunkLength);
const size_t kLongValueLimit = static_cast<size_t>(CzyValueObject::kLongValueLimit);

// The names of chunks 1, 2, ... of slot, as many as a long value may have.
zystore::SeriesNames ChunkSeries(const char* slot) {
  return [slot](int index, std::string& name) {
    return index <= CzyValueObject::kMaxChunks && ChunkName(slot, index, name);
  };
}

// Adds a short text as a further line of the slot's value (of its joined chunks for a long
// value); StoreText's result.
int AppendText(CzyValueObject& object, const char* slot, const char* text) {
  std::string present;
  char type = 0;
  double number = 0;
  if (ReadStoreText(object, slot, 0, present, type, number)) {
    // The stored value must stay readable: the reader takes at most the long-value limit.
    if (present.size() + 1 + std::strlen(text) > kLongValueLimit) return 0;
    return _zy_ld_14(object.FnWithPath(), object.ObjectName(), slot, text) ? 1 : 0;
  }
  // A base slot too long to read, or a read that failed, is no value to append to.
  if (!StoreFoundNothing()) return 0;
  // Appending to a split value extends the joined value; added to the absent base slot it
  // would hide the long value behind the new line. The joined text is refused past the limit.
  if (ReadSplitText(object, slot, present)) {
    present += '\n';
    present += text;
    return StoreText(object, slot, present.c_str(), 0);
  }
  return _zy_ld_14(object.FnWithPath(), object.ObjectName(), slot, text) ? 1 : 0;
}

// Every chunk name of the slot begins with the marker and the slot's name.
std::string ChunkPrefix(const char* slot) { return std::string(kChunkMarker) + slot; }

// The chunks that a series read gave, joined as JoinChunks joins them; 1 when at least one was.
int JoinPieces(const char* slot, std::vector<std::string>& pieces, std::string& text) {
  std::size_t next = 0;
  return JoinChunks(
      slot,
      [&](const char*, std::string& piece) {
        // A chunk that the chunk reader's buffer would not hold ends the join, as a read would.
        if (next >= pieces.size() || pieces[next].size() >= kChunkBufferSize) return 0;
        piece.swap(pieces[next++]);
        return 1;
      },
      text);
}

}  // namespace

// ---- joining ----

int JoinChunks(const char* slot, const ChunkReader& read, std::string& out) {
  std::string joined;
  std::string piece;
  int chunks = 0;
  std::string chunk;
  for (int i = 1; i <= CzyValueObject::kMaxChunks; ++i) {
    if (!ChunkName(slot, i, chunk) || !read(chunk.c_str(), piece)) break;
    // Chunks that this library wrote never pass the limit; foreign oversized ones end the join
    // so that a caller's long-value buffer always holds the result.
    if (joined.size() + piece.size() > kLongValueLimit) break;
    // Grown once, at the first chunk: appending 26 chunks to a growing text would copy it
    // again and again, and a slot without chunks needs no room at all.
    if (chunks == 0) joined.reserve(kLongValueLimit);
    joined += piece;
    ++chunks;
  }
  if (chunks == 0) return 0;
  out.swap(joined);
  return 1;
}

// ---- an object's store work ----

int ReadStoreText(CzyValueObject& object, const char* slot, int typed, std::string& text,
                  char& type, double& number) {
  const char* db = object.FnWithPath();
  const char* obj = object.ObjectName();
  char typeBuffer[kTypeBufferSize] = {0};
  double stored = 0;
  auto read = [&](char* buffer, int size) {
    return typed ? _zy_ld_8(db, obj, slot, buffer, typeBuffer, &stored, "", size, kTypeBufferSize)
                 : _zy_ld_10(db, obj, slot, buffer, "", size);
  };
  char buffer[CzyValueObject::kValueBufferSize];
  int found = read(buffer, CzyValueObject::kValueBufferSize);
  if (found) {
    text.assign(buffer);
  } else if (_zy_ld_55() == ZY_LD_TOO_SMALL) {
    std::vector<char> large(CzyValueObject::kLongValueBufferSize);
    found = read(large.data(), CzyValueObject::kLongValueBufferSize);
    if (found) text.assign(large.data());
  }
  if (!found) return 0;
  type = typeBuffer[0];
  number = stored;
  return 1;
}

int ReadOwnText(CzyValueObject& object, const char* slot, std::string& text) {
  std::vector<std::string> pieces;
  const std::string prefix = ChunkPrefix(slot);
  if (zystore::ReadSlotOrSeries(object.FnWithPath(), object.ObjectName(), slot,
                                CzyValueObject::kLongValueBufferSize, prefix.c_str(),
                                ChunkSeries(slot), text, pieces)) {
    return 1;
  }
  return _zy_ld_55() == ZY_LD_NO_SLOT ? JoinPieces(slot, pieces, text) : 0;
}

int ReadOwnOrInheritedText(CzyValueObject& object, const char* slot, bool withChunks,
                           std::string& text, int& inherited) {
  std::vector<std::string> pieces;
  const std::string prefix = ChunkPrefix(slot);
  const zystore::SeriesNames none = [](int, std::string&) { return false; };
  if (zystore::ReadSlotSeriesOrInherited(
          object.FnWithPath(), object.ObjectName(), slot, CzyValueObject::kLongValueBufferSize,
          prefix.c_str(), withChunks ? ChunkSeries(slot) : none, text, pieces, inherited)) {
    return 1;
  }
  return _zy_ld_55() == ZY_LD_NO_SLOT ? JoinPieces(slot, pieces, text) : 0;
}

int ReadSplitText(CzyValueObject& object, const char* slot, std::string& out) {
  const char* db = object.FnWithPath();
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kChunkBufferSize]);
  if (!buffer) return 0;
  StoreSnapshot snapshot(db);
  return JoinChunks(
      slot,
      [&](const char* chunk, std::string& piece) {
        if (!_zy_ld_10(db, object.ObjectName(), chunk, buffer.get(), "", kChunkBufferSize)) {
          return 0;
        }
        piece.assign(buffer.get());
        return 1;
      },
      out);
}

int HasFirstChunk(CzyValueObject& object, const char* slot) {
  const std::string prefix = ChunkPrefix(slot);
  int found = 0;
  zystore::ListSlotNamesWithPrefix(
      object.FnWithPath(), object.ObjectName(), prefix.c_str(), [&](const char* name) {
        int index = 0;
        CzyString base;
        if (!found && ChunkIndex(name, index) && index == 1 &&
            ChunkSlotName(CzyString(name), base) && std::strcmp(base.Text(), slot) == 0) {
          found = 1;
        }
      });
  return found;
}

int DeleteSlotOrChunks(CzyValueObject& object, const char* slot) {
  if (_zy_ld_24(object.FnWithPath(), object.ObjectName(), slot)) return 1;
  if (_zy_ld_55() != ZY_LD_NO_SLOT) return StoreFoundNothing();
  // All chunks or none: a surviving later chunk would join the next long value of the slot.
  return zystore::RewriteSlots(object.FnWithPath(), object.ObjectName(), nullptr, ChunkSeries(slot),
                               {})
             ? 1
             : 0;
}

int StoreText(CzyValueObject& object, const char* slot, const char* text, int append) {
  const size_t length = std::strlen(text);
  // What the store would refuse is refused before any work, in both modes alike.
  if (!StoreTakesSlotText(slot, length)) return 0;
  if (length <= kChunkLength && append) return AppendText(object, slot, text);

  const char* obj = object.ObjectName();
  const std::string db = object.FnWithPath() ? object.FnWithPath() : "";
  if (length <= kChunkLength) {
    // Without a long value's first chunk in the way the store makes this one put that asks that
    // question itself; beside chunks they go with the put in one step.
    return zystore::RewriteSlots(db.c_str(), obj, nullptr, ChunkSeries(slot), {{slot, text}}) ? 1
                                                                                              : 0;
  }

  // The base slot, the old chunks and the new ones in one step: a writer killed half-way
  // leaves the old value.
  const int chunks = static_cast<int>((length + kChunkLength - 1) / kChunkLength);
  std::vector<std::pair<std::string, std::string>> pieces;
  std::string chunk;
  for (int i = 1; i <= chunks; ++i) {
    ChunkName(slot, i, chunk);
    const size_t offset = static_cast<size_t>(i - 1) * kChunkLength;
    pieces.emplace_back(chunk, std::string(text + offset, std::min(length - offset, kChunkLength)));
  }
  return zystore::RewriteSlots(db.c_str(), obj, slot, ChunkSeries(slot), pieces) ? 1 : 0;
}

}  // namespace zyvalue
