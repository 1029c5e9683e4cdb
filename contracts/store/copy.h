/*
** Copying a database into a new one, within one engine or from one engine to another: a team
** moves its files to a server this way and back. Within an engine the engine copies itself
** (a file is copied page for page); between engines the objects are read from one snapshot of
** the source and handed to the target engine (Engine::CreateFrom), which makes the database
** holding them: a server in one transaction, so that the copy appears only when complete; by
** default written in one transaction into a database made for them under its update lock,
** which is removed again when the copy fails, so that a failed copy leaves nothing behind.
*/
#ifndef ZYBASE_CONTRACTS_STORE_COPY_H
#define ZYBASE_CONTRACTS_STORE_COPY_H

#include "contracts/store/registry.h"

namespace zystore {

// Copies the open database source into a new database at target, where nothing is. A
// ZY_LD_STATUS: ZY_LD_EXISTS when a database took the target meanwhile.
int CopyDatabase(StoreFile& source, const Location& target);

}  // namespace zystore

#endif
