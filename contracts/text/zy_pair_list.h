/*
** CzyStrListPair: an ordered dictionary of name/value texts, each pair with a 64-bit data word.
**
** Pairs keep the order in which their names were first set; a lookup by name goes through a
** hash index, not a scan. Names are compared with letter case.
**
** The dictionary has a text form: each pair as name, name delimiter, value; pairs joined by
** the pair delimiter. SetDelimiters chooses the two delimiters (the library always uses
** "#@!@#" and "#$!$#"). AddTextBlob reads such a text, GetTextBlob writes one. A name or value
** that contains either delimiter cannot be written to the text form and read back as the same
** pair; callers that must keep the form sound refuse such texts before setting them.
*/
#ifndef ZYBASE_CONTRACTS_TEXT_ZY_PAIR_LIST_H
#define ZYBASE_CONTRACTS_TEXT_ZY_PAIR_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../zybase_export.h"
#include "zy_str_list.h"
#include "zy_string.h"

class ZYBASE_API CzyStrListPair {
 public:
  CzyStrListPair();
  CzyStrListPair(const CzyStrListPair& other);
  CzyStrListPair& operator=(const CzyStrListPair& other);
  virtual ~CzyStrListPair();

  // Sets the delimiter between a name and its value and the one between pairs. Null or empty
  // delimiters are refused (0) and the held ones kept; 1 otherwise.
  int SetDelimiters(const char* nameDelimiter, const char* pairDelimiter);

  // Adds the pair, or replaces the value and data word of a held name in its place. 1, or 0
  // for a null name. A null value stores an empty text.
  int SetValue(const char* name, const char* value, std::uint64_t data = 0);
  // Copies the value of name into value (and its data word into *data when data is not null);
  // 1 when present, else 0 with value emptied.
  int GetValue(const char* name, CzyString& value, std::uint64_t* data = nullptr) const;
  // 1 when name is held.
  int HasSlot(const char* name) const;
  // Removes the pair; 1 when it was held.
  int DeleteSlot(const char* name);

  // Appends every held name to names, in order; returns the number of pairs (0 when none).
  int GetSlots(CStrList& names) const;
  // Adds a pair with an empty value and data word 0 for each listed name not yet held (held
  // names keep their value); 1, or 0 for an empty list.
  int AddSlots(const CStrList& names);
  // Removes each listed name; 1 when at least one was held.
  int DeleteSlots(const CStrList& names);
  // Appends to names every held name whose value equals value (with letter case); returns the
  // number appended.
  int FindSlots(const char* value, CStrList& names) const;

  // Appends every pair to the parallel lists names and values, in order (data words go with
  // the names); 1, or 0 when there are no pairs.
  int LoadAllSlots(CStrList& names, CStrList& values) const;
  // Sets the pairs of the parallel lists (data words from the names); replace nonzero drops
  // every held pair first. A missing value item gives an empty value. 1, or 0 when the lists
  // hold no names.
  int UnLoadAllSlots(const CStrList& names, const CStrList& values, int replace);

  void RemoveAll();
  int GetLength() const;

  // Sets the pairs of a text in the text form, each with data word 0. Each piece between pair
  // delimiters is a name, the name delimiter and a value; the first name delimiter of a piece
  // splits it, so a value may hold further name delimiters. A piece without a name delimiter
  // is a name with an empty value; empty pieces are skipped. A name already held, or set
  // twice in the text, takes the later value in its place. Returns 1 (also for an empty
  // text), or 0 for a null text.
  int AddTextBlob(const char* text);
  // Writes every pair in the text form into out; 1, or 0 (out empty) when there are no pairs.
  int GetTextBlob(CzyString& out) const;

 private:
  struct Pair {
    std::string name;
    std::string value;
    std::uint64_t data;
    std::size_t hash;
    bool live;  // false once deleted: the pair waits for the next compaction
  };

  // Position in pairs_ of the live pair named name, or -1 (also for a null name).
  int IndexOf(const char* name) const;
  int IndexOf(std::string_view name, std::size_t hash) const;
  // Position of the pair named name; a name not held is appended with an empty value.
  std::size_t FindOrAdd(std::string_view name);
  // Adds the pair, or replaces the value and data word of the held name.
  void Set(std::string_view name, std::string_view value, std::uint64_t data);
  void Kill(int position);
  // Makes room in the index for count pairs; rebuilds it (dropping dead pairs) when short.
  void Reserve(std::size_t count);
  void Reindex(std::size_t count);

  std::vector<Pair> pairs_;  // in order of first setting, live and dead
  std::vector<int> index_;   // open addressing over pairs_ positions; -1 marks a free cell
  int live_;
  std::string nameDelimiter_;
  std::string pairDelimiter_;
};

#endif
