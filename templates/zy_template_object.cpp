/*
** CzyTemplateObject: construction (how the template store file is found), the validity test,
** whole fields, the attribute reader and the bulk transfer of stored slots.
**
** A template is valid when its object exists and the first of its stored slots reads: the
** constructors make that slot current for Validate and leave the current slot empty again. The
** first slot is the first name of the object's listing, asked of the store as its first row
** alone, so that opening a template costs the same however many fields it has.
**
** Attributes are read from the held dictionary through a bounded copy: however long a stored
** attribute, what the reader hands on is cut to the 6143 characters its callers' buffers hold.
*/
#include <cstring>
#include <string>

#include "contracts/platform/install_dir.h"
#include "contracts/platform/zy_utility.h"
#include "contracts/store/slot_probe.h"
#include "contracts/text/bounded_copy.h"
#include "contracts/text/text_check.h"
#include "objects/facet_text.h"
#include "objects/long_value.h"
#include "objects/value_object_access.h"
#include "objects/worker_lists.h"
#include "objects/zy_generic_object.h"
#include "slots/value_slot_access.h"
#include "templates/template_access.h"
#include "templates/template_text.h"
#include "templates/zy_template_object.h"

using zytemplate::TemplateAccess;
using zyvalue::AsList;
using zyvalue::ValueObjectAccess;

namespace {

// The name without its trailing blanks; null for a name that is null or empty afterwards.
std::string TrimmedName(const char* name) {
  std::string trimmed = name != nullptr ? name : "";
  str_del_blanks_trailing(trimmed.data());
  return trimmed.c_str();
}

// The first name that the object's stored listing gives (GetSlots of a generic object on it:
// long values under their slot's name, facet holders left out) into name; 0 when it gives none.
// Asks the whole listing only when the store's first slot would not be listed first.
int FirstListedSlot(CzyTemplateObject& object, CzyString& name) {
  const std::string db = object.FnWithPath() != nullptr ? object.FnWithPath() : "";
  std::string first;
  if (!zystore::FirstSlotName(db.c_str(), object.ObjectName(), first)) return 0;
  // The listing shows a first chunk under its slot's name; it leaves out facet holders and every
  // name that a later chunk bears. Only then is the whole listing needed to tell what comes next.
  CzyString listed = first.c_str();
  int index = 0;
  if (zyvalue::ChunkIndex(first.c_str(), index) && index == 1) {
    zyvalue::ChunkSlotName(listed, listed);
  }
  int listedIndex = 0;
  const bool laterChunk = zyvalue::ChunkIndex(listed.Text(), listedIndex) && listedIndex != 1;
  if (!laterChunk && !zyvalue::IsFacetHolderName(listed.Text())) {
    name = listed;
    return 1;
  }
  CzyGenericObject stored(object.UserInstance(), db.c_str(), object.ObjectName(), 0, "", 0);
  CStrList names;
  if (!stored.IsValid() || !stored.GetSlots(names, 0, 0) || names.GetLength() == 0) return 0;
  name = names.GetTextAt(0);
  return 1;
}

}  // namespace

// ---- construction ----

CzyTemplateObject::CzyTemplateObject() : CzyValueSlot(), m_inchPound(1), m_failedCommits(0) {
  Init();
}

CzyTemplateObject::CzyTemplateObject(unsigned long instance, const char* file, const char* name,
                                     unsigned long templateType, int inchPound, int create,
                                     int inMemory)
    : CzyValueSlot(instance, name, templateType, create, inMemory),
      m_inchPound(1),
      m_failedCommits(0) {
  Init();
  SetFn(file);
  TemplateAccess::SetInchPound(*this, inchPound);
  zytemplate::OpenTemplate(*this, create);
}

CzyTemplateObject::CzyTemplateObject(unsigned long templateType, const char* name, int inchPound,
                                     int inMemory)
    : CzyValueSlot(1, name, templateType, 0, inMemory), m_inchPound(1), m_failedCommits(0) {
  Init();
  TemplateAccess::SetInchPound(*this, inchPound);
  zytemplate::BindStore(*this, inchPound ? "EqTplIP" : "EqTplMet", "SystemCacheDir");
  zytemplate::OpenTemplate(*this, 0);
}

CzyTemplateObject::CzyTemplateObject(const CzyTemplateObject& other) = default;
CzyTemplateObject& CzyTemplateObject::operator=(const CzyTemplateObject& other) = default;
CzyTemplateObject::~CzyTemplateObject() = default;

