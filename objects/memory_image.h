/*
** The memory image of an object in memory mode: its memory pair list, which holds the stored
** object pair for pair (ordinary slots, facet holders, and the chunk slots of long values under
** their own names). Reading a slot from it joins a long value's chunk pairs, so a value reads
** the same in both modes; an empty text is no value, as in the store. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_MEMORY_IMAGE_H
#define ZYBASE_OBJECTS_MEMORY_IMAGE_H

#include <string>

#include "contracts/text/zy_string.h"

class CzyValueObject;

namespace zyvalue {

// The memory pair list's text of slot, or its long value joined from its chunk pairs; 0 when
// neither holds a value.
int MemoryText(CzyValueObject& object, const char* slot, std::string& text);
// The long value of slot joined from the chunk pairs of the memory pair list; 1 when at least
// one chunk was there.
int ReadMemorySplitText(CzyValueObject& object, const char* slot, std::string& out);

// The text of a slot of the object (never a pair of a value slot) as stored: from the memory
// image in memory mode, else from the store (inside a call bracket of its own), whole. 0 when
// the slot has no value.
int ReadStoredText(CzyValueObject& object, const char* slot, CzyString& text);

}  // namespace zyvalue

#endif
