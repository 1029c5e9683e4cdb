/*
** Ordered lists of texts: CListNode, CDLList and CStrList, and the C functions that work on
** CStrList pointers (the store hands its name lists out as such pointers).
**
** Every item is a text with a 64-bit data word beside it; callers keep numbers or addresses of
** their own in the word, and the list never reads it. Items keep the order in which they were
** added. Positions are zero-based; a position outside the list is refused (null, 0 or -1 as
** each operation says), never reached.
**
** Splitting a text at a separator gives no pieces for an empty text, otherwise one piece more
** than there are separators (two separators in a row give an empty piece). Joining writes the
** separator between items, not after the last one.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_ZY_STR_LIST_H
#define ZYBASE_CONTRACTS_TEXT_ZY_STR_LIST_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "../../zybase_export.h"
#include "zy_string.h"

// One item of a list: its text and its data word.
class ZYBASE_API CListNode {
 public:
  CListNode(const char* text, std::uint64_t data);

  const char* Text() const;  // never null
  std::uint64_t Data() const;
  void SetText(const char* text);  // null stores an empty text
  void SetData(std::uint64_t data);

 private:
  friend class CDLList;  // scans compare lengths before characters

  CzyString text_;
  std::uint64_t data_;
};

// The list of nodes, in order.
class ZYBASE_API CDLList {
 public:
  CDLList();
  CDLList(const CDLList& other);
  CDLList& operator=(const CDLList& other);
  virtual ~CDLList();

  int GetLength() const;
  int IsEmpty() const;
  void RemoveAll();
  // The node at position i; null when i is outside the list. The node belongs to the list and
  // stays valid until it is removed or the list is emptied or destroyed.
  CListNode* GetAt(int i) const;
  // Removes and frees node when it belongs to this list; 1 when it did, else 0.
  int Remove(CListNode* node);
  // The position of the first item whose text equals text (with letter case) in index;
  // 1 when found, else 0 and index untouched.
  int GetIndex(const char* text, int& index) const;

 protected:
  // Appends a node made of text and data; 1, or 0 for a null text.
  int AppendNode(const char* text, std::uint64_t data);
  // Position of the first item whose text equals text (with letter case); -1 when none or
  // when text is null.
  int FindText(const char* text) const;
  // Removes every item whose text equals text; 1 when one was removed.
  int RemoveText(const char* text);
  // Characters of the items joined with separator, terminator not counted; when dest is not
  // null also writes the join there (no terminator), dest holding at least that many.
  std::size_t Join(std::string_view separator, char* dest) const;

  std::vector<std::unique_ptr<CListNode>> nodes_;
};

namespace zytext {
class LineAppender;
}  // namespace zytext

class ZYBASE_API CStrList : public CDLList {
  friend class zytext::LineAppender;

 public:
  CStrList();
  CStrList(const CStrList& other);
  CStrList& operator=(const CStrList& other);
  ~CStrList() override;

  // Appends a copy of text with its data word; 1, or 0 for a null text.
  virtual int Append(const char* text, std::uint64_t data = 0);
  // 1 when an item's text equals text (with letter case), else 0.
  virtual int IsMember(const char* text) const;
  // Fills this list from another list's items and data words: add 0 replaces the items, add
  // nonzero appends to them. Returns the number of items afterwards.
  virtual int LoadFromList(const CStrList& from, int add);
  // Appends another list's items and data words; returns the number of items afterwards.
  virtual int AppendList(const CStrList& from);
  // As LoadFromList, but moves the items instead of copying them: from is left empty.
  int MoveFromList(CStrList& from, int add);
  // Removes, in one pass, every item whose text drop answers true for; the others keep their
  // order. Returns the number removed.
  int RemoveIf(const std::function<bool(const char* text)>& drop);

  // Appends the pieces of text between separators, each with data word 0. A null or empty
  // text, or a null separator, appends nothing; an empty separator ("" or '\0') leaves the
  // whole text as one piece. Returns the number of pieces appended.
  int AddTextList(const char* text, char separator);
  int AddTextList(const char* text, const char* separator);

  // The text of item i (and its data word in *data when data is not null); null when i is
  // outside the list.
  const char* GetTextAt(int i, std::uint64_t* data = nullptr) const;

  // The size, terminator included, of the items joined with separator (null joins with "").
  int GetTextListLen(const char* separator) const;
  // Joins the items with separator into buffer. 1 when the whole join and its terminator fit
  // in size characters; otherwise 0, with buffer holding an empty text when size > 0. Nothing
  // is ever written past buffer[size - 1].
  int GetTextList(char* buffer, int size, const char* separator) const;
  // Joins the items into out; 1, or 0 (out empty) when the list is empty.
  int GetTextList(CzyString& out, const char* separator) const;

  // Removes every item whose text equals text (with letter case); 1 when one was removed.
  int Delete(const char* text);

  // Equal when both hold the same texts in the same order (with letter case); data words are
  // not compared.
  int operator==(const CStrList& other) const;
};

// C functions on list pointers. Each refuses a null list (0, -1 or null as said).
extern "C" {
// Number of items; 0 for a null list.
ZYBASE_API int list2_length(CStrList* list);
// Text of item i and its data word in *data (when data is not null); null when absent.
ZYBASE_API const char* list2_get_item(CStrList* list, int i, std::uint64_t* data);
// Replaces the text and data word of item i; 1, or 0 when i is outside the list.
ZYBASE_API int list2_replace_data_location(CStrList* list, int i, const char* text,
                                           std::uint64_t data);
// Removes every item equal to text; 1 when one was removed.
ZYBASE_API int list2_delete_item(CStrList* list, const char* text);
// Appends the items of other (with their data words) that list does not hold yet, in other's
// order and each once; returns the number of items of list afterwards (0 for a null list; a
// null other appends nothing).
ZYBASE_API int list2_append_lists(CStrList* list, CStrList* other);
// Frees a list made by the store or the library; null is ignored.
ZYBASE_API void list2_delete(CStrList* list);

// Parallel name and value lists: item i of values is the value of item i of names.
// Sets the value of name and gives name the data word: replaces the value where names holds
// name (padding values with empty texts up to that position), else appends name and value
// (padding values likewise). A null value stores an empty text. 1, or 0 for a null list or
// name.
ZYBASE_API int list2_add_slot_value(CStrList* names, CStrList* values, const char* name,
                                    const char* value, std::uint64_t data);
// The value of name (and the name's data word in *data); null when name is not listed or has
// no value item.
ZYBASE_API const char* list2_get_slot_value(CStrList* names, CStrList* values, const char* name,
                                            std::uint64_t* data);
// Removes the first listing of name and the value item at its position (when there is one);
// 1 when name was listed. values may be null: only the name goes.
ZYBASE_API int list2_delete_slot(CStrList* names, CStrList* values, const char* name);
}

// Moves the first line of text (up to the first line feed, which is dropped) into first; text
// keeps the rest. 1 when text was not empty, else 0 with first emptied.
ZYBASE_API int list_pop_first(CzyString& text, CzyString& first);

#endif