void CzyTemplateObject::Init() {
  SetFn(nullptr);
  SetPath(nullptr);
  const std::string name = TrimmedName(ObjectName());
  SetObjectName(name.empty() ? nullptr : name.c_str());
  m_inchPound = 1;
}

// ---- queries ----

int CzyTemplateObject::IsIP() { return m_inchPound; }

int CzyTemplateObject::IsValidTemplateType() {
  return ClassId() >= 8000 && ClassId() <= 8008 ? 1 : 0;
}

int CzyTemplateObject::IsScrollType() {
  return ClassId() == 8003 || ClassId() == kSubScrollType ? 1 : 0;
}

// ---- store operations ----

int CzyTemplateObject::Create() { return CzyValueSlot::Create(); }

int CzyTemplateObject::Exists() {
  // The value slot's test: a first field whose dictionary is stored split over chunks (over
  // 6000 characters) exists through its first chunk, as it does for every other reader.
  return CzyValueSlot::Exists();
}

int CzyTemplateObject::gS(void* names, int add, int withHolders) {
  if (IsScrollType()) return CzyValueSlot::gS(names, add, withHolders);
  return names != nullptr
             ? ValueObjectAccess::ListObjectSlots(*this, *AsList(names), add, withHolders)
             : 0;
}

// ---- the current field ----

int CzyTemplateObject::EmptySlot() { return emptySlot(); }

int CzyTemplateObject::Clean() {
  CStrList names;
  if (!CzyValueSlot::gS(&names, 0, 0)) return 0;
  return CzyValueSlot::dS(&names);
}

// ---- whole fields ----

int CzyTemplateObject::CreateObjectSlot(const char* name) {
  if (!zytext::HasText(name) || !zyvalue::FitsPairTextForm(name) || !IsValid() || !CanSetValue()) {
    return 0;
  }
  const CzyString text =
      CzyString("Name") + kNameDelimiter + zytemplate::Typed(zytemplate::kText, name);
  return ValueObjectAccess::WriteObjectSlot(*this, name, text.Text(), 0);
}

int CzyTemplateObject::DeleteObjectSlot(const char* names) {
  if (names == nullptr) return 0;
  CStrList list;
  list.AddTextList(names, '\n');
  return DeleteObjectSlot(list);
}

int CzyTemplateObject::DeleteObjectSlot(CStrList names) {
  // The store refuses writes to a file open read-only; the result must not hide that.
  if (!IsValid() || !CanSetValue()) return 0;
  return ValueObjectAccess::DeleteObjectSlots(*this, names);
}

int CzyTemplateObject::DeleteObjectSlots() {
  if (!IsValid()) return 0;
  CStrList names;
  ValueObjectAccess::ListObjectSlots(*this, names, 0, 0);
  return DeleteObjectSlot(names);
}

int CzyTemplateObject::GetObjectSlots(CStrList& names, int add, int withHolders) {
  if (!IsValid()) return 0;
  return ValueObjectAccess::ListObjectSlots(*this, names, add, withHolders);
}

// ---- attributes ----

int CzyTemplateObject::GetSlotAttribute(const char* slot, const char* attribute, CzyString& value) {
  if (!zytemplate::IsGivenName(slot) || !zytemplate::IsGivenName(attribute)) return 0;
  zytemplate::SelectSlot(*this, slot, 0);
  const int result = zytemplate::ReadAttributeText(*this, attribute, value);
  value = zytemplate::Untyped(value);
  return result;
}

int CzyTemplateObject::GetSlotAttribute(const char* slot, const char* attribute, char* value) {
  if (value == nullptr || !zytemplate::IsGivenName(slot) || !zytemplate::IsGivenName(attribute)) {
    return 0;
  }
  CzyString text;
  const int result = GetSlotAttribute(slot, attribute, text);
  // The reader cuts what it gives to fit; an attribute that did not read leaves "".
  zytext::CopyIfFits(result ? text.Str() : std::string(), value, kAttributeBufferSize);
  return result;
}

// ---- bulk transfer of stored slots ----

int CzyTemplateObject::LoadAllSlotData(CStrList& names, CStrList& values, int add,
                                       ZY_SLOT_TYPE type) {
  return lAD(&names, &values, add, type);
}

int CzyTemplateObject::UnLoadAllSlotData(CStrList names, CStrList values, int replace) {
  return uAD(&names, &values, replace);
}

