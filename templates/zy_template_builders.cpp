/*
** CzyTemplateObject: building whole templates from raw entries, and the plain template slots.
**
** CreateInfoFromRaw writes the "Title" field and hands the entries to the builder of the
** template's family. Every builder runs the same loop (BuildFields): each entry empties the
** dictionary; a header name of the family is skipped; any other becomes the current field,
** gets the family's attributes before and after the parse, and is committed when its raw
** entry parsed and the field has a name. Cost-API templates then get three fixed fields.
**
** The whole build is one store transaction on the template's file, and its one commit (a file
** opened for the build is closed again without the save step, as a call's is), which holds the
** fields, the pick lists, the second-level lists and the notes: a build that cannot be stored,
** one of whose fields cannot be committed (its dictionary text too long to store), or a process
** that dies during one, leaves the file as it was. Nothing of a build is kept unless all of it
** is. The second-level and note list objects are opened once for the whole build.
*/
#include <strings.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "contracts/store/zy_store.h"
#include "contracts/text/text_check.h"
#include "objects/call_bracket.h"
#include "objects/store_transaction.h"
#include "objects/value_object_access.h"
#include "templates/build_scope.h"
#include "templates/template_access.h"
#include "templates/template_text.h"
#include "templates/zy_template_object.h"

namespace {

// Header names of each family, null-terminated; compared without regard to case.
const char* const kCostApiSkipped[] = {"Remarks", "Item2", "Item3", "Item4",
                                       "Item5",   "Item7", "Title", nullptr};
const char* const kBulkSkipped[] = {"Item2", "Item3", "Item4", "Item5",
                                    "Item6", "Item7", "Title", nullptr};
const char* const kUnitSkipped[] = {"Item2", "Item3", "Item4", "Item5", "Title", nullptr};
// Cost-API entries whose name holds this (with letter case) are header entries too.
const char kReferenceHeader[] = "Item reference number";

// Bulk names that mark a field that is neither shown nor saved.
const char* const kDynamicMarkers[] = {"Dynamic Scroll Opt - ", "Dynamic Scroll Loc - ",
                                       "Dynamic ScrollLoc - ", "Dynamic Scroll Scr - "};
// Unit entries that open a group.
const char* const kUnitMarkers[] = {"New unit name for", "NEW UNIT NAME FOR"};

// The fixed fields of cost-API templates, attributes in the order they are set.
const char* const kReferenceNumber[][2] = {
    {"Slot Type", "_$T$_N5"},   {"Card Pos", "_$T$_N2"},
    {"Card Number", "_$T$_N0"}, {"Data Length", "_$T$_N4"},
    {"Row Num", "_$T$_N1"},     {"Display Name", "_$T$_CItem Reference Number"},
    {"Read Only", "_$T$_B1"},
};
const char* const kInternalNumber[][2] = {
    {"Slot Type", "_$T$_N5"},
    {"Card Pos", "_$T$_N45"},
    {"Card Number", "_$T$_N0"},
    {"Data Length", "_$T$_N4"},
    {"Display Name", "_$T$_CInternal Number"},
    {"Read Only", "_$T$_B1"},
    {"Hidden", "_$T$_B1"},
};
const char* const kOrderNumber[][2] = {
    {"Slot Type", "_$T$_N5"},
    {"Card Pos", "_$T$_N71"},
    {"Card Number", "_$T$_N0"},
    {"Data Length", "_$T$_N4"},
    {"Display Name", "_$T$_COrder Number"},
    {"Read Only", "_$T$_B1"},
    {"Hidden", "_$T$_B1"},
};
const char kLibraryTemplate[] = "WRB Library";

struct UnitStart {
  unsigned long type;
  int unitType;  // -1: the counter is off
  int card;
};
const UnitStart kUnitStarts[] = {
    {8100, -1, 1}, {8101, 0, 0},  {8102, 6, 0},  {8103, 11, 0}, {8104, 17, 0},
    {8105, 22, 0}, {8106, 33, 0}, {8107, 40, 0}, {8108, 45, 0},
};
// Type 8102 jumps from this group to kUnitJumpTo.
const unsigned long kUnitJumpType = 8102;
const int kUnitJumpFrom = 11;
const int kUnitJumpTo = 48;

bool IsSkipped(const char* name, const char* const* skipped) {
  for (; *skipped != nullptr; ++skipped) {
    if (CzyString(name).Compare(*skipped, 1) == 0) return true;
  }
  return false;
}

bool ContainsAny(const CzyString& name, const char* const* markers, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (name.Find(markers[i]) >= 0) return true;
  }
  return false;
}

