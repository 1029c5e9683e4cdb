/*
** The list objects that one build of a template opens once for all its entries, where every
** entry would open them anew: the second-level list object ("Sub Scroll Lists") and the note
** list object ("Note Lists") of the template's file. A build holds the file and its update for
** its whole run, so an object that was valid at one entry stands as it was at the next; one
** that is not valid is opened again at the next use, as the entry would have done.
**
** The scope of a running build is found through its template, on the thread that runs it; a
** writer called outside a build opens its own objects for the one call. Internal to the
** library; not exported.
*/
#ifndef ZYBASE_TEMPLATES_BUILD_SCOPE_H
#define ZYBASE_TEMPLATES_BUILD_SCOPE_H

#include <memory>

#include "objects/zy_generic_object.h"
#include "templates/zy_template_object.h"

namespace zytemplate {

class BuildScope {
 public:
  // The build of owner runs from here to the destructor.
  explicit BuildScope(const CzyTemplateObject* owner);
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

  // The running build of owner on this thread, or null.
  static BuildScope* Of(const CzyTemplateObject* owner);

  std::unique_ptr<CzyTemplateObject> subLists;
  std::unique_ptr<CzyGenericObject> noteLists;

 private:
  const CzyTemplateObject* owner_;
  BuildScope* outer_;  // a build of another template that runs around this one
};

// The object in kept (the build's) or, without a build, in own: made by make() when there is
// none yet or the one there is not valid. Null when make() could not allocate one.
template <typename Object, typename Make>
Object* KeptObject(std::unique_ptr<Object>* kept, std::unique_ptr<Object>& own, Make make) {
  std::unique_ptr<Object>& held = kept != nullptr ? *kept : own;
  if (!held || !held->IsValid()) held.reset(make());
  return held.get();
}

}  // namespace zytemplate

#endif
