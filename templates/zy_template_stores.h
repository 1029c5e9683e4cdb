/*
** CzyTemplateExtObject and CzyTemplateUserObject: the template object bound to the extended
** template store ("IpExt" / "MetExt" in the "SystemCacheDir" directory) and to the user
** template store ("IpUser" / "MetUser" in the "UserDataDir" directory).
**
** Everything a template does is inherited; only construction differs. Unlike the
** CzyTemplateObject constructors these keep the object name as given, trailing blanks
** included. Second-level pick lists are still read from the CzyTemplateObject store. A store
** directory that does not fit kDirectoryBufferSize leaves the template without a file: not
** valid, and nothing is made in its place.
*/
#ifndef ZYBASE_TEMPLATES_ZY_TEMPLATE_STORES_H
#define ZYBASE_TEMPLATES_ZY_TEMPLATE_STORES_H

#include "../zybase_export.h"
#include "zy_template_object.h"

class ZYBASE_API CzyTemplateExtObject : public CzyTemplateObject {
 public:
  // An empty template, as CzyTemplateObject() makes it.
  CzyTemplateExtObject();
  // The template name of type templateType in the database file (name, optionally with
  // directory); created when missing and create is nonzero; inMemory loads it into memory.
  CzyTemplateExtObject(unsigned long instance, const char* file, const char* name,
                       unsigned long templateType, int inchPound, int create, int inMemory);
  // The template name of the extended store ("IpExt" for inchPound nonzero, else "MetExt"),
  // user instance 1; never creates.
  CzyTemplateExtObject(unsigned long templateType, const char* name, int inchPound, int inMemory);
  CzyTemplateExtObject(const CzyTemplateExtObject& other);
  CzyTemplateExtObject& operator=(const CzyTemplateExtObject& other);
  ~CzyTemplateExtObject() override;

  // As CzyTemplateObject's.
  int Create() override;
  int Exists() override;
};

class ZYBASE_API CzyTemplateUserObject : public CzyTemplateObject {
 public:
  // An empty template, as CzyTemplateObject() makes it.
  CzyTemplateUserObject();
  // The template name of type templateType in the database file, or, for a null file, in the
  // user store ("IpUser" for inchPound nonzero, else "MetUser"); created when missing and
  // create is nonzero; inMemory loads it into memory.
  CzyTemplateUserObject(unsigned long instance, const char* file, const char* name,
                        unsigned long templateType, int inchPound, int create, int inMemory);
  // The template name of the user store, user instance 1; never creates.
  CzyTemplateUserObject(unsigned long templateType, const char* name, int inchPound, int inMemory);
  CzyTemplateUserObject(const CzyTemplateUserObject& other);
  CzyTemplateUserObject& operator=(const CzyTemplateUserObject& other);
  ~CzyTemplateUserObject() override;

  // As CzyTemplateObject's.
  int Create() override;
  int Exists() override;
};

#endif
