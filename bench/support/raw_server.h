// Raw libpq beside the library on a server. A twin does the same logical work as the library on
// tables of the store's shape (objects by id and name; slots keyed by object and name with their
// place in the object's order, names and values bytea), in a schema of its own, with its
// statements prepared once before the timed loop, parameters and answers in binary form, and the
// round trips that the library aims at: each Run is one, and so is each Send of the statements
// added before it, which go pipelined. It counts the round trips it waits for.
#ifndef ZYBASE_BENCH_SUPPORT_RAW_SERVER_H
#define ZYBASE_BENCH_SUPPORT_RAW_SERVER_H

#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zybench {

// A statement of a twin, prepared under its name.
struct Statement {
  std::string name;
  std::string sql;
};

// The statements that most twins use: the store's upsert of a slot (a new one goes last in its
// object's order), an object's row, and a transaction's ends. Each write moves the
// change counter, as every write of the store must, so that other connections see the change.
inline const std::string kRawBump = "WITH bump AS (SELECT nextval('changes')) ";
inline const Statement kRawPut{
    "put", kRawBump +
               "INSERT INTO slots(object, name, value, seq) SELECT $1::bytea, $2::bytea, $3::bytea,"
               " (SELECT coalesce(max(seq), 0) + 1 FROM slots WHERE object = $1::bytea AND seq > 0)"
               " FROM bump ON CONFLICT (object, name) DO UPDATE SET value = EXCLUDED.value"};
inline const Statement kRawPutObject{
    "put_object",
    kRawBump + "INSERT INTO objects(name) SELECT $1::bytea FROM bump ON CONFLICT DO NOTHING"};
inline const Statement kRawBegin{"begin", "BEGIN"};
inline const Statement kRawCommit{"commit", "COMMIT"};

using Answer = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// The bytes of an answer's field.
inline std::string_view Bytes(const PGresult* answer, int row, int column) {
  return {PQgetvalue(answer, row, column),
          static_cast<std::size_t>(PQgetlength(answer, row, column))};
}

class RawServer {
 public:
  // Connects, makes the twin's schema and prepares the statements above and the given ones;
  // ready() tells whether all of it worked.
  RawServer(const std::string& conninfo, std::initializer_list<const Statement*> statements);
  // Drops the schema with all it holds.
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  bool ready() const { return ready_; }
  // A number of this twin's own, unique on the server while it lives (its schema's, and the
  // second key of its advisory locks).
  std::int64_t key() const { return key_; }

  bool Prepare(std::initializer_list<const Statement*> statements);
  // The prepared statement run with params (bytes each): one round trip; null on failure.
  Answer Run(const Statement& statement, std::initializer_list<std::string_view> params);
  // Adds the statement to the next Send, its parameters copied.
  void Add(const Statement& statement, std::initializer_list<std::string_view> params);
  // Ends the implicit transaction of the statements added before it (they commit on their own).
  void AddSync();
  // Sends what was added, then reads every answer: one round trip. True when each statement
  // succeeded; their answers, in order, into answers when given.
  bool Send(std::vector<Answer>* answers = nullptr);
  // A command of the set-up, with no parameter; its round trip is not counted.
  bool Command(const std::string& sql);
  // Statistics for the planner, as the store takes them after a database is filled.
  bool Analyze() { return Command("ANALYZE objects; ANALYZE slots"); }

  std::uint64_t round_trips() const { return roundTrips_; }

 private:
  struct Queued {
    const Statement* statement;  // null for a sync
    std::vector<std::string> params;
  };

  // Sends the queued statements; the number of syncs sent, and false in sent when one failed.
  int SendQueued(bool& sent);
  bool ReadAnswers(int syncs, std::vector<Answer>* answers);

  PGconn* connection_;
  std::int64_t key_;
  bool made_ = false;  // its schema
  bool ready_ = false;
  std::vector<Queued> queued_;
  std::uint64_t roundTrips_ = 0;
};

}  // namespace zybench

#endif