bool InRange(unsigned long type, unsigned long first, unsigned long last) {
  return type >= first && type <= last;
}

// Commit, counting a field that could not be stored as a failure of the build.
void CommitField(CzyTemplateObject& object) {
  if (!object.Commit()) zytemplate::TemplateAccess::CountFailedCommit(object);
}

// Empties the dictionary, names the field, sets the attributes and commits.
void WriteField(CzyTemplateObject& object, const char* slot, const char* const (*attributes)[2],
                std::size_t count) {
  object.EmptySlot();
  object.SetSlotName(slot);
  for (std::size_t i = 0; i < count; ++i) object.SetValue(attributes[i][0], attributes[i][1], 0);
  CommitField(object);
}

// The fixed slots of cost-API templates.
void CreateFixedSlots(CzyTemplateObject& object) {
  WriteField(object, "__zy__REFERENCE_NUMBER", kReferenceNumber, std::size(kReferenceNumber));
  WriteField(object, "__zy__INTERNAL_NUMBER", kInternalNumber, std::size(kInternalNumber));
  WriteField(object, "__zy__ORDER_NUMBER", kOrderNumber, std::size(kOrderNumber));
}

}  // namespace

int CzyTemplateObject::CreateInfoFromRaw(CStrList& names, CStrList& entries) {
  if (!IsValid() || !CanSetValue()) return 0;
  // The template's file open for the build, and one store transaction around it (joining one
  // the caller runs), ended before the file closes: a build that did not finish is rolled back.
  zyvalue::CallBracket bracket(*this);
  zyvalue::StoreTransaction transaction(FnWithPath());
  // Opening the file may have found it read-only.
  if (!transaction.Usable() || !CanSetValue()) return 0;
  // Its list objects go before the transaction ends.
  const zytemplate::BuildScope scope(this);
  m_failedCommits = 0;
  CreateTitleInfo(names, entries);
  const unsigned long type = ClassId();
  int result = 0;
  if (type == 8000 || type == 8052) {
    result = CreateCostAPIInfo(names, entries);
  } else if (type == 8001) {
    result = CreateSizeInfo(names, entries);
  } else if (type == 8002) {
    result = CreateStreamInfo(names, entries);
  } else if (type == 8006 || InRange(type, 8009, 8040) || type == 8050 || type == 8051) {
    result = CreateBulkInfo(names, entries);
  } else if (InRange(type, 8100, 8108)) {
    result = CreateUnitInfo(names, entries);
  }
  // A field that could not be stored fails the whole build: nothing of it is kept.
  if (m_failedCommits != 0) transaction.Check(0);
  return transaction.Finish() ? result : 0;
}

int CzyTemplateObject::CreateTitleInfo(CStrList& names, CStrList& entries) {
  const char* title = list2_get_slot_value(&names, &entries, "Title", nullptr);
  if (!zytext::HasText(title)) return 0;
  const CzyString typedTitle = zytemplate::Typed(zytemplate::kText, title);
  SetSlotName("Title");
  EmptySlot();
  loadSlot();
  if (!SetValue("Title", typedTitle.Text(), 0)) return 0;
  SetValue("Hidden", zytemplate::kTrue, 0);
  unloadSlot();
  CommitField(*this);
  list2_delete_slot(&names, &entries, "Title");
  return 1;
}

template <typename Skip, typename Before, typename After>
int CzyTemplateObject::BuildFields(const CStrList& names, const CStrList& entries, Skip skip,
                                   Before before, After after) {
  int result = 0;
  for (int i = 0; i < names.GetLength(); ++i) {
    EmptySlot();
    const CzyString name = names.GetTextAt(i);
    if (skip(name)) continue;
    SetSlotName(name.Text());
    before(name);
    if (!ParseRawEntries(static_cast<unsigned long>(i), names, entries)) continue;
    result = 1;
    after(name);
    // An entry without a name gets one only from the cross reference; without it there is no
    // field to store, which fails nothing (its pick list and notes are stored all the same).
    if (!CzyString(SlotName()).IsEmpty()) CommitField(*this);
  }
  return result;
}

