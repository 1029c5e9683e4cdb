/*
** Long values: a text longer than one slot holds, stored split over chunk slots.
**
** The store keeps one slot's value in a buffer of 6144 characters, so a text longer than 6000
** characters is written as chunks of at most 6000 characters under the chunk names
** "_#SPLIT__" + slot + "__#" + index + "_" (stored_forms.h), index counting from 1; the base
** slot holds no value meanwhile. Readers join at most 26 chunks, which caps a long value at
** 156,000 characters; a longer text is refused rather than stored as a value that cannot be
** read back whole.
**
** A write that replaces a value deletes the old chunks (and, for a long value, the base slot)
** and puts the new text; all of it is one store transaction, so a process killed during the
** write leaves either the old value or the new one, and a write the store refuses or fails
** half-way (a full disk) leaves the old one and reports 0. The deletes and puts of a write go
** to the store as one call (slot_series.h), as does the read of a long value. When a transaction is
*already
** running on the database (a caller grouping writes), the writes simply join it. An append
** that would take the value past the long-value limit is refused: the value would no longer be
** readable. The chunks of a long value are read in one store read snapshot, so that a writer
** in another process rewriting the value never shows a mix of its old and new chunks.
**
** Chunks are looked for by a read or delete of the slot's own name only when the store said
** the base slot is absent (status ZY_LD_NO_SLOT right after the failure); writing never asks.
**
** The store work below is an object's own (its file name with path and its object name) and
** runs inside a call bracket. Internal to the library.
*/
#ifndef ZYBASE_OBJECTS_LONG_VALUE_H
#define ZYBASE_OBJECTS_LONG_VALUE_H

#include <functional>
#include <string>

#include "contracts/store/stored_forms.h"
#include "contracts/text/zy_string.h"

class CzyValueObject;

namespace zyvalue {

// ---- chunk names: the store's stored form (stored_forms.h) ----

using zystore::ChunkIndex;
using zystore::ChunkNameIndex;
using zystore::ChunkSlotName;
using zystore::IsChunkName;

// ---- joining ----

// Reads one chunk by its name into piece; 0 when it is absent.
typedef std::function<int(const char* chunk, std::string& piece)> ChunkReader;
// Joins chunks 1, 2, ... of slot as read gives them, stopping at the first absent one, after
// 26 and before the long-value limit would be passed; 1 when at least one was read.
int JoinChunks(const char* slot, const ChunkReader& read, std::string& out);

// ---- an object's store work ----

// The store text of the object's own slot into text, with its type letter and number when
// typed. 0 when absent; a value longer than one slot's buffer is read
// whole up to the long-value limit.
int ReadStoreText(CzyValueObject& object, const char* slot, int typed, std::string& text,
                  char& type, double& number);
// The object's own value of slot into text: the base slot's, or when it has none and the store
// says so, its chunks joined; one store call either way. 1 when found.
int ReadOwnText(CzyValueObject& object, const char* slot, std::string& text);
// The object's own value of slot as ReadOwnText reads it (its chunks only when withChunks) or,
// when it has none, the value that the store's search through the parents finds, with
// inherited 1 (else 0); one store call either way. 1 when found.
int ReadOwnOrInheritedText(CzyValueObject& object, const char* slot, bool withChunks,
                           std::string& text, int& inherited);
// Joins the chunk slots 1, 2, ... of the object's own slot into out; 1 when at least one chunk
// was read.
int ReadSplitText(CzyValueObject& object, const char* slot, std::string& out);
// 1 when the object holds a first chunk whose slot name is slot: a name the listings fold into
// slot. One store query, however many slots the object has.
int HasFirstChunk(CzyValueObject& object, const char* slot);
// Deletes the slot by its own name; when that fails because the slot is absent, deletes the
// chunks of a long value of that name, all or none. 1 when nothing of that name is left (an
// absent slot included), 0 when the store refused or failed a delete.
int DeleteSlotOrChunks(CzyValueObject& object, const char* slot);
// Writes text to the store under slot, as one transaction: a long text replaces the base slot
// and the old chunks by new chunks; a short one deletes the old chunks and puts (or, with
// append, adds) the text. 1 when the text was stored; 0, with the old value kept, when it
// cannot be stored whole (too long, appended past the long-value limit, a slot name too long
// for its chunk names) or the store refused or failed a write.
int StoreText(CzyValueObject& object, const char* slot, const char* text, int append);

}  // namespace zyvalue

#endif
