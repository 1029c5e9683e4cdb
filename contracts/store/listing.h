/*
** The store's listings and reads for the library's own callers, handed over as the rows come or
** into strings that grow as they come: a text of any length is read in one pass, never read again
*at a size learnt from
** a first read that did not fit (the C entry points fill a buffer of their caller's size, and
** keep that contract). Each gives the result and status of the entry point it stands for; the
** text is empty after a failure.
*/
#ifndef ZYBASE_CONTRACTS_STORE_LISTING_H
#define ZYBASE_CONTRACTS_STORE_LISTING_H

#include <functional>
#include <string>

namespace zystore {

// Each object name to each, in creation order (_zy_ld_5, whose text joins them one a line).
int ListObjectNames(const char* db, const std::function<void(const char*)>& each);
// The object's parent names, one a line; empty for an object without parents (_zy_ld_7).
int ReadParentNames(const char* db, const char* obj, std::string& lines);
// The slot's text, read in mode "" or "inherit" (_zy_ld_10).
int ReadSlotText(const char* db, const char* obj, const char* slot, const char* mode,
                 std::string& text);

}  // namespace zystore

#endif
