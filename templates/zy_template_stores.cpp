/*
** CzyTemplateExtObject and CzyTemplateUserObject: construction only. Each builds an empty
** template, takes user instance, object name (as given) and template type, binds its file and
** then opens the template as CzyTemplateObject does.
*/
#include "templates/zy_template_stores.h"

#include "templates/template_access.h"

namespace {

const char kSystemCacheDir[] = "SystemCacheDir";
// Both opening constructors of the user template use this directory, whereas the extended one
// needs its directory only when no file argument exists.
const char kUserDataDir[] = "UserDataDir";

}  // namespace

// ---- extended templates ----

CzyTemplateExtObject::CzyTemplateExtObject() : CzyTemplateObject() {}

// Starts from the empty base object because the base constructors that take a name would not keep
// its trailing blanks. Opening comes last, when both identity and file are set.
CzyTemplateExtObject::CzyTemplateExtObject(unsigned long instance, const char* file,
                                           const char* name, unsigned long templateType,
                                           int inchPound, int create, int inMemory)
    : CzyTemplateObject() {
  zytemplate::SetIdentity(*this, instance, name, templateType, inchPound, inMemory);
  // The file goes on as given; this constructor has no fallback to the extended store.
  SetFn(file);
  zytemplate::OpenTemplate(*this, create);
}

CzyTemplateExtObject::CzyTemplateExtObject(unsigned long templateType, const char* name,
                                           int inchPound, int inMemory)
    : CzyTemplateObject() {
  zytemplate::SetIdentity(*this, 1, name, templateType, inchPound, inMemory);
  // The flag that picks the store file is the one given to SetIdentity, so the two agree: 0 gives
  // "MetExt", any other value "IpExt".
  zytemplate::BindStore(*this, inchPound ? "IpExt" : "MetExt", kSystemCacheDir);
  zytemplate::OpenTemplate(*this, 0);
}

// The class adds no data members, so copying is just the base class's copy.
CzyTemplateExtObject::CzyTemplateExtObject(const CzyTemplateExtObject& other) = default;
CzyTemplateExtObject& CzyTemplateExtObject::operator=(const CzyTemplateExtObject& other) = default;
CzyTemplateExtObject::~CzyTemplateExtObject() = default;

// The qualified name bypasses virtual dispatch; a plain Create() here would call itself without
// end.
int CzyTemplateExtObject::Create() { return CzyTemplateObject::Create(); }
int CzyTemplateExtObject::Exists() { return CzyTemplateObject::Exists(); }

// ---- user templates ----

CzyTemplateUserObject::CzyTemplateUserObject() : CzyTemplateObject() {}

CzyTemplateUserObject::CzyTemplateUserObject(unsigned long instance, const char* file,
                                             const char* name, unsigned long templateType,
                                             int inchPound, int create, int inMemory)
    : CzyTemplateObject() {
  zytemplate::SetIdentity(*this, instance, name, templateType, inchPound, inMemory);
  // Only a null pointer selects the user store. An empty string still goes to SetFn.
  if (file != nullptr) {
    SetFn(file);
  } else {
    zytemplate::BindStore(*this, inchPound ? "IpUser" : "MetUser", kUserDataDir);
  }
  zytemplate::OpenTemplate(*this, create);
}

CzyTemplateUserObject::CzyTemplateUserObject(unsigned long templateType, const char* name,
                                             int inchPound, int inMemory)
    : CzyTemplateObject() {
  zytemplate::SetIdentity(*this, 1, name, templateType, inchPound, inMemory);
  zytemplate::BindStore(*this, inchPound ? "IpUser" : "MetUser", kUserDataDir);
  // The zero is the create flag, which the longer constructor takes from its caller instead.
  zytemplate::OpenTemplate(*this, 0);
}

CzyTemplateUserObject::CzyTemplateUserObject(const CzyTemplateUserObject& other) = default;
CzyTemplateUserObject& CzyTemplateUserObject::operator=(const CzyTemplateUserObject& other) =
    default;
CzyTemplateUserObject::~CzyTemplateUserObject() = default;

int CzyTemplateUserObject::Create() { return CzyTemplateObject::Create(); }
int CzyTemplateUserObject::Exists() { return CzyTemplateObject::Exists(); }
