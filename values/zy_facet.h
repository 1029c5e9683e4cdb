/*
** CzyFacet: the typed value of one facet, a named attribute that a slot can carry.
**
** A facet is stored as typed facet text: the type prefix "_$_F_TYPE__" and one type letter
** (T text, N number, L list, B boolean, D date, I integer), then the facet's value text.
** Reading a text that begins with the whole prefix takes the type from its letter; any other
** text is detected as a slot value is (CzySlot): a text, a number (with units), or a list.
** A date facet is a type only: it holds no date and writes no value text.
**
** Like CzySlot it is a plain value record that never touches the store; nothing here throws,
** prints or writes outside a caller's buffer.
*/
#ifndef ZYBASE_VALUES_ZY_FACET_H
#define ZYBASE_VALUES_ZY_FACET_H

#include "../contracts/text/zy_str_list.h"
#include "../contracts/text/zy_string.h"
#include "../zybase_export.h"

class CzySlot;

enum ZY_FACET_TYPE {
  ZY_FACET_NONE = 0,  // no value: the facet is not valid
  ZY_FACET_TEXT = 1,
  ZY_FACET_NUMBER = 2,  // units optional
  ZY_FACET_LIST = 3,
  ZY_FACET_BOOL = 4,
  ZY_FACET_DATE = 5,  // a type only
  ZY_FACET_INTEGER = 6
};

class ZYBASE_API CzyFacet {
 public:
  // An empty facet (boolean -1); when text is not null, SetValue(text, type).
  CzyFacet(const char* text = nullptr, ZY_FACET_TYPE type = ZY_FACET_NONE);
  // SetValue(number, units).
  CzyFacet(double number, const char* units);
  // SetValue(value, type).
  CzyFacet(int value, ZY_FACET_TYPE type);
  // An independent copy of every member.
  CzyFacet(const CzyFacet& other);
  virtual ~CzyFacet();

  // Rebuilds this facet from other's value: a text is read again with ZY_FACET_NONE, a number
  // is set by number and units (its kept text is not carried over), an integer, a list and a
  // boolean are copied; a date facet is not carried over. Self-assignment does nothing.
  CzyFacet& operator=(const CzyFacet& other);

  // Queries: 1 or 0.
  ZY_FACET_TYPE GetType() const;
  int IsValid() const;  // type is not ZY_FACET_NONE
  int IsText() const;
  int IsNumber() const;  // a number facet only; a numeric text is not a number here
  int HasUnits() const;  // a number with units
  int IsList() const;
  int IsBool() const;
  int IsDate() const;
  int IsInteger() const;

  // The members as they are, whatever the type; the facet keeps ownership of the texts.
  const char* Text() const;
  double Number() const;
  const char* Units() const;
  int Integer() const;
  int Bool() const;  // -1 when not set
  // A copy of the list.
  CStrList List() const;

  // Empties a text, number, boolean or list facet and leaves it without a value. An integer
  // or a date facet is left as it is.
  void Clear();
  // Reads text after Clear(): a typed facet text by its letter, any other text as a slot
  // value is read (ZY_FACET_TEXT keeps it as text). Null, or a typed text with an unknown
  // letter, leaves the facet as Clear() left it.
  void SetValue(const char* text, ZY_FACET_TYPE type);
  // A number with a copy of units (null for none), after Clear().
  void SetValue(double number, const char* units);
  // After Clear() the type becomes type; value is the boolean for ZY_FACET_BOOL and the
  // integer for ZY_FACET_INTEGER and is ignored otherwise.
  void SetValue(int value, ZY_FACET_TYPE type);
  // A list holding a copy of the items, after Clear().
  void SetValue(const CStrList& list);

  // The buffer size, terminator included, for GetValue(char*, ...): 0 without a value, 24 for
  // an integer, 2 for a boolean, 11 for a date.
  unsigned int GetValueBufferLength() const;
  // Writes the value text (without the type prefix) into buffer, always terminated within
  // size characters. Text, integer, boolean: 1, the text cut to size - 1 characters when it
  // does not fit. Number and list: 1 when the whole join fits, else 0 with buffer empty. No
  // value, a date, a null buffer or size 0: 0.
  int GetValue(char* buffer, unsigned long size) const;
  // The value text into out (emptied first); the result of GetValue.
  int GetValue(CzyString& out) const;

  // Sets prefix to "_$_F_TYPE__" and the letter of type and returns 1; for a type without a
  // letter empties prefix and returns 0.
  static int ConstructTypePrefix(ZY_FACET_TYPE type, CzyString& prefix);

  // 1 when other holds the same value: same type; texts equal ignoring case; numbers as for
  // CzySlot (units compared only when this facet has units); equal integers, booleans, lists.
  // Date facets are never equal.
  int operator==(const CzyFacet& other) const;

 protected:
  // Sets the type alone.
  void SetType(ZY_FACET_TYPE type);
  // Empties every member without freeing (boolean -1).
  void Init();

 private:
  // Readers behind SetValue(text, type); the facet has been cleared.
  void SetTypedValue(char letter, const char* valueText);
  void SetFromSlot(const CzySlot& slot);

  char* text_;
  double number_;
  char* units_;
  int boolean_;
  ZY_FACET_TYPE type_;
  CStrList list_;
  int integer_;
};

#endif
