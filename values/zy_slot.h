/*
** CzySlot: the typed value of one slot.
**
** Every value crosses the object store as one text; a CzySlot is that text read as a typed
** value — a text, a number with optional units, a list of texts or a block of bytes — and
** written back as text. It never touches the store itself.
**
** The text form: lines separated by line feeds. A number with units is the number line, a line
** feed and the units line; a list is its items joined by line feeds. Reading a text with
** ZY_SLOT_NONE detects the type from its lines (one numeric line is a number that keeps the
** text it was read from, so it is written back unchanged; a number line and a non-number line
** are a number with units; other lines are a list); ZY_SLOT_TEXT keeps the text as it is.
**
** Invariants: type ZY_SLOT_NONE means every member is empty; units are held only by a number;
** the list holds items only for ZY_SLOT_LIST. Texts are owned copies (CzyStringLib), bytes
** owned copies (CzyBlobLib). Nothing here throws or writes outside a caller's buffer.
*/
#ifndef ZYBASE_VALUES_ZY_SLOT_H
#define ZYBASE_VALUES_ZY_SLOT_H

#include "../contracts/text/zy_str_list.h"
#include "../contracts/text/zy_string.h"
#include "../zybase_export.h"

enum ZY_SLOT_TYPE {
  ZY_SLOT_NONE = 0,  // no value: the slot is not valid
  ZY_SLOT_TEXT = 1,
  ZY_SLOT_NUMBER = 2,  // units optional
  ZY_SLOT_LIST = 3,
  ZY_SLOT_BLOB = 4  // bytes with a length
};

class ZYBASE_API CzySlot {
 public:
  // An empty slot; when text is not null, SetValue(text, type).
  CzySlot(const char* text = nullptr, ZY_SLOT_TYPE type = ZY_SLOT_NONE);
  // SetValue(number, units).
  CzySlot(double number, const char* units);
  // SetValue(bytes, length).
  CzySlot(void* bytes, unsigned long length);
  // An independent copy: texts, bytes and list duplicated, the kept text of a number included.
  CzySlot(const CzySlot& other);
  virtual ~CzySlot();

  // Rebuilds this value from other's: a text is read again with ZY_SLOT_NONE (so a numeric
  // text becomes a number), a number is set by number and units (its kept text is not carried
  // over), a list and a blob are copied. Self-assignment does nothing.
  CzySlot& operator=(const CzySlot& other);

  // Type queries: 1 or 0.
  ZY_SLOT_TYPE GetType() const;
  int IsValid() const;  // type is not ZY_SLOT_NONE
  int IsText() const;
  // 1 for a number; also 1 for a text that, trimmed, is a non-blank numeric text.
  int IsNumber() const;
  int IsList() const;
  int IsBlob() const;
  int HasUnits() const;  // a number with units

  // Frees what the value owns and leaves the slot without a value.
  void Clear();
  // Reads text: null leaves no value; ZY_SLOT_TEXT (or a text without lines) keeps it as text;
  // any other type detects number, number with units or list from the lines.
  void SetValue(const char* text, ZY_SLOT_TYPE type);
  // A number with a copy of units (null for none).
  void SetValue(double number, const char* units);
  // A blob holding a copy of length bytes; null bytes, length 0 or a length beyond 32 bits
  // leave the slot without a value.
  void SetValue(void* bytes, unsigned long length);
  // A list holding a copy of the items (an empty list is still a valid list).
  void SetValue(const CStrList& list);

  // The members as they are; null (or 0) when absent. The slot keeps ownership.
  const char* Text() const;
  const char* Units() const;
  const void* Blob() const;
  unsigned int BlobLength() const;
  // The number; for a numeric text the text read with atof; otherwise -99999.
  double Number() const;
  // A copy of the list.
  CStrList List() const;

  // The buffer size, terminator included, that GetValue(char*, ...) needs; 0 without a value,
  // the byte count for a blob.
  unsigned int GetValueBufferLength() const;
  // Writes the text form into buffer, always terminated within size characters. Text: 1, the
  // text cut to size - 1 characters when it does not fit. Number and list: 1 when the whole
  // form fits, else 0 with buffer empty. No value, a blob, a null buffer or size 0: 0.
  int GetValue(char* buffer, unsigned long size) const;
  // The text form into out (emptied first); the result of GetValue, 0 without a value or for
  // a blob.
  int GetValue(CzyString& out) const;
  // As GetValue(out), with a leading typed-text marker ("_$T$_" and its type letter) removed.
  int GetValueWithNoType(CzyString& out) const;

  // 1 when other holds the same value: same type; texts equal ignoring case; numbers equal
  // (NaN equals nothing) and, when this slot has units, the other has equal units ignoring
  // case (a unitless number does not look at the other's units); same bytes; same items.
  int operator==(const CzySlot& other) const;

  // Stores value, given in units, in this slot's own units when the units library can convert:
  // into a number's units, into the units a text names, or into the second item of a
  // two-item list; when it cannot, the slot becomes value with units. No units (null or a
  // leading line feed) sets the number member and converts from no units, which never
  // succeeds: a number with units, a text and a two-item list become the unitless value.
  void ConvertValue(double value, const char* units);
  // A number with units converted to units; Number() when there is nothing to convert or the
  // conversion fails.
  double GetValueInUnits(const char* units) const;

  // Fills rows (each set to " " first): a list item by item ("_LVB_" as " "), a number as its
  // whole part in row 0 and its units in row 1. 1 when filled; 0 for rowCount <= 0 (nothing
  // written), no value, a non-numeric text, a blob, or a list longer than rowCount (a message
  // is printed with m_printf). Items are cut to 49 characters.
  int GetListValuesIntoArray(char rows[][50], int rowCount) const;

 private:
  char* text_;
  double number_;
  char* units_;
  void* blob_;
  unsigned int blobLength_;
  ZY_SLOT_TYPE type_;
  CStrList list_;
};

#endif
