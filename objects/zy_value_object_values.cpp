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
#include <string>
#include <vector>

#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "contracts/text/zy_text_lib.h"
#include "objects/call_bracket.h"
#include "objects/long_value.h"
#include "objects/slot_text_rule.h"
#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"

using zyvalue::ValueObjectAccess;

namespace {

// The own read, or with inheritance the own read and then the parents' in one store call; the
// common part of the readers.
int ReadSlotText(CzyValueObject& object, const char* slot, int inherit, int* inherited, int typed,
                 int splitFallback, std::string& text, char& type, double& number) {
  zyvalue::CallBracket bracket(object);
  // A split value is the object's own and is never inherited; it is looked for only when the
  // base slot is plainly absent, and before the parents, so that a parent's value does not
  // hide the object's own long value.
  int found = 0;
  int fromParent = 0;
  if (inherit) {
    found = zyvalue::ReadOwnOrInheritedText(object, slot, splitFallback != 0, text, fromParent);
  } else if (splitFallback) {
    found = zyvalue::ReadOwnText(object, slot, text);
  } else {
    found = zyvalue::ReadStoreText(object, slot, typed, text, type, number);
  }
  // The store keeps texts only: a typed read finds the type 'x' and no number.
  if (found && (inherit || splitFallback)) {
    type = 'x';
    number = 0;
  }
  if (inherited) *inherited = fromParent;
  return found;
}

// Checks of every read worker; 0 refuses.
int CanRead(CzyValueObject& object, const char* slot, int inherit) {
  if (!object.IsValid() || object.ObjectName() == nullptr || !zytext::HasText(slot)) return 0;
  return object.Fn() != nullptr || (ValueObjectAccess::InMemory(object) && !inherit);
}

// Converts a stored text into value as the CzySlot reader does.
void TextToSlot(const std::string& text, CzySlot& value) {
  // One line stays a text even when it reads as a number; more lines are detected.
  int lines = CzyStringLib::GetTokenCount(text.c_str(), '\n');
  value.SetValue(text.c_str(), lines <= 1 ? ZY_SLOT_TEXT : ZY_SLOT_LIST);
}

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

int CzyValueObject::gSV(const char* /*slot*/, CzyFacet& /*value*/) { return 0; }

int CzyValueObject::gSV(const char* slot, char* text, int inherit, int* inherited) {
  return ReadObjectSlot(slot, text, inherit, inherited);
}

int CzyValueObject::gSV(const char* slot, CzySlot& value, int inherit, int* inherited) {
  return ReadObjectSlot(slot, value, inherit, inherited);
}

int CzyValueObject::ReadObjectSlot(const char* slot, char* text, int inherit, int* inherited) {
  if (text == nullptr || !CanRead(*this, slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, text);
  uO();
  std::string value;
  char type = 0;
  double number = 0;
  if (!ReadSlotText(*this, slot, inherit, inherited, 0, 1, value, type, number)) return 0;
  std::memcpy(text, value.c_str(), value.size() + 1);
  return 1;
}

int CzyValueObject::ReadObjectSlot(const char* slot, CzySlot& value, int inherit, int* inherited) {
  if (!CanRead(*this, slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, value);
  uO();
  std::string text;
  char type = 0;
  double number = 0;
  if (ReadSlotText(*this, slot, inherit, inherited, 1, 1, text, type, number)) {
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
  if (!CanRead(*this, slot, inherit)) return 0;
  if (m_inMemory && !inherit) return gSVfM(slot, number, units);
  uO();
  std::string text;
  char type = 0;
  double stored = 0;
  if (!ReadSlotText(*this, slot, inherit, inherited, 1, 0, text, type, stored)) return 0;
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
  if (!zyvalue::NumberSlotText(number, units, text)) return 0;
  if (m_inMemory) return sSVtM(slot, number, units, append);
  zyvalue::CallBracket bracket(*this);
  return zyvalue::StoreText(*this, slot, text.c_str(), append);
}

int CzyValueObject::WriteObjectSlot(const char* slot, const char* text, int append) {
  if (!CanSetValue() || !IsValid() || (Fn() == nullptr && !m_inMemory) || !zytext::HasText(slot) ||
      text == nullptr) {
    return 0;
  }
  if (m_inMemory) return sSVtM(slot, text, append);
  zyvalue::CallBracket bracket(*this);
  return zyvalue::StoreText(*this, slot, text, append);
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
