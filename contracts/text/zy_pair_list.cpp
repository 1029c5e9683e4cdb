/*
** CzyStrListPair: pairs in a vector, in order, with an open-addressing hash index beside it.
**
** The index maps a name's hash to a position in the vector by linear probing; it is kept at
** most half full, so a lookup touches one or two cells. Each pair stores its hash, so the
** index is rebuilt without hashing a name again.
**
** Deleting a pair frees its index cell at once (backward shift: no tombstones, so deleting and
** setting names again never lengthens a probe) and marks the pair dead in the vector, where the
** iterating operations skip it. When the dead outnumber the live, one compaction pass drops
** them and rebuilds the index. A delete thus costs O(1) amortised and deleting many names costs
** one pass, whatever their number; order is never disturbed.
*/
#include "contracts/text/zy_pair_list.h"

#include <algorithm>
#include <functional>

#include "contracts/text/text_split.h"

namespace {

const char kNameDelimiter[] = "#@!@#";
const char kPairDelimiter[] = "#$!$#";

// Fewer dead pairs than this are left alone: compacting them would cost more than it saves.
constexpr std::size_t kCompactionFloor = 32;
constexpr std::size_t kSmallestIndex = 16;

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }

std::string_view ViewOf(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

CzyStrListPair::CzyStrListPair()
    : live_(0), nameDelimiter_(kNameDelimiter), pairDelimiter_(kPairDelimiter) {}
CzyStrListPair::CzyStrListPair(const CzyStrListPair& other) = default;
CzyStrListPair& CzyStrListPair::operator=(const CzyStrListPair& other) = default;
CzyStrListPair::~CzyStrListPair() = default;

int CzyStrListPair::SetDelimiters(const char* nameDelimiter, const char* pairDelimiter) {
  if (nameDelimiter == nullptr || pairDelimiter == nullptr || *nameDelimiter == '\0' ||
      *pairDelimiter == '\0') {
    return 0;
  }
  nameDelimiter_ = nameDelimiter;
  pairDelimiter_ = pairDelimiter;
  return 1;
}

// ---- the index ----

int CzyStrListPair::IndexOf(std::string_view name, std::size_t hash) const {
  if (index_.empty()) return -1;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t cell = hash & mask;; cell = (cell + 1) & mask) {
    const int position = index_[cell];
    if (position < 0) return -1;
    const Pair& pair = pairs_[static_cast<std::size_t>(position)];
    if (pair.hash == hash && pair.name == name) return position;
  }
}

int CzyStrListPair::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  const std::string_view view(name);
  return IndexOf(view, HashOf(view));
}

void CzyStrListPair::Reserve(std::size_t count) {
  if (count * 2 <= index_.size()) return;
  Reindex(count);
}

void CzyStrListPair::Reindex(std::size_t count) {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](const Pair& p) { return !p.live; }),
               pairs_.end());
  std::size_t cells = kSmallestIndex;
  while (cells < 2 * std::max(count, pairs_.size())) cells *= 2;
  index_.assign(cells, -1);
  const std::size_t mask = cells - 1;
  for (std::size_t position = 0; position < pairs_.size(); ++position) {
    std::size_t cell = pairs_[position].hash & mask;
    while (index_[cell] >= 0) cell = (cell + 1) & mask;
    index_[cell] = static_cast<int>(position);
  }
}

std::size_t CzyStrListPair::FindOrAdd(std::string_view name) {
  const std::size_t hash = HashOf(name);
  const int held = IndexOf(name, hash);
  if (held >= 0) return static_cast<std::size_t>(held);
  Reserve(pairs_.size() + 1);
  const std::size_t mask = index_.size() - 1;
  std::size_t cell = hash & mask;
  while (index_[cell] >= 0) cell = (cell + 1) & mask;
  index_[cell] = static_cast<int>(pairs_.size());
  pairs_.push_back(Pair{std::string(name), std::string(), 0, hash, true});
  ++live_;
  return pairs_.size() - 1;
}

void CzyStrListPair::Set(std::string_view name, std::string_view value, std::uint64_t data) {
  Pair& pair = pairs_[FindOrAdd(name)];
  pair.value.assign(value.data(), value.size());
  pair.data = data;
}

void CzyStrListPair::Kill(int position) {
  Pair& pair = pairs_[static_cast<std::size_t>(position)];
  // Backward-shift deletion: entries after the freed cell that could sit nearer their home
  // cell move up, so probe chains never run through deleted names.
  const std::size_t mask = index_.size() - 1;
  std::size_t hole = pair.hash & mask;
  while (index_[hole] != position) hole = (hole + 1) & mask;
  index_[hole] = -1;
  for (std::size_t next = (hole + 1) & mask; index_[next] >= 0; next = (next + 1) & mask) {
    const std::size_t home = pairs_[static_cast<std::size_t>(index_[next])].hash & mask;
    const bool homeAfterHole =
        hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (homeAfterHole) continue;
    index_[hole] = index_[next];
    index_[next] = -1;
    hole = next;
  }

  pair.live = false;
  std::string().swap(pair.name);
  std::string().swap(pair.value);
  --live_;
  const std::size_t dead = pairs_.size() - static_cast<std::size_t>(live_);
  if (dead >= kCompactionFloor && dead > static_cast<std::size_t>(live_)) {
    Reindex(static_cast<std::size_t>(live_));
  }
}

