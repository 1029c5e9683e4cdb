/*
** The check of one database on a server: see check.h.
*/
#include "contracts/store/server/check.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "contracts/store/stored_forms.h"
#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

// The catalog's entry of the database, the columns of the tables of its schema, and how much it
// holds.
const char kOverview[] =
    "SELECT (SELECT name FROM zybase.catalog WHERE id = $1::bigint),"
    " (SELECT format FROM zybase.catalog WHERE id = $1::bigint),"
    " (SELECT string_agg(c.relname || '.' || a.attname || ' ' || format_type(a.atttypid,"
    " a.atttypmod), ', ' ORDER BY c.relname, a.attnum) FROM pg_class c JOIN pg_attribute a ON"
    " a.attrelid = c.oid WHERE c.relnamespace = to_regnamespace($2::text) AND c.relkind = 'r'"
    " AND a.attnum > 0 AND NOT a.attisdropped),"
    " (SELECT count(*) FROM objects), (SELECT count(*) FROM slots)";
// The objects that slots name and that do not exist, with how many slots name each.
const char kOrphans[] =
    "SELECT s.object, count(*) FROM slots s WHERE NOT EXISTS (SELECT 1 FROM objects o WHERE"
    " o.name = s.object) GROUP BY s.object ORDER BY s.object";
// The slots whose names hold the text $1 / begin with it.
const char kNamesHolding[] = "SELECT object, name FROM slots WHERE position($1::bytea IN name) > 0";
// position counts from 1, so a result of 1 means the name starts with $1. The comparison is on
// plain bytes, so no byte of the prefix can act as a wildcard.
const char kSlotsBeginning[] =
    "SELECT object, name, value FROM slots WHERE position($1::bytea IN name) = 1";
// Where the server's amcheck is installed: its schema joins the search path for the rest of the
// transaction, so that its function is named without a schema (names from the server are never
// put into an SQL text). With the database's b-tree indexes counted, and whether the role may
// run the check.
const char kAmcheck[] =
    "SELECT set_config('search_path', current_setting('search_path') || ', ' ||"
    " quote_ident(n.nspname), true), has_function_privilege(p.oid, 'EXECUTE'), (SELECT count(*)"
    " FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_am m ON m.oid = c.relam"
    " WHERE m.amname = 'btree' AND i.indrelid IN ('objects'::regclass, 'slots'::regclass))"
    " FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace JOIN pg_proc p ON"
    " p.pronamespace = n.oid AND p.proname = 'bt_index_check' AND p.pronargs = 1"
    " WHERE e.extname = 'amcheck'";
// bt_index_check on each of them, in a savepoint: damage that it finds fails the statement, and
// must not end the transaction it runs in.
const char kIndexCheck[] =
    "SAVEPOINT zy_check; SELECT count(*) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid"
    " JOIN pg_am m ON m.oid = c.relam, LATERAL bt_index_check(i.indexrelid) WHERE m.amname ="
    " 'btree' AND i.indrelid IN ('objects'::regclass, 'slots'::regclass); RELEASE zy_check";
// Sent when kIndexCheck fails. Its own RELEASE was then never reached, so the savepoint still
// stands: rolling back to it makes the transaction usable again, and the release removes it.
const char kIndexCheckUndone[] = "ROLLBACK TO zy_check; RELEASE zy_check";

// The server's answers that mean damage to a relation: data or index corrupted.
bool IsDamage(const std::string& state) { return state == "XX001" || state == "XX002"; }

// For messages alone: a quote inside the name is not escaped, so the result must not go into an
// SQL text.
std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// Picks the singular for exactly 1: 1 gives "1 slot", while 0 and 2 give "0 slots" and "2 slots".
std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The checks over one database, each adding to the findings.
class Check {
 public:
  // The tie must hold a session already, since it is dereferenced here. The tie and the findings
  // are kept by reference and must outlive the check.
  Check(Tie& tie, std::vector<CheckFinding>& findings)
      : tie_(tie), session_(*tie.session), findings_(findings) {}

  // Catalog runs first because it fills the counts that Orphans reports, and Indexes last because
  // it extends the search path. A problem does not stop the later checks; a query that fails does.
  int Run() {
    int status = Catalog();
    if (status == ZY_LD_OK) status = Orphans();
    if (status == ZY_LD_OK) status = LongValues();
    if (status == ZY_LD_OK) status = Holders();
    if (status == ZY_LD_OK) status = Indexes();
    // A failed query's status wins over problems found before it; those stay in the findings.
    if (status != ZY_LD_OK) return status;
    return problems_ == 0 ? ZY_LD_OK : ZY_LD_ERROR;
  }

