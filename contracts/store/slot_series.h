/*
** A slot with a series of slots that stand for it, read and rewritten in one call each: the
** layers above the store keep a value too long for one slot as such a series (the chunks of a
** long value), and one call costs one round trip on a server where a call per slot would cost
** one each.
**
** They follow the rules of the store's entry points (zy_store.h): the database must be open in
** this process, the status of _zy_ld_55 tells why one failed, and nothing is thrown.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SLOT_SERIES_H
#define ZYBASE_CONTRACTS_STORE_SLOT_SERIES_H

#include <string>
#include <utility>
#include <vector>

#include "contracts/store/engine.h"

namespace zystore {

// Nonzero with the value of obj's slot in text, as _zy_ld_10 reads it in mode "" into a buffer
// of size bytes (ZY_LD_TOO_SMALL for a value that it would not hold). When the slot has no
// value, 0 with ZY_LD_NO_SLOT and the values of the slots that series names, in order up to the
// first that has none, in texts, seen from one snapshot; series is asked only as far as needed,
// and each of its names begins with prefix. text and texts are empty on every other failure.
int ReadSlotOrSeries(const char* db, const char* obj, const char* slot, int size,
                     const char* prefix, const SeriesNames& series, std::string& text,
                     std::vector<std::string>& texts);
// As ReadSlotOrSeries; when neither the slot nor the series has a value, nonzero with the value
// that the search through obj's parents finds (as _zy_ld_10 reads in mode "inherit") in text
// and inherited 1. inherited is 0 in every other case.
int ReadSlotSeriesOrInherited(const char* db, const char* obj, const char* slot, int size,
                              const char* prefix, const SeriesNames& series, std::string& text,
                              std::vector<std::string>& texts, int& inherited);
// In one step, all or nothing: deletes obj's slot gone when it has one (null: none), then the
// slots named in series in order up to the first that obj has not, then sets each of texts
// (slot name, text) in order as _zy_ld_13 does. Inside the caller's transaction the steps join
// it. 0 when the store refused or failed a step.
int RewriteSlots(const char* db, const char* obj, const char* gone, const SeriesNames& series,
                 const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace zystore

#endif
