/*
** Which slot writes the store takes, asked by both modes of a value object: the store-mode
** writer before it writes, and memory mode when it takes a change, so that memory never holds a
** change that its write-back could not store (which would fail the whole write-back, again and
** again, and lose the good changes with the bad).
**
** A text is stored under the slot's own name when it has at most 6000 characters, else as chunk
** slots named "_#SPLIT__" + slot + "__#" + index + "_" (index from 1); at most 26 chunks are
** read back, so a text of more than 156,000 characters is no value.
**
** Both modes also write a number alike: as its shortest round-trip text, and its units (when it
** has some) on a second line. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_SLOT_TEXT_RULE_H
#define ZYBASE_OBJECTS_SLOT_TEXT_RULE_H

#include <cstddef>
#include <string>

#include "contracts/store/stored_forms.h"

namespace zyvalue {

// Chunk names are the store's stored form (stored_forms.h).
using zystore::ChunkName;
using zystore::kChunkMarker;
using zystore::kChunkMarkerLength;

// True when the store takes a text of length characters as the value of slot: the name is
// given and holds no line feed, the text is at most 156,000 characters long, and a text that
// is split has names for all its chunks.
bool StoreTakesSlotText(const char* slot, std::size_t length);

// True when the store takes slot as the name of a new empty slot.
bool StoreTakesSlotName(const char* slot);

// The text a number is written as, into out: the number, and a line feed and units when there
// are units (null, empty and a leading line feed mean none). 0 when the number has no text.
int NumberSlotText(double number, const char* units, std::string& out);

}  // namespace zyvalue

#endif
