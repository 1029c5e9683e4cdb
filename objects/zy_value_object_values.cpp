/*
** CzyValueObject: reading and writing one slot's value.
**
** The public GetValue/SetValue operations check permission and hand over to the workers gSV
** and sSV, one per value kind. Every value reaches the store as one text: a number as its
** shortest round-trip text with the units on a second line, a list as its items joined by
** line feeds, a CzySlot by its kind. The readers turn the stored text back into the kind asked
** for. The store reports a type letter beside the text ('f' a number delivered as a double,
** 'x' or 'c' a text), so the readers handle both.
**
** Reads take the value whole: a stored text too long for one slot's buffer (a slot grown past
** 6000 characters by appends) is read again into a buffer of the long-value limit rather than
** cut, and a value split over chunk slots is joined.
*/
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "contracts/platform/zy_utility.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "contracts/text/zy_text_lib.h"
#include "objects/call_bracket.h"
#include "objects/store_snapshot.h"
#include "objects/zy_value_object.h"

namespace {

const int kNumberTextSize = 512;
const int kTypeBufferSize = 32;

// Null units and units starting with a line feed count as no units.
int HasUnits(const char* units) { return zytext::HasText(units) && units[0] != '\n'; }

}  // namespace

// ---- public operations ----

int CzyValueObject::GetValue(const char* slot, double& number, char* units) {
  if (!CanGetValue()) return 0;
  return gSV(slot, number, units, 0, nullptr);
}

int CzyValueObject::GetValue(const char* slot, char* text) {
  if (!CanGetValue()) return 0;
  return gSV(slot, text, 0, nullptr);
}

int CzyValueObject::GetValue(const char* slot, CzySlot& value) {
  if (!CanGetValue()) return 0;
  return gSV(slot, value, 0, nullptr);
}

int CzyValueObject::GetValue(const char* slot, CzyFacet& value) {
  if (!CanGetValue()) return 0;
  return gSV(slot, value);
}

int CzyValueObject::SetValue(const char* slot, double number, const char* units, int append) {
  if (!CanSetValue()) return 0;
  return sSV(slot, number, units, append);
}

int CzyValueObject::SetValue(const char* slot, const char* text, int append) {
  if (!CanSetValue()) return 0;
  return sSV(slot, text, append);
}

int CzyValueObject::SetValue(const char* slot, CzySlot& value, int append) {
  if (!CanSetValue()) return 0;
  return sSV(slot, value, append);
}

int CzyValueObject::SetValue(const char* slot, CStrList& value, int append) {
  if (!CanSetValue()) return 0;
  return sSV(slot, value, append);
}

int CzyValueObject::SetValue(const char* slot, CzyFacet& value, int append) {
  if (!CanSetValue()) return 0;
  return sSV(slot, value, append);
}

int CzyValueObject::SetValueWithConversion(const char* slot, double number, const char* units) {
  if (!CanSetValue()) return 0;
  CzySlot value;
  value.Clear();
  value.SetValue(number, units);
  return SetValueWithConversion(slot, value);
}

int CzyValueObject::SetValueWithConversion(const char* slot, CzySlot& value) {
  if (!CanSetValue()) return 0;
  return SetValue(slot, value, 0);
}

// ---- reading ----

int CzyValueObject::ReadStoreText(const char* slot, const char* mode, int typed, std::string& text,
                                  char& type, double& number) {
  const char* db = FnWithPath();
  const char* obj = ObjectName();
  char typeBuffer[kTypeBufferSize] = {0};
  double stored = 0;
  auto read = [&](char* buffer, int size) {
    return typed ? _zy_ld_8(db, obj, slot, buffer, typeBuffer, &stored, mode, size, kTypeBufferSize)
                 : _zy_ld_10(db, obj, slot, buffer, mode, size);
  };
  char buffer[kValueBufferSize];
  int found = read(buffer, kValueBufferSize);
  if (found) {
    text.assign(buffer);
  } else if (_zy_ld_55() == ZY_LD_TOO_SMALL) {
    std::vector<char> large(kLongValueBufferSize);
    found = read(large.data(), kLongValueBufferSize);
    if (found) text.assign(large.data());
  }
  if (!found) return 0;
  type = typeBuffer[0];
  number = stored;
  return 1;
}

int CzyValueObject::ReadSlotText(const char* slot, int inherit, int* inherited, int typed,
                                 int splitFallback, std::string& text, char& type, double& number) {
  zyvalue::CallBracket bracket(*this);
  // The reads through the parents in one snapshot: the engine takes its read lock once for
  // them all instead of once per read.
  std::optional<zyvalue::StoreSnapshot> snapshot;
  if (inherit) snapshot.emplace(FnWithPath());
  int found = ReadStoreText(slot, "", typed, text, type, number);
  // A split value is the object's own and is never inherited; it is looked for only when the
  // base slot is plainly absent, and before the parents, so that a parent's value does not
  // hide the object's own long value.
  if (!found && splitFallback && _zy_ld_55() == ZY_LD_NO_SLOT && ReadSplitText(slot, text)) {
    type = 'x';
    number = 0;
    found = 1;
  }
  int fromParent = 0;
  if (!found && inherit) {
    found = ReadStoreText(slot, "inherit", typed, text, type, number);
    fromParent = found;
  }
  if (inherited) *inherited = fromParent;
  return found;
}

int CzyValueObject::CanRead(const char* slot, int inherit) {
  if (!IsValid() || ObjectName() == nullptr || !zytext::HasText(slot)) return 0;
  return Fn() != nullptr || (m_inMemory && !inherit);
}