 private:
  // Says that a check ran, not that it passed: the text states the rule checked, and it is
  // recorded even when Problem entries for the same check break that rule.
  void Ran(const char* check, long count, const std::string& text) {
    findings_.push_back({ZY_LD_CHECK_RAN, check, count, "", "", text});
  }
  // Leaves problems_ alone, so a check that cannot run does not make the database unsound. The
  // count of -1 stands for no count.
  void NotRun(const char* check, const std::string& text) {
    findings_.push_back({ZY_LD_CHECK_NOT_RUN, check, -1, "", "", text});
  }
  void Problem(const char* check, const std::string& object, const std::string& slot,
               const std::string& text) {
    findings_.push_back({ZY_LD_CHECK_PROBLEM, check, -1, object, slot, text});
    ++problems_;
  }

  // The query is a row of scalar subqueries, so it gives one row even when the catalog has no such
  // entry; what is missing comes back as null.
  int Catalog() {
    const std::string schema = SchemaOf(tie_.entry.id);
    Result row = session_.Run("zy_check_overview", kOverview,
                              {Param::Number(tie_.entry.id), Param::Bytes(schema)});
    if (row.status() != ZY_LD_OK) return row.status();
    const std::string id = std::to_string(tie_.entry.id);
    Ran("catalog", 1,
        "the catalog's entry of id " + id + " names the database, and the schema " + schema +
            " holds the tables of the format it gives");
    // string_agg over no columns gives null. As an empty text it differs from kFormatColumns and
    // is reported below as "none".
    const std::string columns = row.IsNull(0, 2) ? "" : row.Bytes(0, 2);
    // The catalog's name column is NOT NULL, so a null here can only mean that no row has this id.
    // The chain reports the first fault of the entry alone.
    if (row.IsNull(0, 0)) {
      Problem("catalog", "", "", "the catalog holds no entry of id " + id);
    } else if (row.Bytes(0, 0) != tie_.name) {
      Problem("catalog", "", "", "the catalog's entry of id " + id + " names another database");
    } else if (row.Number(0, 1) != kFormatVersion) {
      Problem("catalog", "", "",
              "the catalog's entry gives format " + std::to_string(row.Number(0, 1)) +
                  ", and the schema " + schema + " holds the tables of format " +
                  std::to_string(kFormatVersion));
    }
    // Tested apart from the entry, so both may be reported. The match is exact: an extra table, an
    // added column or a changed type is a problem.
    if (columns != kFormatColumns) {
      Problem("catalog", "", "",
              "the schema " + schema + " does not hold the tables of format " +
                  std::to_string(kFormatVersion) + ": it holds " +
                  (columns.empty() ? std::string("none") : columns));
    }
    objects_ = static_cast<long>(row.Number(0, 3));
    slots_ = static_cast<long>(row.Number(0, 4));
    return ZY_LD_OK;
  }

  int Orphans() {
    Result rows = session_.Run("zy_check_orphans", kOrphans, {});
    if (rows.status() != ZY_LD_OK) return rows.status();
    Ran("slot objects", slots_,
        "every slot's object exists (" + Counted(slots_, "slot", "slots") + " of " +
            Counted(objects_, "object", "objects") + ")");
    // One problem for each missing object, not for each slot: three slots of a missing object a
    // give "3 slots belong to the object 'a', which does not exist".
    for (int i = 0; i < rows.Rows(); ++i) {
      const std::string object = rows.Bytes(i, 0);
      Problem("slot objects", object, "",
              Counted(static_cast<long>(rows.Number(i, 1)), "slot belongs", "slots belong") +
                  " to the object " + Quoted(object) + ", which does not exist");
    }
    return ZY_LD_OK;
  }

