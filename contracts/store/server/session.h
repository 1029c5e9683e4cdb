/*
** One libpq connection to a server, as the server engine uses it: statements prepared once by
** name and run with bound parameters (names and values as bytea, passed and read as bytes, so
** that texts the store holds pass through unchanged whatever their encoding), results read in
** binary form, and the server's errors mapped to the store's statuses. Nothing is ever put into
** an SQL text but the engine's own statements and identifiers made from numbers.
**
** Every wait for the server ends by the call's deadline (call_deadline.h): the statement is
** sent without blocking and the socket watched until the answer is in. A session whose answer
** does not come in time is given up (closed): the call fails, and the session is lost from then
** on, as if the server had ended it. The server is told to cancel the library's statements a
** little before the deadline (statement_timeout), so that it usually answers first. A warning of
** the server's fails the statement too, and gives the session up: a commit whose wait for a
** synchronous standby was cancelled is committed on the server alone and only warned of, and
** what a warning leaves behind is not known.
**
** A session that was inherited by a forked child is never used nor closed there: closing it
** would end the parent's connection, and with it the parent's locks.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_SESSION_H
#define ZYBASE_CONTRACTS_STORE_SERVER_SESSION_H

#include <libpq-fe.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zystore {
namespace server {

// A bound parameter: bytes (null for SQL NULL), or a number.
struct Param {
  static Param Bytes(const char* text) {
    return {text, text ? std::strlen(text) : 0, true, std::string()};
  }
  static Param Bytes(const std::string& text) {
    return {text.data(), text.size(), true, std::string()};
  }
  static Param Number(std::int64_t number) { return {nullptr, 0, false, std::to_string(number)}; }

  const char* data;
  std::size_t length;
  bool binary;
  std::string number;  // the text of a number parameter
};

// The result of one statement; ZY_LD_OK or the status its error maps to.
class Result {
 public:
  Result() = default;
  Result(PGresult* result, int status) : result_(result, &PQclear), status_(status) {}

  int status() const { return status_; }
  int Rows() const { return result_ ? PQntuples(result_.get()) : 0; }
  // Rows changed by a write.
  long Changed() const;
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  // A bytea or text column read in binary form.
  std::string Bytes(int row, int column) const;
  const char* Data(int row, int column) const { return PQgetvalue(result_.get(), row, column); }
  int Length(int row, int column) const { return PQgetlength(result_.get(), row, column); }
  // A bigint, integer or boolean column read in binary form.
  std::int64_t Number(int row, int column) const;
  // The server's error class and code (SQLSTATE); empty without an error.
  std::string State() const;
  // The server's message of the error, for people; empty without an error.
  std::string Message() const;

 private:
  std::shared_ptr<PGresult> result_;
  int status_ = 0;
};

// One of the engine's statements with its parameters, for Session::Pipeline.
struct Step {
  const char* name;  // prepared under this name on first use; null for a command (no parameter)
  const char* sql;
  std::vector<Param> params;
};

// A statement of a batch, owning its parameters: bytes each, or null.
struct Batched {
  const char* name;  // prepared under this name on first use; null for a command (no parameter)
  const char* sql;
  std::vector<std::string> values;
};

// The step of a batched statement, whose parameters point into it.
Step StepOf(const Batched& statement);

// The binary form of a bytea[] parameter holding the texts, as bytes.
std::string ByteaArray(const std::vector<std::string>& texts);

// Why a connection could not be made.
enum class ConnectFailure {
  kUnreachable,         // no server answered, or it would not let the client in
  kCertificateRefused,  // the server's certificate failed the client's verification
};

class Session {
 public:
  // Connects with the mapping line's connection string and the engine's own settings (time
  // limits within the call's bound, keepalives, the statement timeout) where the string leaves
  // them out. Null when the server cannot be reached, or the call's time is up, with *failure
  // saying why.
  static std::unique_ptr<Session> Connect(const std::string& conninfo, ConnectFailure* failure);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the engine's statement sql (prepared once under name on this session) with params.
  Result Run(const char* name, const char* sql, std::initializer_list<Param> params);
  // Runs the steps in order in one round trip (pipelined; a step's first use prepares it in the
  // same trip). The server skips every step after a failed one, and a transaction that a step
  // began stays open, failed or not, for the caller to end. The result of the step numbered
  // kept, or the first failure.
  Result Pipeline(const std::vector<Step>& steps, std::size_t kept);
  // Runs the statements in order, sent without waiting for each answer (pipelined, a few
  // hundred a round trip), and stops at the first that fails: ZY_LD_OK, or that one's status.
  // Run inside a transaction (its begin and end may be commands of the batch), so that a
  // failure leaves nothing of the batch. last, when given, takes the last statement's answer.
  int RunBatch(const std::vector<Batched>& statements, Result* last = nullptr);
  // Runs one or more of the engine's commands that take no parameter (a transaction's begin or
  // end, a setting, the making of a schema); a result is in text form.
  Result Command(const std::string& sql);

  // False once the connection to the server is lost.
  bool Alive() const;
  // True inside a transaction that a failed statement ended: it commits nothing.
  bool InFailedTransaction() const {
    return connection_ != nullptr && PQtransactionStatus(connection_) == PQTRANS_INERROR;
  }
  // The server's version, for people ("15.18").
  std::string ServerVersion() const;
  // Forgets the connection without closing it: a forked child's copy.
  void Abandon() { connection_ = nullptr; }

 private:
  explicit Session(PGconn* connection);
  Result Finish(PGresult* result);
  // The answer of the statement sent last: its first failure, else its last result; ZY_LD_ERROR
  // when the session was given up.
  Result Collect();
  // The next result of what was sent, waiting for it until the deadline; null at the end of a
  // statement's results, and when the session was given up (Alive then tells).
  PGresult* Next();
  // Sends what libpq holds and waits until a result can be read without blocking; false, with
  // the session given up, when the deadline passes or the connection fails.
  bool AwaitAnswer();
  // Waits until the socket can be read (or written, when writing), at most until the deadline;
  // false when it passes.
  bool AwaitSocket(bool writing) const;
  // Closes the connection: the session is lost.
  void GiveUp();
  // Readies the warning watch for the next statement, a rollback or not.
  void Sending(bool rollingBack);
  // A failure when the server warned since the last statement was sent, giving the session up.
  bool Warned();
  static void OnNotice(void* session, const PGresult* notice);
  // What a pipeline sent, in order: a step numbered index, or its preparing.
  struct Sent {
    std::string name;
    std::size_t index;
    bool preparing;
  };
  // Queues the step numbered index (its preparing first, on first use); false when libpq
  // refuses it.
  bool Send(const Step& step, std::size_t index, std::vector<Sent>& sent);

  PGconn* connection_;
  std::set<std::string> prepared_;
  PQnoticeReceiver shown_;    // where notices went before the session took them
  bool warned_ = false;       // the server warned since the last statement was sent
  bool rollingBack_ = false;  // that statement is a rollback
  std::string warning_;       // the server's first warning of it
};

// The ZY_LD_STATUS of a server error class and code.
int StatusOfState(const std::string& state);

// "HOST" of the connection string for messages: its host or hostaddr field, or "the local
// socket" when it names none. Never the rest of the string.
std::string HostOf(const std::string& conninfo);
// The server for messages: "HOST (its database DBNAME)", from those two fields alone, the
// database left out when the string names none or its name would be read as a connection
// string of its own.
std::string ServerOf(const std::string& conninfo);

}  // namespace server
}  // namespace zystore

#endif
