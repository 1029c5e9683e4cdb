/*
** CzyBaseObject: an object name bound to a database file.
**
** SetFn splits a full name the way the platform's path splitter does, into directory, file
** part and extension, accepting both '\' and '/' as separators so that Windows and POSIX names
** both work; a drive prefix such as C: stays in the directory part. Each part has a fixed limit
** (directory 1015, file part 255, extension 9 characters); a longer part refuses the whole
** name, since cutting it would silently point the object at another database.
*/
#include "contracts/text/text_check.h"
#include "frame/zy_base.h"

#include <cstring>
#include <string>

#include "contracts/platform/zy_platform.h"
#include "contracts/store/zy_store.h"
#include "contracts/text/zy_text_lib.h"

namespace {

const std::size_t kMaxDirectory = 1015;
const std::size_t kMaxFilePart = 255;
const std::size_t kMaxExtension = 9;
const int kDisplayNameSize = 512;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Replaces an owned text by a copy of text (null clears). The copy comes first: text may be
// the held text itself.
void Replace(char*& held, const char* text) {
  char* copy = CzyStringLib::Duplicate(text);
  CzyStringLib::Free(held);
  held = copy;
}

struct SplitName {
  std::string directory;  // with its closing separator; empty when none
  std::string file;       // without extension
  std::string extension;  // with its leading point; empty when none
};

// Splits name into its parts; false when a part exceeds its limit.
bool Split(const char* name, SplitName& parts) {
  const std::size_t length = std::strlen(name);
  std::size_t fileStart = length;
  while (fileStart > 0 && !IsSeparator(name[fileStart - 1])) --fileStart;
  const char* dot = std::strrchr(name + fileStart, '.');
  const std::size_t extensionStart = dot != nullptr ? static_cast<std::size_t>(dot - name) : length;
  if (fileStart > kMaxDirectory || extensionStart - fileStart > kMaxFilePart ||
      length - extensionStart > kMaxExtension) {
    return false;
  }
  parts.directory.assign(name, fileStart);
  parts.file.assign(name + fileStart, extensionStart - fileStart);
  parts.extension.assign(name + extensionStart, length - extensionStart);
  return true;
}

// A numbered copy's extension (.001 and the like) is not part of the database name.
bool KeepsExtension(const std::string& extension) {
  return !extension.empty() && extension[1] != '0';
}

}  // namespace

CzyBaseObject::CzyBaseObject(unsigned long instance, const char* name, unsigned long classId)
    : CzyBase(instance) {
  Init();
  initValues(instance, name, classId);
}

CzyBaseObject::CzyBaseObject(CzyBaseObject* owner) : CzyBase(owner) {
  Init();
  if (owner != nullptr) {
    initValues(owner->UserInstance(), owner->ObjectName(), owner->ClassId());
  }
}

CzyBaseObject::CzyBaseObject(const CzyBaseObject& other) : CzyBase(other) {
  Init();
  CopyFrom(other);
}

CzyBaseObject& CzyBaseObject::operator=(const CzyBaseObject& other) {
  if (this != &other) {
    CzyBase::operator=(other);
    CopyFrom(other);
  }
  return *this;
}

CzyBaseObject::~CzyBaseObject() {
  SetValid(0);
  FreeTexts();
}

void CzyBaseObject::CopyFrom(const CzyBaseObject& other) {
  Replace(m_objectName, other.m_objectName);
  Replace(m_fileName, other.m_fileName);
  Replace(m_path, other.m_path);
  m_oi = other.m_oi;
  m_classId = other.m_classId;
  m_work = other.m_work;
}

void CzyBaseObject::FreeTexts() {
  CzyStringLib::Free(m_objectName);
  CzyStringLib::Free(m_fileName);
  CzyStringLib::Free(m_path);
  m_objectName = m_fileName = m_path = nullptr;
}

const char* CzyBaseObject::ObjectName() const { return m_objectName; }
void CzyBaseObject::SetObjectName(const char* name) { Replace(m_objectName, name); }
const char* CzyBaseObject::Path() const { return m_path; }
void CzyBaseObject::SetPath(const char* path) { Replace(m_path, path); }

unsigned long CzyBaseObject::Oi() const { return m_oi; }
void CzyBaseObject::SetOi(unsigned long oi) { m_oi = static_cast<std::uint32_t>(oi); }
unsigned long CzyBaseObject::ClassId() const { return m_classId; }
void CzyBaseObject::SetClassId(unsigned long classId) {
  m_classId = static_cast<std::uint32_t>(classId);
}

const char* CzyBaseObject::Fn() const { return m_fileName; }

void CzyBaseObject::SetFn(const char* fullName) {
  // Split before the old name is freed: fullName may be Fn() or Path() itself.
  SplitName parts;
  const bool accepted = fullName != nullptr && Split(fullName, parts);
  CzyStringLib::Free(m_fileName);
  m_fileName = nullptr;
  if (!accepted) return;
  if (!parts.directory.empty()) Replace(m_path, parts.directory.c_str());
  if (KeepsExtension(parts.extension)) parts.file += parts.extension;
  m_fileName = CzyStringLib::Duplicate(parts.file.c_str());
}

int CzyBaseObject::HasPath() const { return zytext::HasText(m_path) ? 1 : 0; }

const char* CzyBaseObject::FnWithPath() const {
  // Without a file name the path alone would name a stray file, so it is not given out.
  if (!HasPath() || !zytext::HasText(m_fileName)) return m_fileName;
  m_work = m_path;
  if (!IsSeparator(m_path[std::strlen(m_path) - 1])) m_work += '\\';
  m_work += m_fileName;
  return m_work.Text();
}

void CzyBaseObject::BaseDisplayName(CzyString& out) const {
  char buffer[kDisplayNameSize] = "";
  if (DisplayMapper::GetNodeData(m_objectName, buffer, kDisplayNameSize) != 0 ||
      _zy_ld_10(Fn(), m_objectName, "Display Name", buffer, "inherit", kDisplayNameSize) != 0) {
    out = buffer;
  } else {
    out = m_objectName;
  }
}

void CzyBaseObject::SetBaseDisplayName(const char* text) {
  if (text != nullptr) DisplayMapper::AddNode(m_objectName, text);
}

int CzyBaseObject::HasBaseDisplayName() const {
  return DisplayMapper::HasNode(m_objectName) != 0 ? 1 : 0;
}

void CzyBaseObject::Init() {
  m_objectName = nullptr;
  m_oi = 0;
  m_classId = 0;
  m_fileName = nullptr;
  m_path = nullptr;
  m_work.Empty();
}

void CzyBaseObject::initValues(unsigned long instance, const char* name, unsigned long classId) {
  CzyBase::initValues(instance);
  SetObjectName(name);
  SetClassId(classId);
}
