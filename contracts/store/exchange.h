/*
** Export and import of a database's objects as one JSON document (the form is in document.h).
**
** Where an export goes: a regular file, a link to one, or a name where nothing is yet is
** replaced whole in the folder where the real file lies, keeping its mode (a new file is
** written beside it, synced and renamed over it, so that it is never left half written).
** Anything else (a FIFO, a terminal, a pipe, a device) takes the document as a stream: nothing
** that is not a regular file is ever removed or renamed.
**
** An import reads a regular file only, and never blocks on opening one: a FIFO or a device
** would never end, or never begin.
*/
#ifndef ZYBASE_CONTRACTS_STORE_EXCHANGE_H
#define ZYBASE_CONTRACTS_STORE_EXCHANGE_H

#include "contracts/store/engine.h"

namespace zystore {

// Writes every object of the database to the file. A ZY_LD_STATUS; when the file could not
// be written, ZY_LD_ERROR with the errno of the system call that failed in *systemError.
int ExportObjects(Connection& database, const char* file, int* systemError);

// Reads the objects of the file into the database in one transaction; an object of the same
// name is replaced. A file that is not such a document, or that holds a name with a line feed
// or a value of more than 156,000 characters, changes nothing: ZY_LD_ERROR.
int ImportObjects(Connection& database, const char* file);

}  // namespace zystore

#endif
