/*
** BuildScope: see build_scope.h.
*/
#include "templates/build_scope.h"

namespace zytemplate {

namespace {

// The innermost running build of this thread.
thread_local BuildScope* innermost = nullptr;

}  // namespace

BuildScope::BuildScope(const CzyTemplateObject* owner) : owner_(owner), outer_(innermost) {
  innermost = this;
}

BuildScope::~BuildScope() { innermost = outer_; }

BuildScope* BuildScope::Of(const CzyTemplateObject* owner) {
  for (BuildScope* scope = innermost; scope != nullptr; scope = scope->outer_) {
    if (scope->owner_ == owner) return scope;
  }
  return nullptr;
}

}  // namespace zytemplate
