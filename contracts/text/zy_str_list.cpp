/*
** CListNode, CDLList, CStrList and the list2_* functions.
**
** A list is a vector of owned nodes: GetAt is O(1) and a node's address stays valid while
** others come and go, which callers that hold CListNode pointers rely on. Membership and index
** lookups are linear scans kept tight: the wanted length is measured once and only nodes of
** that length are compared. Lists that need name lookups in bulk (list2_append_lists) build a
** hash set for the one call instead.
**
** The list2_* functions are the C face of the same lists; each refuses a null list. The
** parallel name/value functions treat item i of the value list as the value of item i of the
** name list; a value list shorter than its name list is padded with empty texts when written.
*/
#include "contracts/text/zy_str_list.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "contracts/text/text_split.h"

namespace {

// A string_view cannot be built from a null pointer, so null becomes an empty view here. This is
// what makes a null separator join the items with nothing between them.
std::string_view ViewOf(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

// ---- CListNode ----

CListNode::CListNode(const char* text, std::uint64_t data) : text_(text), data_(data) {}

const char* CListNode::Text() const { return text_.Text(); }
std::uint64_t CListNode::Data() const { return data_; }
void CListNode::SetText(const char* text) { text_ = text; }
void CListNode::SetData(std::uint64_t data) { data_ = data; }

// ---- CDLList ----

CDLList::CDLList() = default;

// Starts with no nodes and lets the assignment below do the deep copy, so the copying rule is
// written once.
CDLList::CDLList(const CDLList& other) { *this = other; }

CDLList& CDLList::operator=(const CDLList& other) {
  if (this == &other) return *this;
  // The copy is complete before the swap, so if an allocation throws, this list still holds its
  // old items. After the swap the old nodes are freed with the local vector, and CListNode
  // pointers taken from this list earlier are no longer valid.
  std::vector<std::unique_ptr<CListNode>> copy;
  copy.reserve(other.nodes_.size());
  for (const auto& node : other.nodes_) copy.push_back(std::make_unique<CListNode>(*node));
  nodes_.swap(copy);
  return *this;
}

CDLList::~CDLList() = default;

int CDLList::GetLength() const { return static_cast<int>(nodes_.size()); }
int CDLList::IsEmpty() const { return nodes_.empty() ? 1 : 0; }
void CDLList::RemoveAll() { nodes_.clear(); }

CListNode* CDLList::GetAt(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= nodes_.size()) return nullptr;
  return nodes_[static_cast<std::size_t>(i)].get();
}

// Matches by address and not by text, so a node of another list is not found and stays untouched.
// Null is accepted, which lets callers pass the result of GetAt straight in.
int CDLList::Remove(CListNode* node) {
  if (node == nullptr) return 0;
  auto at =
      std::find_if(nodes_.begin(), nodes_.end(),
                   [node](const std::unique_ptr<CListNode>& held) { return held.get() == node; });
  if (at == nodes_.end()) return 0;
  nodes_.erase(at);
  return 1;
}

int CDLList::GetIndex(const char* text, int& index) const {
  int found = FindText(text);
  if (found < 0) return 0;
  index = found;
  return 1;
}

int CDLList::AppendNode(const char* text, std::uint64_t data) {
  if (text == nullptr) return 0;
  // The vector holds pointers, so when it grows only those move. The nodes themselves stay at
  // their addresses.
  nodes_.push_back(std::make_unique<CListNode>(text, data));
  return 1;
}

int CDLList::FindText(const char* text) const {
  if (text == nullptr) return -1;
  const std::size_t length = std::strlen(text);
  const std::size_t count = nodes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& held = nodes_[i]->text_.Str();
    // The length test comes first, so "ab" against a held "abc" is rejected on 2 against 3 without
    // reading any characters.
    if (held.size() == length && std::memcmp(held.data(), text, length) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CDLList::RemoveText(const char* text) {
  if (text == nullptr) return 0;
  const std::string_view wanted(text);
  const std::size_t before = nodes_.size();
  // The kept pointers are moved forward in one pass and the tail is cut once, so the order holds
  // and many matches do not each shift the rest of the vector.
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                              [wanted](const std::unique_ptr<CListNode>& node) {
                                return node->text_.Str() == wanted;
                              }),
               nodes_.end());
  return nodes_.size() != before ? 1 : 0;
}

// Callers run this twice: with a null dest to measure, then with a buffer of at least that size to
// write.
std::size_t CDLList::Join(std::string_view separator, char* dest) const {
  if (nodes_.empty()) return 0;
  // The empty list has already returned; otherwise size() - 1 would wrap around to a huge number.
  // For "a" and "bc" joined with ", " this gives 2, and the texts bring the total to 5.
  std::size_t length = separator.size() * (nodes_.size() - 1);
  for (const auto& node : nodes_) length += node->text_.Str().size();
  if (dest == nullptr) return length;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (i > 0) {
      std::memcpy(dest, separator.data(), separator.size());
      dest += separator.size();
    }
    const std::string& text = nodes_[i]->text_.Str();
    std::memcpy(dest, text.data(), text.size());
    dest += text.size();
  }
  return length;
}

