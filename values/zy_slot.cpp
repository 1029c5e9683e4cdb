/*
** CzySlot: reading a stored text as a typed value and writing it back.
**
** Detection works on lines. One line that reads as a number is a number that also keeps the
** line, so "12.5" is written back as "12.5" and not as "12.500000"; two lines, a number and
** something that is not, are a number with units; any other two lines, and three or more, are
** a list. Everything else is text.
*/
#include "values/zy_slot.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "contracts/platform/zy_utility.h"
#include "contracts/text/zy_text_lib.h"
#include "values/value_text.h"

namespace {

const double kNoNumber = -99999;
const int kRowSize = 50;
const int kMaxUnitsItem = 255;  // the longest second list item taken as units
const char kTypedTextMarker[] = "_$T$_";
const char kBlankItem[] = "_LVB_";

// True for two lines that are a number and units: the first reads as a number and the second
// does not (two numbers are a list).
bool ReadsAsNumberWithUnits(const char* text, double& number, CzyString& units) {
  CzyString rest(text);
  CzyString first;
  list_pop_first(rest, first);
  double unused = 0;
  if (!CzyStringLib::APIConvertToDouble(first, number) ||
      CzyStringLib::APIConvertToDouble(rest, unused)) {
    return false;
  }
  units = rest;
  return true;
}

}  // namespace

CzySlot::CzySlot(const char* text, ZY_SLOT_TYPE type)
    : text_(nullptr),
      number_(0),
      units_(nullptr),
      blob_(nullptr),
      blobLength_(0),
      type_(ZY_SLOT_NONE) {
  if (text != nullptr) SetValue(text, type);
}

CzySlot::CzySlot(double number, const char* units) : CzySlot() { SetValue(number, units); }

CzySlot::CzySlot(void* bytes, unsigned long length) : CzySlot() { SetValue(bytes, length); }

CzySlot::CzySlot(const CzySlot& other)
    : text_(CzyStringLib::Duplicate(other.text_)),
      number_(other.number_),
      units_(CzyStringLib::Duplicate(other.units_)),
      blob_(CzyBlobLib::Duplicate(other.blob_, other.blobLength_)),
      blobLength_(blob_ != nullptr ? other.blobLength_ : 0),
      type_(other.type_),
      list_(other.list_) {}

CzySlot::~CzySlot() { Clear(); }

CzySlot& CzySlot::operator=(const CzySlot& other) {
  if (this == &other) return *this;
  Clear();
  switch (other.type_) {
    case ZY_SLOT_TEXT: SetValue(other.text_, ZY_SLOT_NONE); break;
    case ZY_SLOT_NUMBER: SetValue(other.number_, other.units_); break;
    case ZY_SLOT_LIST: SetValue(other.list_); break;
    case ZY_SLOT_BLOB: SetValue(other.blob_, other.blobLength_); break;
    default: break;
  }
  return *this;
}

ZY_SLOT_TYPE CzySlot::GetType() const { return type_; }
int CzySlot::IsValid() const { return type_ != ZY_SLOT_NONE; }
int CzySlot::IsText() const { return type_ == ZY_SLOT_TEXT; }
int CzySlot::IsList() const { return type_ == ZY_SLOT_LIST; }
int CzySlot::IsBlob() const { return type_ == ZY_SLOT_BLOB; }
int CzySlot::HasUnits() const { return type_ == ZY_SLOT_NUMBER && units_ != nullptr; }

int CzySlot::IsNumber() const {
  if (type_ == ZY_SLOT_NUMBER) return 1;
  if (text_ == nullptr) return 0;
  CzyString trimmed(text_);
  trimmed.Trim();
  return !trimmed.IsEmpty() && !trimmed.IsBlank() && trimmed.IsNumeric();
}

