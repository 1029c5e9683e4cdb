/*
** The check of one database on a server. The server keeps its own integrity (its tables cannot
** tear as a file can), so the check reads what the library keeps there: every slot's object
** exists; the chunks of each long value run 1, 2, ... without a gap (chunk names as the value
** objects write them, stored_forms.h: a long value that lost its last chunks cannot be told from
** a shorter one); every facet holder holds a dictionary of facets in their typed text; the
** catalog's entry of the database names it and gives the format whose tables its schema holds;
** and, where the server's amcheck extension is installed and the role may run it,
** bt_index_check passes on each of the database's indexes.
**
** A few queries in all, whatever the database holds: each check is one statement over the whole
** schema, the names it looks at picked by the server and judged here by the stored forms' own
** rules.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_CHECK_H
#define ZYBASE_CONTRACTS_STORE_SERVER_CHECK_H

#include <vector>

#include "contracts/store/engine.h"
#include "contracts/store/server/tie.h"

namespace zystore {
namespace server {

// Checks the tie's database, adding each check and each problem to findings: ZY_LD_OK when
// sound, ZY_LD_ERROR when a problem was found, else the status of the query that failed. Runs
// inside a transaction (a read snapshot, or the caller's), whose search path it may extend.
int CheckDatabase(Tie& tie, std::vector<CheckFinding>& findings);

}  // namespace server
}  // namespace zystore

#endif