// ---- CStrList ----

CStrList::CStrList() = default;
// The defaulted copies go through CDLList's own copy operations, which clone each node; the vector
// of unique_ptr could not be copied by itself.
CStrList::CStrList(const CStrList& other) = default;
CStrList& CStrList::operator=(const CStrList& other) = default;
CStrList::~CStrList() = default;

int CStrList::Append(const char* text, std::uint64_t data) { return AppendNode(text, data); }

int CStrList::IsMember(const char* text) const { return FindText(text) >= 0 ? 1 : 0; }

int CStrList::LoadFromList(const CStrList& from, int add) {
  if (add == 0) {
    if (&from != this) CDLList::operator=(from);
    return GetLength();
  }
  // Counted first: appending a list to itself must copy it once, not chase its own tail.
  const int count = from.GetLength();
  nodes_.reserve(nodes_.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // When from is this list, the node pointer stays good while nodes_ grows, because only the
    // owning pointers move. A list of 3 items appended to itself ends with 6.
    const CListNode* node = from.GetAt(i);
    AppendNode(node->Text(), node->Data());
  }
  return GetLength();
}

int CStrList::AppendList(const CStrList& from) { return LoadFromList(from, 1); }

int CStrList::MoveFromList(CStrList& from, int add) {
  // A list cannot be emptied into itself: appending falls back to copying the items, and replacing
  // leaves the list as it is. In this case from is not left empty.
  if (&from == this) return add ? LoadFromList(from, 1) : GetLength();
  if (add == 0 || nodes_.empty()) {
    // Takes over the whole vector without touching single items. Any items this list held land in
    // from and are freed by the clear below.
    nodes_.swap(from.nodes_);
  } else {
    nodes_.reserve(nodes_.size() + from.nodes_.size());
    // Only ownership changes hands, so the nodes keep their addresses and now belong to this list.
    // from holds null pointers until it is cleared below.
    std::move(from.nodes_.begin(), from.nodes_.end(), std::back_inserter(nodes_));
  }
  from.nodes_.clear();
  return GetLength();
}

// drop runs while the nodes are being shifted, so it must not read or change this list itself.
int CStrList::RemoveIf(const std::function<bool(const char* text)>& drop) {
  const auto kept = std::remove_if(
      nodes_.begin(), nodes_.end(),
      [&drop](const std::unique_ptr<CListNode>& node) { return drop(node->Text()); });
  // Counted before the erase, which invalidates kept.
  const int removed = static_cast<int>(nodes_.end() - kept);
  nodes_.erase(kept, nodes_.end());
  return removed;
}

int CStrList::AddTextList(const char* text, char separator) {
  // A '\0' separator turns into an empty string here, which the overload below treats as no
  // splitting at all.
  const char asText[2] = {separator, '\0'};
  return AddTextList(text, asText);
}

int CStrList::AddTextList(const char* text, const char* separator) {
  // Null is refused here, while the joining functions take a null separator as an empty one.
  if (separator == nullptr) return 0;
  std::string piece;  // reused: one buffer for every piece
  return zytext::SplitText(ViewOf(text), separator, [this, &piece](std::string_view found) {
    // found is a view into the text and has no terminator at its end, but AppendNode needs a
    // terminated string, so each piece is copied first.
    piece.assign(found);
    AppendNode(piece.c_str(), 0);
  });
}

const char* CStrList::GetTextAt(int i, std::uint64_t* data) const {
  const CListNode* node = GetAt(i);
  if (node == nullptr) return nullptr;
  // Reached only for an item that exists; for a position outside the list *data keeps its old
  // value.
  if (data != nullptr) *data = node->Data();
  return node->Text();
}