void CzySlot::Clear() {
  if (type_ == ZY_SLOT_NONE) return;
  CzyStringLib::Free(text_);
  CzyStringLib::Free(units_);
  CzyBlobLib::Free(blob_);
  text_ = nullptr;
  units_ = nullptr;
  blob_ = nullptr;
  number_ = 0;
  blobLength_ = 0;
  list_.RemoveAll();
  type_ = ZY_SLOT_NONE;
}

void CzySlot::SetValue(const char* text, ZY_SLOT_TYPE type) {
  CzyString copy;
  if (!zyvalue::ClearForText(*this, text, copy)) return;
  const int lines = CzyStringLib::GetTokenCount(text, '\n');
  double number = 0;
  if (lines <= 0 || type == ZY_SLOT_TEXT) {
    text_ = CzyStringLib::Duplicate(text);
    type_ = ZY_SLOT_TEXT;
  } else if (lines == 1) {
    text_ = CzyStringLib::Duplicate(text);
    if (CzyStringLib::APIConvertToDouble(text, number)) {
      number_ = number;
      type_ = ZY_SLOT_NUMBER;
    } else {
      type_ = ZY_SLOT_TEXT;
    }
  } else {
    CzyString units;
    if (lines == 2 && ReadsAsNumberWithUnits(text, number, units)) {
      SetValue(number, units);
      return;
    }
    list_.AddTextList(text, '\n');
    type_ = ZY_SLOT_LIST;
  }
}

void CzySlot::SetValue(double number, const char* units) {
  char* copy = CzyStringLib::Duplicate(units);  // units may be this slot's own
  Clear();
  number_ = number;
  units_ = copy;
  type_ = ZY_SLOT_NUMBER;
}

void CzySlot::SetValue(void* bytes, unsigned long length) {
  // The length is kept in 32 bits; a longer block would be held with a wrong length.
  const bool fits = bytes != nullptr && length != 0 && length <= UINT32_MAX;
  void* copy = fits ? CzyBlobLib::Duplicate(bytes, length) : nullptr;  // bytes may be our own
  Clear();
  if (copy == nullptr) return;
  blob_ = copy;
  blobLength_ = static_cast<unsigned int>(length);
  type_ = ZY_SLOT_BLOB;
}

void CzySlot::SetValue(const CStrList& list) {
  Clear();
  list_.LoadFromList(list, 0);
  type_ = ZY_SLOT_LIST;
}

const char* CzySlot::Text() const { return text_; }
const char* CzySlot::Units() const { return units_; }
const void* CzySlot::Blob() const { return blob_; }
unsigned int CzySlot::BlobLength() const { return blobLength_; }
CStrList CzySlot::List() const { return list_; }

double CzySlot::Number() const {
  if (type_ == ZY_SLOT_NUMBER) return number_;
  if (type_ == ZY_SLOT_TEXT && IsNumber()) return strtod(text_, nullptr);
  return kNoNumber;
}

unsigned int CzySlot::GetValueBufferLength() const {
  switch (type_) {
    case ZY_SLOT_TEXT: return zyvalue::TextBufferLength(text_);
    case ZY_SLOT_NUMBER:
      return zyvalue::LinesBufferLength(zyvalue::NumberLines(text_, number_, units_));
    case ZY_SLOT_LIST: return zyvalue::LinesBufferLength(list_);
    case ZY_SLOT_BLOB: return blobLength_;
    default: return 0;
  }
}

int CzySlot::GetValue(char* buffer, unsigned long size) const {
  switch (type_) {
    case ZY_SLOT_TEXT: return zyvalue::CopyTerminated(buffer, size, text_);
    case ZY_SLOT_NUMBER:
      return zyvalue::JoinLines(zyvalue::NumberLines(text_, number_, units_), buffer, size);
    case ZY_SLOT_LIST: return zyvalue::JoinLines(list_, buffer, size);
    default: return 0;
  }
}

int CzySlot::GetValue(CzyString& out) const {
  if (type_ == ZY_SLOT_BLOB) {  // no text form: no buffer of the blob's size either
    out.Empty();
    return 0;
  }
  return zyvalue::TextFormInto(*this, out);
}

