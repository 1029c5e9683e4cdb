/*
** CallBracket: see call_bracket.h.
*/
#include "objects/call_bracket.h"

#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

namespace {

thread_local bool opening = false;  // a bracket of this thread is in its OpenFile

}  // namespace

CallBracket::CallBracket(CzyValueObject& object) : object_(object) {
  if (!object_.IsOpen() && !ValueObjectAccess::WasOpened(object_)) {
    opening = true;
    openedHere_ = object_.OpenFile();
    opening = false;
  }
}

bool CallBracket::Opening() { return opening; }

CallBracket::~CallBracket() {
  if (openedHere_ && object_.IsOpen()) object_.CloseFile(0, 0);
}

}  // namespace zyvalue
