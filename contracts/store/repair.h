/*
** Repair of a database file. A sound file (SQLite's integrity check passes and the schema is
** this store's) is left as it is, and so are a sound SQLite file of another program and a file
** that cannot be opened at all (the repair fails: neither is this store's to replace). Otherwise
*every object that can still be read is
** salvaged into a new file: object names from the object table and from the slot table
** (either may be damaged), and for each object its slots in creation order as far as they can
** be read. A file cut short is first padded back to the size its header gives, since SQLite
** refuses even the schema of a file shorter than that. The new file is synced and then renamed
** over the damaged one, so that a crash during repair leaves either the old file or the
** rebuilt one.
*/
#ifndef ZYBASE_CONTRACTS_STORE_REPAIR_H
#define ZYBASE_CONTRACTS_STORE_REPAIR_H

#include <string>

namespace zystore {

// The file must have no connection in this process and its update lock must be held.
// ZY_LD_OK when the file is sound afterwards, else a ZY_LD_STATUS.
int RepairFile(const std::string& file);

}  // namespace zystore

#endif