int CzySlot::GetValueWithNoType(CzyString& out) const {
  const int result = GetValue(out);
  if (result && strncmp(out.Text(), kTypedTextMarker, sizeof kTypedTextMarker - 1) == 0) {
    out = out.Mid(6);  // the marker and its type letter
  }
  return result;
}

int CzySlot::operator==(const CzySlot& other) const {
  if (type_ != other.type_) return 0;
  switch (type_) {
    case ZY_SLOT_TEXT: return zyvalue::TextsEqualIgnoringCase(text_, other.text_);
    case ZY_SLOT_NUMBER: return zyvalue::NumbersEqual(number_, units_, other.number_, other.units_);
    case ZY_SLOT_BLOB:
      return blobLength_ == other.blobLength_ && memcmp(blob_, other.blob_, blobLength_) == 0;
    case ZY_SLOT_LIST: return list_ == other.list_;
    default: return 0;
  }
}

void CzySlot::ConvertValue(double value, const char* units) {
  if (zyvalue::IsNoUnits(units)) {
    number_ = value;
    if (type_ == ZY_SLOT_NUMBER) {
      // The kept text would otherwise still be written as the number.
      CzyStringLib::Free(text_);
      text_ = nullptr;
    }
    // The steps below still run, from no units: a text that counts as none is never kept as
    // the slot's units.
    units = nullptr;
  }
  double converted = 0;
  if (HasUnits()) {
    if (zyvalue::ConvertUnits(units, units_, value, converted)) {
      number_ = converted;
    } else {
      SetValue(value, units);
    }
    return;
  }
  const char* target = nullptr;
  if (type_ == ZY_SLOT_TEXT) {
    target = text_;
  } else if (type_ == ZY_SLOT_LIST && list_.GetLength() == 2) {
    target = list_.GetTextAt(1);
    // An item this long names no units.
    if (target != nullptr && strlen(target) > static_cast<size_t>(kMaxUnitsItem)) target = nullptr;
  } else {
    return;
  }
  CzyString targetUnits(target);
  if (zyvalue::ConvertUnits(units, targetUnits, value, converted)) {
    SetValue(converted, targetUnits);
  } else {
    SetValue(value, units);
  }
}

double CzySlot::GetValueInUnits(const char* units) const {
  double converted = 0;
  if (!zyvalue::IsNoUnits(units) && HasUnits() &&
      zyvalue::ConvertUnits(units_, units, number_, converted)) {
    return converted;
  }
  return Number();
}

int CzySlot::GetListValuesIntoArray(char rows[][50], int rowCount) const {
  if (rows == nullptr || rowCount <= 0) return 0;
  for (int i = 0; i < rowCount; ++i) zyvalue::CopyTerminated(rows[i], kRowSize, " ");
  if (type_ == ZY_SLOT_LIST) {
    const int count = list_.GetLength();
    if (rowCount < count) {
      m_printf(
          "Array Size not big enough to all the values in the slot.\nGetListValuesIntoArray "
          "FAILED. Check values.\nnNumValuesInSlotList = %d, maxArraySize = %d",
          count, rowCount);
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      const char* item = list_.GetTextAt(i);
      if (zyvalue::TextsEqualIgnoringCase(item, kBlankItem)) item = " ";
      zyvalue::CopyTerminated(rows[i], kRowSize, item);
    }
    return 1;
  }
  if (!IsNumber()) return 0;
  char whole[kRowSize];
  // Adding 0 turns a negative zero (from -0.5) into 0.
  const int length = snprintf(whole, sizeof whole, "%.0f", std::trunc(Number()) + 0.0);
  if (length < 0 || length >= kRowSize) return 0;  // a whole part too long for a row
  zyvalue::CopyTerminated(rows[0], kRowSize, whole);
  if (HasUnits() && rowCount > 1) zyvalue::CopyTerminated(rows[1], kRowSize, units_);
  return 1;
}