  int LongValues() {
    Result rows = session_.Run("zy_check_chunks", kNamesHolding, {Param::Bytes(kChunkMarker)});
    if (rows.status() != ZY_LD_OK) return rows.status();
    // The chunks that readers read, by object and slot.
    std::map<std::pair<std::string, std::string>, std::set<int>> chunks;
    // The server picks names that hold the marker anywhere; ReadChunk decides which of them are
    // chunk names, and the others are passed over.
    for (int i = 0; i < rows.Rows(); ++i) {
      std::string slot;
      int index = 0;
      if (ReadChunk(rows.Bytes(i, 1).c_str(), slot, index) && index >= 1) {
        chunks[{rows.Bytes(i, 0), slot}].insert(index);
      }
    }
    Ran("long values", static_cast<long>(chunks.size()),
        "the chunks of every long value run from 1 without a gap (" +
            Counted(static_cast<long>(chunks.size()), "long value", "long values") + ")");
    for (const auto& value : chunks) {
      // A set is made only when an index goes into it, so it is never empty, and being ordered it
      // has its highest index last.
      const int last = *value.second.rbegin();
      // With chunks 1, 2 and 4, last is 4 and index 3 is reported; with chunk 3 alone, 1 and 2
      // are.
      for (int index = 1; index < last; ++index) {
        if (value.second.count(index) != 0) continue;
        Problem("long values", value.first.first, value.first.second,
                "the long value " + Quoted(value.first.second) + " of object " +
                    Quoted(value.first.first) + " has no chunk " + std::to_string(index) +
                    ", though its chunks run to " + std::to_string(last));
      }
    }
    return ZY_LD_OK;
  }

  int Holders() {
    Result rows = session_.Run("zy_check_holders", kSlotsBeginning, {Param::Bytes(kHolderPrefix)});
    if (rows.status() != ZY_LD_OK) return rows.status();
    long holders = 0;
    for (int i = 0; i < rows.Rows(); ++i) {
      const std::string name = rows.Bytes(i, 1);
      // The prefix alone does not make a holder; other slots that begin with it are neither
      // counted nor parsed.
      if (!IsFacetHolderName(name.c_str())) continue;
      ++holders;
      const std::string fault = FacetDictionaryFault(rows.Bytes(i, 2));
      if (fault.empty()) continue;
      const std::string object = rows.Bytes(i, 0);
      Problem("facet holders", object, name,
              "the facet holder " + Quoted(name) + " of object " + Quoted(object) +
                  " does not parse: " + fault);
    }
    // Recorded after the loop, since the number of holders is known only then; here the problems
    // come before their check in the findings.
    Ran("facet holders", holders,
        "every facet holder holds facets in their typed text (" +
            Counted(holders, "facet holder", "facet holders") + ")");
    return ZY_LD_OK;
  }

  int Indexes() {
    // Besides answering, this query puts amcheck's schema on the search path, which kIndexCheck
    // needs to find bt_index_check. The setting lasts until the transaction ends.
    Result found = session_.Run("zy_check_amcheck", kAmcheck, {});
    if (found.status() != ZY_LD_OK) return found.status();
    if (found.Rows() == 0) {
      NotRun("amcheck", "the server's amcheck: the extension is not installed in its database");
      return ZY_LD_OK;
    }
    if (!found.Number(0, 1)) {
      NotRun("amcheck", "the server's amcheck: this role may not run bt_index_check");
      return ZY_LD_OK;
    }
    const long indexes = static_cast<long>(found.Number(0, 2));
    Ran("amcheck", indexes,
        "the server's amcheck (bt_index_check) over the database's " +
            Counted(indexes, "index", "indexes"));
    // The first damaged index fails the whole statement, so at most one problem comes of it,
    // however many indexes are damaged.
    Result checked = session_.Command(kIndexCheck);
    if (checked.status() == ZY_LD_OK) return ZY_LD_OK;
    // Undone before the failure is judged, because a failed transaction refuses further
    // statements, and it may be the caller's own.
    const int undone = session_.Command(kIndexCheckUndone).status();
    // Any other failure says nothing about the indexes, so it is returned as a query's failure and
    // not as a problem.
    if (!IsDamage(checked.State())) return checked.status();
    Problem("amcheck", "", "", "the server's amcheck finds damage: " + checked.Message());
    // Usually ZY_LD_OK; Run still answers ZY_LD_ERROR because the problem was counted.
    return undone;
  }

  Tie& tie_;
  Session& session_;
  std::vector<CheckFinding>& findings_;
  // Set by Catalog from its overview query, for the counts in the report of Orphans.
  long objects_ = 0;
  long slots_ = 0;
  int problems_ = 0;
};

}  // namespace

// Findings are appended to what the vector holds already. The queries name the tables without a
// schema, so the session's search path must lead to this database's.
int CheckDatabase(Tie& tie, std::vector<CheckFinding>& findings) {
  return Check(tie, findings).Run();
}

}  // namespace server
}  // namespace zystore
