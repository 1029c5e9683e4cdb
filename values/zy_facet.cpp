/*
** CzyFacet: reading and writing typed facet text.
**
** A text that begins with the whole type prefix is read by the letter after it; any other
** text is read exactly as a slot value reads it, so the detection rules live in CzySlot
** alone. An integer and a date facet survive Clear(): the facet holders rely on clearing a
** facet before reading into it without losing those two kinds.
*/
#include "values/zy_facet.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "contracts/store/stored_forms.h"
#include "contracts/text/zy_text_lib.h"
#include "values/value_text.h"
#include "values/zy_slot.h"

namespace {

const unsigned int kIntegerBufferLength = 24;
const unsigned int kBoolBufferLength = 2;
const unsigned int kDateBufferLength = 11;

// The letter of a type in typed facet text; '\0' for a type without one.
char TypeLetter(ZY_FACET_TYPE type) {
  switch (type) {
    case ZY_FACET_TEXT: return 'T';
    case ZY_FACET_NUMBER: return 'N';
    case ZY_FACET_LIST: return 'L';
    case ZY_FACET_BOOL: return 'B';
    case ZY_FACET_DATE: return 'D';
    case ZY_FACET_INTEGER: return 'I';
    default: return '\0';
  }
}

// A decimal integer as atoi reads it, clamped to the int range instead of overflowing.
int ReadInteger(const char* text) {
  const long value = strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A number as the typed text writes it; 0 when it does not read as one.
double ReadNumber(const char* text) {
  double number = 0;
  return CzyStringLib::APIConvertToDouble(text, number) ? number : 0;
}

// Frees member and sets it to a copy of text (null for none).
void ReplaceText(char*& member, const char* text) {
  char* copy = CzyStringLib::Duplicate(text);  // text may be member itself
  CzyStringLib::Free(member);
  member = copy;
}

// The number facet of a typed number text: the number, and its units on a second line.
void SetTypedNumber(CzyFacet& facet, const char* valueText) {
  if (CzyStringLib::GetTokenCount(valueText, '\n') < 2) {
    facet.SetValue(ReadNumber(valueText), nullptr);
    return;
  }
  CzyString rest(valueText);
  CzyString first;
  CzyString second;
  list_pop_first(rest, first);
  list_pop_first(rest, second);
  facet.SetValue(ReadNumber(first), second);
}

}  // namespace

CzyFacet::CzyFacet(const char* text, ZY_FACET_TYPE type) {
  Init();
  if (text != nullptr) SetValue(text, type);
}

CzyFacet::CzyFacet(double number, const char* units) : CzyFacet() { SetValue(number, units); }

CzyFacet::CzyFacet(int value, ZY_FACET_TYPE type) : CzyFacet() { SetValue(value, type); }

CzyFacet::CzyFacet(const CzyFacet& other)
    : text_(CzyStringLib::Duplicate(other.text_)),
      number_(other.number_),
      units_(CzyStringLib::Duplicate(other.units_)),
      boolean_(other.boolean_),
      type_(other.type_),
      list_(other.list_),
      integer_(other.integer_) {}

CzyFacet::~CzyFacet() {
  Clear();
  // Clear() keeps integer and date facets, which hold no texts; free whatever is left anyway.
  CzyStringLib::Free(text_);
  CzyStringLib::Free(units_);
}

CzyFacet& CzyFacet::operator=(const CzyFacet& other) {
  if (this == &other) return *this;
  Clear();
  switch (other.type_) {
    case ZY_FACET_TEXT:
      if (other.text_ != nullptr) SetValue(other.text_, ZY_FACET_NONE);
      break;
    case ZY_FACET_NUMBER: SetValue(other.number_, other.units_); break;
    case ZY_FACET_INTEGER: SetValue(other.integer_, ZY_FACET_INTEGER); break;
    case ZY_FACET_LIST: SetValue(other.list_); break;
    case ZY_FACET_BOOL: SetValue(other.boolean_, ZY_FACET_BOOL); break;
    default: break;  // a date is not carried over
  }
  return *this;
}

ZY_FACET_TYPE CzyFacet::GetType() const { return type_; }
int CzyFacet::IsValid() const { return type_ != ZY_FACET_NONE; }
int CzyFacet::IsText() const { return type_ == ZY_FACET_TEXT; }
int CzyFacet::IsNumber() const { return type_ == ZY_FACET_NUMBER; }
int CzyFacet::HasUnits() const { return type_ == ZY_FACET_NUMBER && units_ != nullptr; }
int CzyFacet::IsList() const { return type_ == ZY_FACET_LIST; }
int CzyFacet::IsBool() const { return type_ == ZY_FACET_BOOL; }
int CzyFacet::IsDate() const { return type_ == ZY_FACET_DATE; }
int CzyFacet::IsInteger() const { return type_ == ZY_FACET_INTEGER; }

const char* CzyFacet::Text() const { return text_; }
double CzyFacet::Number() const { return number_; }
const char* CzyFacet::Units() const { return units_; }
int CzyFacet::Integer() const { return integer_; }
int CzyFacet::Bool() const { return boolean_; }
CStrList CzyFacet::List() const { return list_; }

void CzyFacet::Clear() {
  switch (type_) {
    case ZY_FACET_TEXT: ReplaceText(text_, nullptr); break;
    case ZY_FACET_NUMBER:
      ReplaceText(units_, nullptr);
      ReplaceText(text_, nullptr);
      number_ = 0;
      break;
    case ZY_FACET_BOOL: boolean_ = -1; break;
    case ZY_FACET_LIST: list_.RemoveAll(); break;
    default: return;  // no value, an integer or a date: left as they are
  }
  type_ = ZY_FACET_NONE;
}

void CzyFacet::SetValue(const char* text, ZY_FACET_TYPE type) {
  CzyString copy;
  if (!zyvalue::ClearForText(*this, text, copy)) return;
  if (strncmp(text, zystore::kTypedFacetPrefix, zystore::kTypedFacetPrefixLength) == 0) {
    const char letter = text[zystore::kTypedFacetPrefixLength];
    SetTypedValue(letter, letter != '\0' ? text + zystore::kTypedFacetPrefixLength + 1 : "");
  } else {
    SetFromSlot(CzySlot(text, type == ZY_FACET_TEXT ? ZY_SLOT_TEXT : ZY_SLOT_NONE));
  }
}

void CzyFacet::SetTypedValue(char letter, const char* valueText) {
  switch (letter) {
    case 'B':
      boolean_ = valueText[0] == '0' ? 0 : 1;
      type_ = ZY_FACET_BOOL;
      break;
    case 'D': type_ = ZY_FACET_DATE; break;
    case 'I':
      integer_ = ReadInteger(valueText);
      type_ = ZY_FACET_INTEGER;
      break;
    case 'L':
      list_.RemoveAll();
      list_.AddTextList(valueText, '\n');
      type_ = ZY_FACET_LIST;
      break;
    case 'N': SetTypedNumber(*this, valueText); break;
    case 'T':
      ReplaceText(text_, valueText);
      type_ = ZY_FACET_TEXT;
      break;
    default: break;  // an unknown letter reads as no value
  }
}

void CzyFacet::SetFromSlot(const CzySlot& slot) {
  switch (slot.GetType()) {
    case ZY_SLOT_TEXT:
      ReplaceText(text_, slot.Text());
      type_ = ZY_FACET_TEXT;
      break;
    case ZY_SLOT_NUMBER:
      SetValue(slot.Number(), slot.Units());
      ReplaceText(text_, slot.Text());
      break;
    case ZY_SLOT_LIST: SetValue(slot.List()); break;
    default: break;
  }
}

void CzyFacet::SetValue(double number, const char* units) {
  char* copy = CzyStringLib::Duplicate(units);  // units may be this facet's own
  Clear();
  ReplaceText(text_, nullptr);
  CzyStringLib::Free(units_);
  units_ = copy;
  number_ = number;
  type_ = ZY_FACET_NUMBER;
}

void CzyFacet::SetValue(int value, ZY_FACET_TYPE type) {
  Clear();
  type_ = type;
  if (type == ZY_FACET_BOOL) boolean_ = value;
  if (type == ZY_FACET_INTEGER) integer_ = value;
}

void CzyFacet::SetValue(const CStrList& list) {
  Clear();
  list_.LoadFromList(list, 0);
  type_ = ZY_FACET_LIST;
}

unsigned int CzyFacet::GetValueBufferLength() const {
  switch (type_) {
    case ZY_FACET_TEXT: return zyvalue::TextBufferLength(text_);
    case ZY_FACET_NUMBER:
      return zyvalue::LinesBufferLength(zyvalue::NumberLines(text_, number_, units_));
    case ZY_FACET_LIST: return zyvalue::LinesBufferLength(list_);
    case ZY_FACET_INTEGER: return kIntegerBufferLength;
    case ZY_FACET_BOOL: return kBoolBufferLength;
    case ZY_FACET_DATE: return kDateBufferLength;
    default: return 0;
  }
}

int CzyFacet::GetValue(char* buffer, unsigned long size) const {
  char number[kIntegerBufferLength];
  switch (type_) {
    case ZY_FACET_TEXT: return zyvalue::CopyTerminated(buffer, size, text_);
    case ZY_FACET_NUMBER:
      return zyvalue::JoinLines(zyvalue::NumberLines(text_, number_, units_), buffer, size);
    case ZY_FACET_LIST: return zyvalue::JoinLines(list_, buffer, size);
    case ZY_FACET_INTEGER:
      snprintf(number, sizeof number, "%d", integer_);
      return zyvalue::CopyTerminated(buffer, size, number);
    case ZY_FACET_BOOL: return zyvalue::CopyTerminated(buffer, size, boolean_ ? "1" : "0");
    default: return 0;  // no value, a date
  }
}

int CzyFacet::GetValue(CzyString& out) const { return zyvalue::TextFormInto(*this, out); }

int CzyFacet::ConstructTypePrefix(ZY_FACET_TYPE type, CzyString& prefix) {
  const char letter = TypeLetter(type);
  prefix.Empty();
  if (letter == '\0') return 0;
  prefix = zystore::kTypedFacetPrefix;
  prefix += letter;
  return 1;
}

int CzyFacet::operator==(const CzyFacet& other) const {
  if (type_ != other.type_) return 0;
  switch (type_) {
    case ZY_FACET_TEXT: return zyvalue::TextsEqualIgnoringCase(text_, other.text_);
    case ZY_FACET_NUMBER:
      return zyvalue::NumbersEqual(number_, units_, other.number_, other.units_);
    case ZY_FACET_INTEGER: return integer_ == other.integer_;
    case ZY_FACET_BOOL: return boolean_ == other.boolean_;
    case ZY_FACET_LIST: return list_ == other.list_;
    default: return 0;  // no value; dates are never equal
  }
}

void CzyFacet::SetType(ZY_FACET_TYPE type) { type_ = type; }

void CzyFacet::Init() {
  text_ = nullptr;
  number_ = 0;
  units_ = nullptr;
  boolean_ = -1;
  type_ = ZY_FACET_NONE;
  list_.RemoveAll();
  integer_ = 0;
}