int CStrList::GetTextListLen(const char* separator) const {
  // The 1 is for the terminator, so an empty list gives 1. A size beyond int is reported as
  // INT_MAX instead of turning negative.
  const std::size_t size = Join(ViewOf(separator), nullptr) + 1;
  return size > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

int CStrList::GetTextList(char* buffer, int size, const char* separator) const {
  if (buffer == nullptr || size <= 0) return 0;
  const std::string_view sep = ViewOf(separator);
  const std::size_t length = Join(sep, nullptr);
  // Equal is already too small, since the terminator needs a place: a join of 5 characters needs a
  // size of 6. An empty list joins to an empty text and returns 1, unlike the CzyString overload,
  // which returns 0.
  if (length >= static_cast<std::size_t>(size)) {
    buffer[0] = '\0';
    return 0;
  }
  Join(sep, buffer);
  buffer[length] = '\0';
  return 1;
}

int CStrList::GetTextList(CzyString& out, const char* separator) const {
  if (nodes_.empty()) {
    out.Empty();
    return 0;
  }
  const std::string_view sep = ViewOf(separator);
  // Sized by the measuring pass, so the second Join fills the string exactly.
  std::string joined(Join(sep, nullptr), '\0');
  Join(sep, joined.data());
  out = joined.c_str();
  return 1;
}

int CStrList::Delete(const char* text) { return RemoveText(text); }

int CStrList::operator==(const CStrList& other) const {
  if (GetLength() != other.GetLength()) return 0;
  for (int i = 0; i < GetLength(); ++i) {
    // The lengths are equal by now, so GetAt gives a node on both sides.
    if (std::strcmp(GetAt(i)->Text(), other.GetAt(i)->Text()) != 0) return 0;
  }
  return 1;
}

// ---- C functions ----

namespace {

// Sets item i of values to value, padding with empty texts up to i.
void SetItemAt(CStrList* values, int i, const char* value) {
  while (values->GetLength() < i) values->Append("");
  // After the padding, values holds at least i items. With exactly i there is no node yet and the
  // value is appended at position i: for i = 2 and an empty values, two empty texts go in first.
  CListNode* node = values->GetAt(i);
  if (node != nullptr) {
    node->SetText(value);
  } else {
    // Append refuses null, which would leave the value missing, so null is turned into an empty
    // text; SetText above accepts null itself.
    values->Append(value != nullptr ? value : "");
  }
}

}  // namespace

extern "C" {

int list2_length(CStrList* list) { return list != nullptr ? list->GetLength() : 0; }

const char* list2_get_item(CStrList* list, int i, std::uint64_t* data) {
  return list != nullptr ? list->GetTextAt(i, data) : nullptr;
}

int list2_replace_data_location(CStrList* list, int i, const char* text, std::uint64_t data) {
  CListNode* node = list != nullptr ? list->GetAt(i) : nullptr;
  if (node == nullptr) return 0;
  node->SetText(text);
  node->SetData(data);
  return 1;
}

int list2_delete_item(CStrList* list, const char* text) {
  return list != nullptr ? list->Delete(text) : 0;
}

int list2_append_lists(CStrList* list, CStrList* other) {
  if (list == nullptr) return 0;
  if (other == nullptr || other == list) return list->GetLength();
  // The set holds views of list's own texts and of the texts appended below; the nodes behind
  // them stay put for the call.
  std::unordered_set<std::string_view> held;
  held.reserve(static_cast<std::size_t>(list->GetLength() + other->GetLength()));
  for (int i = 0; i < list->GetLength(); ++i) held.insert(list->GetAt(i)->Text());
  const int count = other->GetLength();
  for (int i = 0; i < count; ++i) {
    const CListNode* node = other->GetAt(i);
    if (held.count(node->Text()) != 0) continue;
    list->Append(node->Text(), node->Data());
    // Recording the new text is what keeps a repeat within other out: {a} with {b, b, a} gives {a,
    // b}. Repeats that list already held stay.
    held.insert(list->GetAt(list->GetLength() - 1)->Text());
  }
  return list->GetLength();
}

void list2_delete(CStrList* list) { delete list; }

int list2_add_slot_value(CStrList* names, CStrList* values, const char* name, const char* value,
                         std::uint64_t data) {
  if (names == nullptr || values == nullptr || name == nullptr) return 0;
  int i = 0;
  if (names->GetIndex(name, i) != 0) {
    // Only the first listing of name is updated, the same one that reading and deleting a slot
    // find.
    names->GetAt(i)->SetData(data);
  } else {
    names->Append(name, data);
    i = names->GetLength() - 1;
  }
  SetItemAt(values, i, value);
  return 1;
}

const char* list2_get_slot_value(CStrList* names, CStrList* values, const char* name,
                                 std::uint64_t* data) {
  if (names == nullptr || values == nullptr || name == nullptr) return nullptr;
  int i = 0;
  if (names->GetIndex(name, i) == 0) return nullptr;
  const char* value = values->GetTextAt(i);
  // The data word comes from the name's node, not the value's, and is written only when there is a
  // value to return.
  if (value != nullptr && data != nullptr) *data = names->GetAt(i)->Data();
  return value;
}

int list2_delete_slot(CStrList* names, CStrList* values, const char* name) {
  if (names == nullptr || name == nullptr) return 0;
  int i = 0;
  if (names->GetIndex(name, i) == 0) return 0;
  // Both lists lose the item at the same position, so the later pairs stay aligned. When values is
  // too short, GetAt gives null and Remove does nothing.
  if (values != nullptr) values->Remove(values->GetAt(i));
  names->Remove(names->GetAt(i));
  return 1;
}

}  // extern "C"

int list_pop_first(CzyString& text, CzyString& first) {
  if (text.IsEmpty()) {
    first.Empty();
    return 0;
  }
  const int lineFeed = text.Find('\n');
  if (lineFeed < 0) {
    first = text;
    // When both arguments are the same object, it already holds the line, and emptying it would
    // lose the result.
    if (&first != &text) text.Empty();
    return 1;
  }
  // The rest is taken before first is assigned, while text is still whole. "a\nb" gives "a" and
  // leaves "b"; a leading line feed gives an empty first and still returns 1. A carriage return
  // before the line feed stays in first.
  CzyString rest = text.Mid(lineFeed + 1);
  first = text.Left(lineFeed);
  text = std::move(rest);
  return 1;
}
