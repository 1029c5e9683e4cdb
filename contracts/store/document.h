/*
** The document in which a database's objects are exported and imported: one JSON text, so that
** databases can be read, diffed, kept under version control and rebuilt.
**
**   {
**     "format": "zybase objects",
**     "version": 1,
**     "objects": [
**       {
**         "name": "Pump",
**         "parents": ["Equipment"],
**         "slots": [
**           {"name": "type", "value": "Equipment"},
**           {"name": "Price", "value": "12.5"}
**         ]
**       }
**     ]
**   }
**
** Objects and slots stand in creation order, one slot per line. The slots are the whole
** truth, the slot "type" (the parents) included; "parents" repeats its lines for the reader,
** and is written into a "type" slot on import only when the object's slots have none.
**
** Texts are written as json.h writes them: valid UTF-8 as it is, and each byte that is not as
** the code point that stands for it. A document with such code points is version 2, whose
** reader decodes them back to bytes in every text; any other document is version 1, written
** and read exactly as before version 2 came (its texts taken as they stand, raw bytes and
** those code points alike), so that every document ever written reads as it always did.
**
** A reader takes only a document that says it is one: "format" must be "zybase objects" and
** "version" the whole number 1 or 2. A later version may add members, which this reader would
** not understand, so it refuses any other version; members it does not know are passed over.
** A document that is not taken is told by the line and column where it goes wrong.
*/
#ifndef ZYBASE_CONTRACTS_STORE_DOCUMENT_H
#define ZYBASE_CONTRACTS_STORE_DOCUMENT_H

#include <string>
#include <vector>

#include "contracts/store/engine.h"
#include "contracts/store/json.h"

namespace zystore {

// The format name, and the versions that this library writes and reads: texts as they
// stand, and texts whose bytes that are not UTF-8 stand as code points.
constexpr const char* kDocumentFormat = "zybase objects";
constexpr int kPlainTextVersion = 1;
constexpr int kByteCodeVersion = 2;

// The document of the records, in their order.
std::string WriteDocument(const std::vector<ObjectRecord>& records);

// Reads a document's objects into records. False when the text is not such a document, with
// error telling where (line and column) and why.
bool ReadDocument(const std::string& text, std::vector<ObjectRecord>& records, JsonError& error);

}  // namespace zystore

#endif
