/*
** The forms that the library fixes inside the store: the chunk slots of long values and the
** facet holder slots with their dictionary text. The value objects write and read them; the
** store's own check of a server database reads them too, so they live here, below both.
**
** A text longer than one slot holds is stored as chunk slots "_#SPLIT__" + slot + "__#" +
** index + "_" (index from 1). The facets of slot S stand in the slot "__$$_SLOT_" + S +
** "_FACET__" (a value slot's pair P: "__$$_SLOT_" + S + "_" + P + "_FACET__"), whose value is a
** dictionary text of facet name to typed facet text: name "#@!@#" value, pairs joined by
** "#$!$#", each value "_$_F_TYPE__", a type letter and the facet's value text. Internal to the
** library.
*/
#ifndef ZYBASE_CONTRACTS_STORE_STORED_FORMS_H
#define ZYBASE_CONTRACTS_STORE_STORED_FORMS_H

#include <string>

#include "contracts/text/zy_string.h"

namespace zystore {

// ---- chunk slots of long values ----

// The text with which every chunk name begins.
constexpr char kChunkMarker[] = "_#SPLIT__";
constexpr int kChunkMarkerLength = sizeof kChunkMarker - 1;

// The chunk name of slot and index into out; false for a negative index, a missing or empty
// slot name, or a name longer than 255 characters (a cut name would be another slot's).
bool ChunkName(const char* slot, int index, std::string& out);
// 1 when name is given and contains the chunk marker "_#SPLIT__".
int IsChunkName(const char* name);
// The slot name inside a chunk name into slot; 0 when name is not a chunk name.
int ChunkSlotName(CzyString name, CzyString& slot);
// The index of a chunk name; 0 when it has none (index -1 for a chunk name whose index is not
// a number, untouched for a name without the marker).
int ChunkNameIndex(const char* name, int& index);
// 1 when the listings take name for a chunk of a long value (a marker, a numeric index, not
// blank), with its index; 0 otherwise.
int ChunkIndex(const char* name, int& index);
// True when name is a chunk that a reader of slot's long value reads: the listings take it for
// a chunk and it is the very name that ChunkName gives for its slot and index.
bool ReadChunk(const char* name, std::string& slot, int& index);

// ---- facet holder slots ----

// The marks around a slot's name in its facet holder's name.
constexpr char kHolderPrefix[] = "__$$_SLOT_";
constexpr char kHolderSuffix[] = "_FACET__";
constexpr int kHolderPrefixLength = sizeof kHolderPrefix - 1;
constexpr int kHolderSuffixLength = sizeof kHolderSuffix - 1;
// The delimiters of the dictionary text form.
constexpr char kNameDelimiter[] = "#@!@#";
constexpr char kPairDelimiter[] = "#$!$#";
// What a typed facet text begins with; its type letter follows.
constexpr char kTypedFacetPrefix[] = "_$_F_TYPE__";
constexpr int kTypedFacetPrefixLength = sizeof kTypedFacetPrefix - 1;

// 1 when name is a facet holder name: at least 18 characters, the prefix first and the suffix
// last (compared with letter case); 0 also for null.
int IsFacetHolderName(const char* name);
// Why a facet holder's text is no facet dictionary as the library writes one (no facet at all,
// a pair without a name, a value that is no typed facet text); empty when it is one.
std::string FacetDictionaryFault(const std::string& text);

}  // namespace zystore

#endif
