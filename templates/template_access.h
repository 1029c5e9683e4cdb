/*
** The library's own reach into a template object, past its interface: CzyTemplateObject names
** this class its one friend, and nothing outside the library sees it. Below it, the steps that
** the template classes share: how a template takes its identity, finds its store file and
** opens, and how a field becomes the current one and its attributes are read.
*/
#ifndef ZYBASE_TEMPLATES_TEMPLATE_ACCESS_H
#define ZYBASE_TEMPLATES_TEMPLATE_ACCESS_H

#include "contracts/text/zy_string.h"
#include "templates/zy_template_object.h"

namespace zytemplate {

class TemplateAccess {
 public:
  TemplateAccess() = delete;

  static void SetInchPound(CzyTemplateObject& object, int inchPound) {
    object.m_inchPound = inchPound;
  }
  // A field of the running build that could not be committed.
  static void CountFailedCommit(CzyTemplateObject& object) { ++object.m_failedCommits; }
  // The permission and identity setters of the bases.
  static int CanGetValue(CzyTemplateObject& object) { return object.CanGetValue(); }
  static void SetInMemory(CzyTemplateObject& object, int inMemory) { object.SetInMemory(inMemory); }
  static void SetModified(CzyTemplateObject& object, int modified) { object.SetModified(modified); }
  static void SetUserInstance(CzyTemplateObject& object, unsigned long instance) {
    object.SetUserInstance(instance);
  }
};

// For the templates of the other stores, built empty: the in-memory request, modified flag 0,
// the user instance, the object name as given, the template type and the inch-pound flag.
void SetIdentity(CzyTemplateObject& object, unsigned long instance, const char* name,
                 unsigned long templateType, int inchPound, int inMemory);
// The store file (no extension) in the directory the install-directory helper gives for key; no
// file at all when that directory does not fit CzyTemplateObject::kDirectoryBufferSize.
void BindStore(CzyTemplateObject& object, const char* file, const char* directoryKey);
// The opening steps once the file is known: the first stored slot as current slot,
// Validate(create), memory mode, the current slot emptied, the file closed when opened here.
void OpenTemplate(CzyTemplateObject& object, int create);

// Makes slot the current field, emptied and loaded, when it differs from the current one
// without regard to case. With keepUnnamed, a dictionary without field name is kept and loaded
// into instead of emptied.
void SelectSlot(CzyTemplateObject& object, const char* slot, int keepUnnamed);
// The attribute of the current field as the dictionary holds it, cut to kAttributeBufferSize -
// 1 characters; 0 with text empty when it is absent or reads are refused.
int ReadAttributeText(CzyTemplateObject& object, const char* attribute, CzyString& text);

}  // namespace zytemplate

#endif
