/*
** CzyTemplateObject: the raw-entry parser, which turns one raw entry into the attributes of the
** current field.
**
** A raw entry is a text of at least sixteen lines. Lines 0 to 13 are fields that each set one
** typed attribute (an empty line sets nothing); line 14 is the pick-list pointer, line 15 the
** notes pointer, and the lines from 16 on are the notes. The parser writes only the dictionary
** (the builder commits it), and the pick list and notes through their own writers.
**
** Last, the field may be renamed: a "New Number" above 250000 names, by its difference to
** 250000, a slot of the cross-reference object whose list value gives the new field name and
** its display name. The cross-reference database is named without a directory, so the store
** finds it where the application works.
*/
#include <cstdio>
#include <string>

#include "contracts/platform/zy_utility.h"
#include "contracts/text/zy_str_list.h"
#include "objects/value_object_access.h"
#include "objects/zy_generic_object.h"
#include "templates/template_text.h"
#include "templates/zy_template_object.h"

namespace {

const int kFieldLines = 16;
const int kScrollLine = 14;
const int kNotesLine = 15;
const int kNewNumberLine = 13;
const int kUnitsLine = 1;
// A pick list that is shown but not stored.
const long kNotStoredList = -999;
const long kCrossReferenceBase = 250000;

const char kCrossReferenceFile[] = "NewCrossRef";
const char kCrossReferenceObject[] = "NewNameToNumCrossRef";
const char kUnitName[] = "UmNewUnitName";
const char kNoEditItem[] = "__$NOEDIT$__";

struct Field {
  const char* attribute;
  char letter;
};

// Lines 0 to 13, in line order.
const Field kFields[] = {
    {"Length", zytemplate::kNumber},      {"Units", zytemplate::kText},
    {"Unit ID", zytemplate::kNumber},     {"Slot Type", zytemplate::kNumber},
    {"Card Number", zytemplate::kText},   {"Card Pos", zytemplate::kNumber},
    {"Data Length", zytemplate::kNumber}, {"Min", zytemplate::kLimit},
    {"Max", zytemplate::kLimit},          {"Default", zytemplate::kText},
    {"Req Ind", zytemplate::kNumber},     {"Row Num", zytemplate::kNumber},
    {"Old Number", zytemplate::kNumber},  {"New Number", zytemplate::kNumber},
};

// A pointer line that stands for "none".
bool IsNone(const char* line) { return CzyString(line).Compare("0", 0) == 0; }

// The text after the first "] " that stands after the first character, or -1.
int PrefixEnd(const CzyString& name) {
  const int at = name.Find("] ", 1);
  return at < 0 ? -1 : at + 2;
}

// 1 when the stored slot of that name reads.
int HasStoredSlot(CzyTemplateObject& object, const char* slot) {
  CzySlot stored;
  return zyvalue::ValueObjectAccess::ReadObjectSlot(object, slot, stored);
}

// The first of "UmNewUnitName", "[2] UmNewUnitName", ... that is not a stored slot.
CzyString FreeUnitName(CzyTemplateObject& object) {
  CzyString name = kUnitName;
  for (int n = 2; HasStoredSlot(object, name.Text()); ++n) {
    name = CzyString("[") + std::to_string(n).c_str() + "] " + kUnitName;
  }
  return name;
}

// The cross-reference step of ParseRawEntries for the "New Number" text.
void CrossReference(CzyTemplateObject& object, const char* newNumber) {
  CzyGenericObject crossReference(object.UserInstance(), kCrossReferenceFile, kCrossReferenceObject,
                                  0, "", 0);
  if (!crossReference.IsValid()) {
    m_printf("Could not instantiate New Name cross reference object!");
    return;
  }
  const long number = zytemplate::WholeNumber(newNumber) - kCrossReferenceBase;
  CzySlot value;
  if (!crossReference.GetValue(std::to_string(number).c_str(), value)) {
    if (number > 0) std::printf("Could not cross reference number # %ld\n", number);
    return;
  }
  if (!value.IsList()) return;
  CStrList items = value.List();
  CzyString newName = items.GetTextAt(0);
  CzyString displayName = items.GetTextAt(1);
  // A field without a name could not be stored: it keeps the one it came with.
  if (newName.IsEmpty()) return;

  const CzyString current = object.SlotName();
  if (newName.Compare(kUnitName, 0) == 0) {
    displayName = current;
    newName = FreeUnitName(object);
  } else if (current.GetAt(0) == '[' && HasStoredSlot(object, newName.Text())) {
    const int end = PrefixEnd(current);
    if (end > 0) newName = current.Left(end) + newName;
  }
  object.SetSlotName(newName.Text());
  object.SetValue("Display Name", displayName.Text(), 0);
}

}  // namespace

int CzyTemplateObject::ParseRawEntries(unsigned long index, const CStrList& names,
                                       const CStrList& entries) {
  CStrList lines;
  const char* entry = entries.GetTextAt(static_cast<int>(index));
  if (entry != nullptr) lines.AddTextList(entry, '\n');
  if (lines.GetLength() < kFieldLines) return 0;

  for (int k = 0; k <= kNewNumberLine; ++k) {
    const char* line = lines.GetTextAt(k);
    if (line[0] == '\0') continue;
    SetValue(kFields[k].attribute, zytemplate::Typed(kFields[k].letter, line).Text(), 0);
    if (k == kUnitsLine && CzyString(line).Find("USD") >= 0) {
      SetValue("Currency Unit", zytemplate::kTrue, 0);
    }
  }

  const char* scroll = lines.GetTextAt(kScrollLine);
  if (scroll[0] != '\0' && !IsNone(scroll)) {
    if (zytemplate::WholeNumber(scroll) == kNotStoredList) {
      CStrList itemNames;
      CStrList itemValues;
      GetScrollInfoFromLists(index, names, entries, itemNames, itemValues);
      const char* noEdit = nullptr;
      if (!itemNames.IsEmpty()) {
        noEdit = list2_get_slot_value(&itemNames, &itemValues, kNoEditItem, nullptr);
      }
      SetValue("Control", zytemplate::Typed(zytemplate::kText, "Scroll List").Text(), 0);
      SetValue("Def Text", zytemplate::Typed(zytemplate::kText, noEdit).Text(), 0);
      SetValue("Editable", zytemplate::kFalse, 0);
    } else {
      SetValue("Scroll Pointer", zytemplate::Typed(zytemplate::kNumber, scroll).Text(), 0);
      StoreScrollList(scroll, index, names, entries);
    }
  }

  const char* notes = lines.GetTextAt(kNotesLine);
  if (notes[0] != '\0' && !IsNone(notes)) {
    SetValue("Notes Pointer", zytemplate::Typed(zytemplate::kNumber, notes).Text(), 0);
    CreateNoteInfo(notes, kFieldLines, lines);
  }

  CrossReference(*this, lines.GetTextAt(kNewNumberLine));
  return 1;
}