// ---- pairs by name ----

int CzyStrListPair::SetValue(const char* name, const char* value, std::uint64_t data) {
  if (name == nullptr) return 0;
  Set(name, ViewOf(value), data);
  return 1;
}

int CzyStrListPair::GetValue(const char* name, CzyString& value, std::uint64_t* data) const {
  const int position = IndexOf(name);
  if (position < 0) {
    value.Empty();
    return 0;
  }
  const Pair& pair = pairs_[static_cast<std::size_t>(position)];
  value = pair.value.c_str();
  if (data != nullptr) *data = pair.data;
  return 1;
}

int CzyStrListPair::HasSlot(const char* name) const { return IndexOf(name) >= 0 ? 1 : 0; }

int CzyStrListPair::DeleteSlot(const char* name) {
  const int position = IndexOf(name);
  if (position < 0) return 0;
  Kill(position);
  return 1;
}

// ---- pairs and lists ----

int CzyStrListPair::GetSlots(CStrList& names) const {
  for (const Pair& pair : pairs_) {
    if (pair.live) names.Append(pair.name.c_str(), pair.data);
  }
  return live_;
}

int CzyStrListPair::AddSlots(const CStrList& names) {
  const int count = names.GetLength();
  if (count == 0) return 0;
  Reserve(pairs_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    FindOrAdd(names.GetTextAt(i));
  }
  return 1;
}

int CzyStrListPair::DeleteSlots(const CStrList& names) {
  int removed = 0;
  for (int i = 0; i < names.GetLength(); ++i) removed |= DeleteSlot(names.GetTextAt(i));
  return removed;
}

int CzyStrListPair::FindSlots(const char* value, CStrList& names) const {
  if (value == nullptr) return 0;
  const std::string_view wanted(value);
  int found = 0;
  for (const Pair& pair : pairs_) {
    if (pair.live && pair.value == wanted) found += names.Append(pair.name.c_str(), pair.data);
  }
  return found;
}

int CzyStrListPair::LoadAllSlots(CStrList& names, CStrList& values) const {
  for (const Pair& pair : pairs_) {
    if (!pair.live) continue;
    names.Append(pair.name.c_str(), pair.data);
    values.Append(pair.value.c_str());
  }
  return live_ > 0 ? 1 : 0;
}

int CzyStrListPair::UnLoadAllSlots(const CStrList& names, const CStrList& values, int replace) {
  if (replace != 0) RemoveAll();
  const int count = names.GetLength();
  if (count == 0) return 0;
  Reserve(pairs_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::uint64_t data = 0;
    const char* name = names.GetTextAt(i, &data);
    Set(name, ViewOf(values.GetTextAt(i)), data);
  }
  return 1;
}

void CzyStrListPair::RemoveAll() {
  pairs_.clear();
  index_.clear();
  live_ = 0;
}

int CzyStrListPair::GetLength() const { return live_; }

// ---- the text form ----

int CzyStrListPair::AddTextBlob(const char* text) {
  if (text == nullptr) return 0;
  const std::string_view nameDelimiter(nameDelimiter_);
  zytext::SplitText(text, pairDelimiter_, [this, nameDelimiter](std::string_view piece) {
    if (piece.empty()) return;
    const std::size_t at = piece.find(nameDelimiter);
    if (at == std::string_view::npos) {
      Set(piece, std::string_view(), 0);
    } else {
      Set(piece.substr(0, at), piece.substr(at + nameDelimiter.size()), 0);
    }
  });
  return 1;
}

int CzyStrListPair::GetTextBlob(CzyString& out) const {
  if (live_ == 0) {
    out.Empty();
    return 0;
  }
  std::size_t length = 0;
  for (const Pair& pair : pairs_) {
    if (pair.live) {
      length +=
          pair.name.size() + nameDelimiter_.size() + pair.value.size() + pairDelimiter_.size();
    }
  }
  std::string blob;
  blob.reserve(length);
  bool first = true;
  for (const Pair& pair : pairs_) {
    if (!pair.live) continue;
    if (!first) blob += pairDelimiter_;
    first = false;
    blob += pair.name;
    blob += nameDelimiter_;
    blob += pair.value;
  }
  out = blob.c_str();
  return 1;
}
