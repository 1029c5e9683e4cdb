/*
** CzyTemplateObject: pick lists (scroll lists), second-level lists (sub-scroll lists) and
** notes — how the raw-entry parser stores them and how applications read them back.
**
** A field's dictionary holds only the number of its list ("Scroll Pointer", "Notes Pointer");
** the lists are objects of the template's file, shared by every field with the same pointer:
**   "S-" + pointer      one slot per pick: item name (with markers) -> item value
**   "Scroll Numbers"    scroll number -> "S-" name of the list stored for it
**   "Sub Scroll Lists"  a template (type 8004): sub-list number -> dictionary of item names
**   "Note Lists"        "N-" + pointer -> the note lines as a list value
** A pick with a second-level list is stored under its name with "__#SUB#__" + number +
** "__#NUM#__" inserted after its position prefix (text up to "_POS#"), or in front; reading
** drops prefix and marker and gives the number as the item's data word.
**
** The caller's raw input carries the pick lists in the data words of its items: the address
** of a CStrList, or 0 for none. Those lists are read and copied, never changed.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "contracts/platform/zy_utility.h"
#include "contracts/text/text_check.h"
#include "objects/zy_generic_object.h"
#include "templates/build_scope.h"
#include "templates/template_access.h"
#include "templates/template_text.h"
#include "templates/zy_template_object.h"

using zytemplate::BuildScope;
using zytemplate::KeptObject;

namespace {

const char kScrollNumberItem[] = "__$_SCROLL_NUM_$__";
const char kScrollNumbers[] = "Scroll Numbers";
const char kSubScrollLists[] = "Sub Scroll Lists";
const char kNoteLists[] = "Note Lists";
const char kPositionEnd[] = "_POS#";
const char kSubMarker[] = "__#SUB#__";
const char kNumberMarker[] = "__#NUM#__";
const char kBlankItem[] = "__$BLANK_";
const char kNoteMarker[] = "__#NOTE#__";
const int kMarkerLength = 9;  // "__#SUB#__", "__#NUM#__", "__$BLANK_"
const int kNoteMarkerLength = 10;
const int kPositionEndLength = 5;
// The pointer list names are made in a buffer of this size.
const int kListNameSize = 128;
// Data words above this are second-level list numbers.
const std::uint64_t kSubScrollFloor = 1000;

const CStrList* ListAt(std::uint64_t address) {
  return reinterpret_cast<const CStrList*>(static_cast<std::uintptr_t>(address));
}

std::uint64_t DataAt(const CStrList& list, int i) {
  std::uint64_t data = 0;
  list.GetTextAt(i, &data);
  return data;
}

// prefix + pointer (its "_$T$_" head dropped) into name; 0 with name untouched for a null,
// empty or over-long pointer.
int PointerListName(const char* prefix, const char* pointer, CzyString& name) {
  if (!zytext::HasText(pointer)) return 0;
  const char* number = pointer;
  if (std::strncmp(pointer, zytemplate::kTypedPrefix, 5) == 0) {
    number = pointer[5] != '\0' ? pointer + 6 : pointer + 5;
  }
  char buffer[kListNameSize];
  const int length = std::snprintf(buffer, sizeof buffer, "%s%s", prefix, number);
  if (length < 0 || length >= kListNameSize) return 0;
  name = buffer;
  return 1;
}

// The stored name of a pick with a second-level list.
CzyString MarkedItemName(const CzyString& name, std::uint64_t number) {
  const CzyString marker = CzyString(kSubMarker) + std::to_string(number).c_str() + kNumberMarker;
  const int at = name.Find(kPositionEnd);
  if (at <= 0) return marker + name;
  const int end = at + kPositionEndLength;
  return name.Left(end) + marker + name.Mid(end);
}

// A stored pick name as callers see it, with its second-level list number in number.
CzyString ReadItemName(const char* stored, std::uint64_t& number) {
  CzyString name = stored;
  number = 0;
  const int at = name.Find(kPositionEnd);
  if (at > 0) name = name.Mid(at + kPositionEndLength);
  if (name.GetLength() > kMarkerLength && zytemplate::StartsWith(name, kSubMarker)) {
    const int end = name.Find(kNumberMarker, kMarkerLength);
    if (end >= 0) {
      number = std::strtoull(name.Mid(kMarkerLength, end - kMarkerLength).Text(), nullptr, 10);
      name = name.Mid(end + kMarkerLength);
    }
  }
  if (!name.IsEmpty()) {
    std::string text = name.Str();
    str_del_blanks_trailing(text.data());
    name = text.c_str();
  }
  if (name.GetLength() > kMarkerLength && zytemplate::StartsWith(name, kBlankItem)) name = " ";
  return name;
}

// Selects the field for the pick-list and note readers and reads its pointer attribute; 0 when
// the field name is refused or the attribute is absent.
int ReadFieldPointer(CzyTemplateObject& object, const char* slot, const char* attribute,
                     long& pointer) {
  if (!zytemplate::IsGivenName(slot)) return 0;
  zytemplate::SelectSlot(object, slot, 1);
  CzyString text;
  if (!zytemplate::ReadAttributeText(object, attribute, text)) return 0;
  // The head "_$T$_N" is skipped, not compared.
  pointer = zytemplate::WholeNumber(text.Mid(6).Text());
  return 1;
}

}  // namespace

// ---- names built from pointers ----

int CzyTemplateObject::CreateScrollSlotName(const char* pointer, CzyString& name) {
  return PointerListName("S-", pointer, name);
}

int CzyTemplateObject::CreateNotesSlotName(const char* pointer, CzyString& name) {
  return PointerListName("N-", pointer, name);
}

// ---- the raw input's lists ----

int CzyTemplateObject::GetScrollInfoFromLists(unsigned long index, const CStrList& names,
                                              const CStrList& entries, CStrList& itemNames,
                                              CStrList& itemValues) {
  const int i = static_cast<int>(index);
  const std::uint64_t namesAddress = DataAt(names, i);
  const std::uint64_t valuesAddress = DataAt(entries, i);
  if (namesAddress == 0 || valuesAddress == 0) return 0;
  itemNames.LoadFromList(*ListAt(namesAddress), 0);
  itemValues.LoadFromList(*ListAt(valuesAddress), 0);
  return 1;
}

const CStrList* CzyTemplateObject::GetSubScrollInfoFromList(unsigned long index,
                                                            const CStrList& itemNames) {
  const std::uint64_t address = DataAt(itemNames, static_cast<int>(index));
  return address != 0 ? ListAt(address) : nullptr;
}

int CzyTemplateObject::GetNotesInfoFromLists(unsigned long first, const CStrList& lines,
                                             CStrList& notes) {
  const int start = static_cast<int>(first);
  const CzyString head = lines.GetTextAt(start);
  if (!zytemplate::StartsWith(head, kNoteMarker)) return 0;
  notes.Append(head.Mid(kNoteMarkerLength).Text());
  for (int i = start + 1; i < lines.GetLength(); ++i) notes.Append(lines.GetTextAt(i));
  return 1;
}

// ---- writers ----

int CzyTemplateObject::CreateScrollInfo(const char* pointer, unsigned long index, CStrList names,
                                        CStrList entries) {
  return StoreScrollList(pointer, index, names, entries);
}

int CzyTemplateObject::StoreScrollList(const char* pointer, unsigned long index,
                                       const CStrList& names, const CStrList& entries) {
  CzyString listName;
  if (!CreateScrollSlotName(pointer, listName)) return 0;
  const std::string db = FnWithPath() != nullptr ? FnWithPath() : "";
  CzyGenericObject list(UserInstance(), db.c_str(), listName.Text(), 1, "", 0);
  if (!list.IsValid()) return 0;

  CStrList itemNames;
  CStrList itemValues;
  GetScrollInfoFromLists(index, names, entries, itemNames, itemValues);
  int at = -1;
  if (itemNames.GetIndex(kScrollNumberItem, at)) {
    const CzyString number = itemValues.GetTextAt(at);
    itemNames.Remove(itemNames.GetAt(at));
    itemValues.Remove(itemValues.GetAt(at));
    if (zytemplate::WholeNumber(number.Text()) > 0) {
      CzyGenericObject numbers(1, db.c_str(), kScrollNumbers, 1, "", 0);
      if (numbers.IsValid()) {
        CzySlot stored;
        // The first field with this scroll number stored the list; later ones share it.
        if (numbers.GetValue(number.Text(), stored)) return 1;
        numbers.SetValue(number.Text(), listName.Text(), 0);
      }
    }
  }

  // Opened at the first pick that has a second-level list; a build keeps it for every entry.
  BuildScope* build = BuildScope::Of(this);
  std::unique_ptr<CzyTemplateObject> ownSubLists;
  CzyTemplateObject* subLists = nullptr;
  for (int i = 0; i < itemNames.GetLength(); ++i) {
    CzyString name = itemNames.GetTextAt(i);
    const CStrList* subList = GetSubScrollInfoFromList(static_cast<unsigned long>(i), itemNames);
    if (subList != nullptr) {
      const std::uint64_t number = DataAt(*subList, 0);
      if (number == 0) break;
      if (subLists == nullptr) {
        subLists = KeptObject(build != nullptr ? &build->subLists : nullptr, ownSubLists, [&] {
          return new CzyTemplateObject(1, db.c_str(), kSubScrollLists, kSubScrollType, m_inchPound,
                                       1, 0);
        });
      }
      if (subLists == nullptr || !subLists->IsValid()) break;
      subLists->EmptySlot();
      subLists->SetSlotName(std::to_string(number).c_str());
      for (int k = 0; k < subList->GetLength(); ++k) {
        subLists->SetValue(subList->GetTextAt(k), " ", 0);
      }
      subLists->Commit();
      name = MarkedItemName(name, number);
    }
    const char* value = itemValues.GetTextAt(i);
    list.SetValue(name.Text(), value != nullptr ? value : "", 0);
  }
  return 1;
}

int CzyTemplateObject::CreateNoteInfo(const char* pointer, unsigned long first, CStrList lines) {
  CzyString slot;
  if (!CreateNotesSlotName(pointer, slot)) return 0;
  const std::string db = FnWithPath() != nullptr ? FnWithPath() : "";
  // A build keeps the object for every entry.
  BuildScope* build = BuildScope::Of(this);
  std::unique_ptr<CzyGenericObject> ownNotes;
  CzyGenericObject* notes = KeptObject(
      build != nullptr ? &build->noteLists : nullptr, ownNotes,
      [&] { return new CzyGenericObject(UserInstance(), db.c_str(), kNoteLists, 1, "", 0); });
  if (notes == nullptr || !notes->IsValid()) return 0;
  CStrList noteLines;
  if (!GetNotesInfoFromLists(first, lines, noteLines)) return 1;
  return notes->SetValue(slot.Text(), noteLines, 0);
}

// ---- readers ----

int CzyTemplateObject::GetScrollListsByPointer(long pointer, CStrList& names, CStrList& values) {
  if (pointer < 1) return 0;
  names.RemoveAll();
  values.RemoveAll();
  CzyString listName;
  CreateScrollSlotName(std::to_string(pointer).c_str(), listName);
  const std::string db = FnWithPath() != nullptr ? FnWithPath() : "";
  CzyGenericObject list(UserInstance(), db.c_str(), listName.Text(), 0, "", 0);
  if (!list.IsValid()) return 0;
  CStrList stored;
  if (!list.LoadAllSlots(stored, values, 1, ZY_SLOT_NONE)) return 0;
  for (int i = 0; i < stored.GetLength(); ++i) {
    std::uint64_t number = 0;
    const CzyString name = ReadItemName(stored.GetTextAt(i), number);
    names.Append(name.Text(), number);
  }
  return 1;
}

int CzyTemplateObject::GetSubScrollListsByNumber(unsigned long number, CStrList& names) {
  CzyTemplateObject subLists(kSubScrollType, kSubScrollLists, m_inchPound, 0);
  if (!subLists.IsValid()) return 0;
  subLists.SetSlotName(std::to_string(number).c_str());
  if (!subLists.loadSlot()) {
    names.RemoveAll();
    return 0;
  }
  return subLists.GetSlots(names, 0, 0);
}

int CzyTemplateObject::HasSubScroll(unsigned int index, CStrList names) {
  if (names.IsEmpty() || index >= static_cast<unsigned int>(names.GetLength())) return 0;
  return DataAt(names, static_cast<int>(index)) > kSubScrollFloor ? 1 : 0;
}

int CzyTemplateObject::GetSlotScrollLists(const char* slot, CStrList& names, CStrList& values) {
  long pointer = 0;
  if (!ReadFieldPointer(*this, slot, "Scroll Pointer", pointer)) return 0;
  return GetScrollListsByPointer(pointer, names, values) ? 1 : 0;
}

int CzyTemplateObject::GetNotesByPointer(long pointer, CzyString& notes) {
  if (pointer <= 0) return 0;
  notes.Empty();
  CzyString slot;
  CreateNotesSlotName(std::to_string(pointer).c_str(), slot);
  const std::string db = FnWithPath() != nullptr ? FnWithPath() : "";
  CzyGenericObject noteLists(UserInstance(), db.c_str(), kNoteLists, 0, "", 0);
  if (!noteLists.IsValid()) return 0;
  // Read as the text it is stored as: a typed read would take lines such as "12" and "m" for
  // a number with units and give them back changed.
  std::unique_ptr<char[]> text(new (std::nothrow) char[CzyValueObject::kLongValueBufferSize]);
  if (!text || !noteLists.GetValue(slot.Text(), text.get())) return 0;
  notes = text.get();
  return 1;
}

int CzyTemplateObject::GetSlotNotes(const char* slot, CzyString& notes) {
  long pointer = 0;
  if (!ReadFieldPointer(*this, slot, "Notes Pointer", pointer)) return 0;
  return GetNotesByPointer(pointer, notes);
}
