/*
** CallBracket: see call_bracket.h.
*/
#include "objects/call_bracket.h"

#include "objects/value_object_access.h"
#include "objects/zy_value_object.h"

namespace zyvalue {

CallBracket::CallBracket(CzyValueObject& object) : object_(object) {
  if (!object_.IsOpen() && !ValueObjectAccess::WasOpened(object_)) {
    openedHere_ = ValueObjectAccess::OpenFileForCall(object_);
  }
}

CallBracket::~CallBracket() {
  if (openedHere_ && object_.IsOpen()) object_.CloseFile(0, 0);
}

}  // namespace zyvalue