void CzyValueObject::TextToSlot(const std::string& text, CzySlot& value) {
  // One line stays a text even when it reads as a number; more lines are detected.
  int lines = CzyStringLib::GetTokenCount(text.c_str(), '\n');
  value.SetValue(text.c_str(), lines <= 1 ? ZY_SLOT_TEXT : ZY_SLOT_LIST);
}

int CzyValueObject::gSV(const char* /*slot*/, CzyFacet& /*value*/) { return 0; }

int CzyValueObject::gSV(const char* slot, char* text, int inherit, int* inherited) {
  return ReadObjectSlot(slot, text, inherit, inherited);
}

int CzyValueObject::gSV(const char* slot, CzySlot& value, int inherit, int* inherited) {
  return ReadObjectSlot(slot, value, inherit, inherited);
}

int CzyValueObject::ReadObjectSlot(const char* slot, char* text, int inherit, int* inherited) {
  if (text == nullptr || !CanRead(slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, text);
  uO();
  std::string value;
  char type = 0;
  double number = 0;
  if (!ReadSlotText(slot, inherit, inherited, 0, 1, value, type, number)) return 0;
  std::memcpy(text, value.c_str(), value.size() + 1);
  return 1;
}

int CzyValueObject::ReadObjectSlot(const char* slot, CzySlot& value, int inherit, int* inherited) {
  if (!CanRead(slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, value);
  uO();
  std::string text;
  char type = 0;
  double number = 0;
  if (ReadSlotText(slot, inherit, inherited, 1, 1, text, type, number)) {
    if (type == 'f') {
      value.SetValue(number, nullptr);
    } else if ((type == 'x' || type == 'c') && !text.empty()) {
      TextToSlot(text, value);
    }
  }
  return value.IsValid();
}

int CzyValueObject::gSV(const char* slot, double& number, char* units, int inherit,
                        int* inherited) {
  if (!CanRead(slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, number, units);
  uO();
  std::string text;
  char type = 0;
  double stored = 0;
  if (!ReadSlotText(slot, inherit, inherited, 1, 0, text, type, stored)) return 0;
  if (type == 'f') {
    number = stored;
    return 1;
  }
  if ((type != 'x' && type != 'c') || text.empty() || _zy_af3_22(text.c_str()) > 2) return 0;
  CzySlot value;
  value.SetValue(text.c_str(), ZY_SLOT_NONE);
  if (value.GetType() != ZY_SLOT_NUMBER) return 0;
  number = value.Number();
  if (units != nullptr && value.HasUnits()) std::strcpy(units, value.Units());
  return 1;
}

// ---- writing ----

int CzyValueObject::ComposeNumberText(double number, const char* units, std::string& out) {
  char numberText[kNumberTextSize];
  if (!compiler_float_to_string(number, numberText, kNumberTextSize)) return 0;
  str_del_blanks_trailing(numberText);
  out = numberText;
  if (HasUnits(units)) {
    out += '\n';
    out += units;
  }
  return 1;
}

int CzyValueObject::sSV(const char* /*slot*/, CzyFacet& /*value*/, int /*append*/) { return 0; }

int CzyValueObject::sSV(const char* slot, double number, const char* units, int append) {
  return WriteObjectSlot(slot, number, units, append);
}

int CzyValueObject::sSV(const char* slot, const char* text, int append) {
  return WriteObjectSlot(slot, text, append);
}

int CzyValueObject::WriteObjectSlot(const char* slot, double number, const char* units,
                                    int append) {
  if (!IsValid() || (Fn() == nullptr && !m_inMemory) || !zytext::HasText(slot)) return 0;
  std::string text;
  if (!ComposeNumberText(number, units, text)) return 0;
  if (m_inMemory) return sSVtM(slot, number, units, append);
  zyvalue::CallBracket bracket(*this);
  return StoreText(slot, text.c_str(), append);
}

int CzyValueObject::WriteObjectSlot(const char* slot, const char* text, int append) {
  if (!CanSetValue() || !IsValid() || (Fn() == nullptr && !m_inMemory) || !zytext::HasText(slot) ||
      text == nullptr) {
    return 0;
  }
  if (m_inMemory) return sSVtM(slot, text, append);
  zyvalue::CallBracket bracket(*this);
  return StoreText(slot, text, append);
}

int CzyValueObject::sSV(const char* slot, CzySlot& value, int append) {
  if (!CanSetValue() || !IsValid() || !zytext::HasText(slot) || !value.IsValid()) return 0;
  switch (value.GetType()) {
    case ZY_SLOT_TEXT: return SetValue(slot, value.Text(), append);
    case ZY_SLOT_NUMBER: return SetValue(slot, value.Number(), value.Units(), append);
    case ZY_SLOT_LIST: {
      CStrList list = value.List();
      return SetValue(slot, list, append);
    }
    default: return 0;
  }
}

int CzyValueObject::sSV(const char* slot, CStrList& value, int append) {
  if (!CanSetValue()) return 0;
  int length = value.GetTextListLen("\n") + 1;
  std::vector<char> joined(length, '\0');
  value.GetTextList(joined.data(), length, "\n");
  // The text write's result passes on: a list the store did not take is not reported written.
  return SetValue(slot, joined.data(), append);
}

int CzyValueObject::ReadStoredText(const char* slot, CzyString& text) {
  std::string value;
  if (m_inMemory) {
    if (!MemoryText(slot, value)) return 0;
  } else {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kLongValueBufferSize]);
    if (!buffer || !ReadObjectSlot(slot, buffer.get(), 0, nullptr)) return 0;
    value = buffer.get();
  }
  text = value.c_str();
  return 1;
}