int CzyTemplateObject::lAD(void* names, void* values, int add, ZY_SLOT_TYPE type) {
  if (!IsValid() || names == nullptr || values == nullptr) return 0;
  CStrList& nameList = *AsList(names);
  CStrList& valueList = *AsList(values);
  nameList.RemoveAll();
  valueList.RemoveAll();
  CStrList found;
  if (!gS(&found, add, 0)) return 0;
  for (int i = 0; i < found.GetLength(); ++i) {
    const char* name = found.GetTextAt(i);
    CzyString text;
    CzySlot stored;
    if (zytext::HasText(name) && ValueObjectAccess::ReadObjectSlot(*this, name, stored)) {
      if (type != ZY_SLOT_NONE && type != stored.GetType()) continue;
      // Delivered whole: a cut value would come back as a different one.
      stored.GetValue(text);
    }
    nameList.Append(name, 0);
    valueList.Append(text.Text());
  }
  return 1;
}

int CzyTemplateObject::uAD(void* names, void* values, int replace) {
  if (!IsValid() || !CanSetValue() || names == nullptr || values == nullptr) return 0;
  CStrList& nameList = *AsList(names);
  CStrList& valueList = *AsList(values);
  // Checked before anything is deleted, so a short list changes nothing.
  if (valueList.GetLength() < nameList.GetLength()) return 0;
  CStrList stored;
  if (replace && gS(&stored, 0, 0)) ValueObjectAccess::DeleteObjectSlots(*this, stored);
  for (int i = 0; i < nameList.GetLength(); ++i) {
    const char* name = nameList.GetTextAt(i);
    if (CzyString(name).IsBlank()) continue;
    ValueObjectAccess::WriteObjectSlot(*this, name, valueList.GetTextAt(i), 0);
  }
  return 1;
}

// ---- opening and the current field, shared with the other template classes ----

namespace zytemplate {

void SetIdentity(CzyTemplateObject& object, unsigned long instance, const char* name,
                 unsigned long templateType, int inchPound, int inMemory) {
  TemplateAccess::SetInMemory(object, inMemory);
  TemplateAccess::SetModified(object, 0);
  TemplateAccess::SetUserInstance(object, instance);
  object.SetObjectName(name);
  object.SetClassId(templateType);
  TemplateAccess::SetInchPound(object, inchPound);
}

void BindStore(CzyTemplateObject& object, const char* file, const char* directoryKey) {
  char directory[CzyTemplateObject::kDirectoryBufferSize] = {0};
  const zyplatform::InstallDirLookup lookup = zyplatform::LookUpInstallDir(
      directoryKey, directory, CzyTemplateObject::kDirectoryBufferSize);
  // A directory too long for the buffer is no directory. The bare file name in its place would
  // find, or make, a store of that name in the working folder; so there is no file at all.
  if (lookup == zyplatform::InstallDirLookup::kDoesNotFit) {
    object.SetFn(nullptr);
    object.SetPath(nullptr);
    return;
  }
  // Without a directory the store file is looked for under its bare name.
  object.SetFn(file);
  object.SetPath(directory);
}

void OpenTemplate(CzyTemplateObject& object, int create) {
  const int openedHere = object.OpenFile();
  CzyString first;
  if (FirstListedSlot(object, first)) object.SetSlotName(first.Text());
  object.Validate(create);
  if (ValueObjectAccess::InMemory(object)) object.LoadObject();
  object.SetSlotName("");
  if (openedHere) object.CloseFile(0, 0);
}

void SelectSlot(CzyTemplateObject& object, const char* slot, int keepUnnamed) {
  if (keepUnnamed && CzyString(object.SlotName()).IsEmpty()) {
    object.SetSlotName(slot);
    object.loadSlot();
    return;
  }
  if (CzyString(object.SlotName()).Compare(slot, 1) == 0) return;
  object.EmptySlot();
  object.SetSlotName(slot);
  object.loadSlot();
}

int ReadAttributeText(CzyTemplateObject& object, const char* attribute, CzyString& text) {
  CzyString held;
  if (!TemplateAccess::CanGetValue(object) || !zyslot::PairText(object, attribute, held)) {
    text.Empty();
    return 0;
  }
  text = held.Left(CzyTemplateObject::kAttributeBufferSize - 1);
  return 1;
}

}  // namespace zytemplate
