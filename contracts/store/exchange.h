/*
** Export and import of a database's objects as one JSON document, so that databases can be
** read, diffed, kept under version control and rebuilt:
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
*/
#ifndef ZYBASE_CONTRACTS_STORE_EXCHANGE_H
#define ZYBASE_CONTRACTS_STORE_EXCHANGE_H

#include "contracts/store/database.h"

namespace zystore {

// Writes every object of the database to the file (replaced whole, never left half written).
// A ZY_LD_STATUS.
int ExportObjects(Database& database, const char* file);

// Reads the objects of the file into the database in one transaction; an object of the same
// name is replaced. A file that is not such a document changes nothing: ZY_LD_ERROR.
int ImportObjects(Database& database, const char* file);

}  // namespace zystore

#endif