int CzyTemplateObject::CreateCostAPIInfo(CStrList names, CStrList entries) {
  auto skip = [](const CzyString& name) {
    return IsSkipped(name.Text(), kCostApiSkipped) || name.Find(kReferenceHeader) >= 0;
  };
  auto after = [this](const CzyString& name) {
    if (name.Compare("CpRemarks1", 0) == 0) {
      SetValue("Display Name", zytemplate::Typed(zytemplate::kText, "Remarks 1").Text(), 0);
    } else if (name.Compare("CpRemarks2", 0) == 0) {
      SetValue("Display Name", zytemplate::Typed(zytemplate::kText, "Remarks 2").Text(), 0);
    }
    if (name.Compare("Structure tag", 1) == 0) {
      SetValue("Hide Flag", zytemplate::Typed(zytemplate::kNumber, "34").Text(), 0);
    }
  };
  const int result = BuildFields(
      names, entries, skip, [](const CzyString&) {}, after);
  if (strcasecmp(ObjectName() != nullptr ? ObjectName() : "", kLibraryTemplate) != 0) {
    CreateFixedSlots(*this);
  }
  return result;
}

int CzyTemplateObject::CreateBulkInfo(CStrList names, CStrList entries) {
  auto skip = [](const CzyString& name) { return IsSkipped(name.Text(), kBulkSkipped); };
  auto before = [this](const CzyString& name) {
    const int end = name.GetAt(0) == '[' ? name.Find("] ", 1) : -1;
    if (end > 0) {
      SetValue("Display Name", zytemplate::Typed(zytemplate::kText, name.Mid(end + 2)).Text(), 0);
    }
    if (ContainsAny(name, kDynamicMarkers, std::size(kDynamicMarkers))) {
      SetValue("Hidden", zytemplate::kTrue, 0);
      SetValue("Save", zytemplate::kFalse, 0);
    }
  };
  return BuildFields(names, entries, skip, before, [](const CzyString&) {});
}

int CzyTemplateObject::CreateUnitInfo(CStrList names, CStrList entries) {
  const unsigned long type = ClassId();
  int unitType = -1;
  int card = 0;
  for (const UnitStart& start : kUnitStarts) {
    if (start.type != type) continue;
    unitType = start.unitType;
    card = start.card;
  }
  auto skip = [](const CzyString& name) { return IsSkipped(name.Text(), kUnitSkipped); };
  auto before = [&](const CzyString& name) {
    if (unitType < 0) return;
    if (ContainsAny(name, kUnitMarkers, std::size(kUnitMarkers))) {
      unitType = type == kUnitJumpType && unitType == kUnitJumpFrom ? kUnitJumpTo : unitType + 1;
      ++card;
    }
    if (unitType > 0) {
      SetValue("Unit Type ID",
               zytemplate::Typed(zytemplate::kNumber, std::to_string(unitType).c_str()).Text(), 0);
    }
  };
  auto after = [&](const CzyString&) {
    SetValue("Card Number",
             zytemplate::Typed(zytemplate::kNumber, std::to_string(card).c_str()).Text(), 0);
  };
  return BuildFields(names, entries, skip, before, after);
}

int CzyTemplateObject::CreateSizeInfo(CStrList /*names*/, CStrList /*entries*/) { return 1; }

int CzyTemplateObject::CreateStreamInfo(CStrList /*names*/, CStrList /*entries*/) { return 1; }

int CzyTemplateObject::CreateTemplateInfo(unsigned long /*unused*/, int inchPound) {
  if (!IsValid() || !CanSetValue()) return 0;
  const int classWritten =
      zyvalue::ValueObjectAccess::WriteObjectSlot(*this, "Class", 8000.0, "", 0);
  const int unitsWritten =
      zyvalue::ValueObjectAccess::WriteObjectSlot(*this, "Unit Type", inchPound ? "1" : "0", 0);
  return classWritten && unitsWritten ? 1 : 0;
}
