/*
** Repair of a database file.
**
** A sound file (SQLite's integrity check passes and the header carries this store's mark) is
** left as it is. So is any file without the mark, sound or not: another program's SQLite file
** may have tables of the same names, and a file that is no database at all is nobody's to
** replace. A file that cannot be opened at all is left alone too: there is nothing to judge
** it by.
**
** Otherwise the file, with its log, is first copied beside it as a backup, so that whatever
** the rebuild drops can still be looked for. Then everything that can still be read is
** salvaged into a new file, by every route into the tables, since damage to one b-tree hides
** rows that another still reaches, and a statement stops at the first damage it meets:
**   - object names from the object table and from its name index, each read forwards and,
**     when that stops at damage, backwards from the far end;
**   - object and slot names from the pages of the slot table and of its creation-order index,
**     walked from each tree's root through every child (tree_walk.h): every row that a lookup
**     of its own reaches is found, whatever damage lies beside it;
**   - for each object, its values from its range of the slot table, forwards and backwards,
**     and every slot named but not yet read by a lookup of its own key.
** A slot that no route reads is lost; one whose value reads only cut short (a lost overflow
** page reads as zero bytes) is damaged, and left out: a value cut short is never kept as if it
** were good. Both are named in the report, with the objects lost. Slots keep their creation
** order. Where every route to a part of the file ended at damage, what lay there cannot be
** counted, and the report says so.
**
** A file cut short is first padded back to the size its header gives, since SQLite refuses
** even the schema of a file shorter than that. The new file is synced and then renamed over
** the damaged one, so that a crash during repair leaves either the old file or the rebuilt
** one.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SQLITE_REPAIR_H
#define ZYBASE_CONTRACTS_STORE_SQLITE_REPAIR_H

#include <string>
#include <vector>

#include "contracts/store/engine.h"

namespace zystore {
namespace sqlite {

// The file must have no connection in this process and its update lock must be held.
// ZY_LD_OK when the file is sound afterwards, else a ZY_LD_STATUS; what was found goes to
// report, and what was lost to losses (in the order of the objects), when they are given.
int RepairFile(const std::string& file, ZyStoreRepairReport* report,
               std::vector<RepairLoss>* losses);

}  // namespace sqlite
}  // namespace zystore

#endif
