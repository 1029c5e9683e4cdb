#include "bench/support/raw_server.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace zybench {

namespace {

std::int64_t NewKey() {
  static std::atomic<int> made{0};
  return static_cast<std::int64_t>(getpid()) * 1000 + ++made;
}

std::string SchemaOf(std::int64_t key) { return "zybench_" + std::to_string(key); }

// Bound parameters, all bytes in binary form.
struct Bound {
  explicit Bound(std::size_t count) : values(count), lengths(count), formats(count, 1) {}
  void Set(std::size_t i, std::string_view param) {
    values[i] = param.data();
    lengths[i] = static_cast<int>(param.size());
  }
  int count() const { return static_cast<int>(values.size()); }

  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

// The tables of the store's shape and its change counter, in the schema first on the search path.
const char kTables[] =
    "CREATE TABLE objects(id bigserial PRIMARY KEY, name bytea NOT NULL UNIQUE);"
    "CREATE TABLE slots(object bytea NOT NULL, name bytea NOT NULL, value bytea NOT NULL,"
    " seq bigint NOT NULL CHECK (seq > 0), PRIMARY KEY(object, name));"
    "CREATE INDEX ON slots(object, seq, name) WHERE seq > 0;"
    "CREATE SEQUENCE changes";

// A connection with the given string, its wait bounded as the store bounds its own.
PGconn* Connect(const std::string& conninfo) {
  const char* const keywords[] = {"dbname", "connect_timeout", nullptr};
  const char* const values[] = {conninfo.c_str(), "10", nullptr};
  return PQconnectdbParams(keywords, values, 1);
}

bool Succeeded(const PGresult* answer) {
  const ExecStatusType status = PQresultStatus(answer);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

RawServer::RawServer(const std::string& conninfo,
                     std::initializer_list<const Statement*> statements)
    : connection_(Connect(conninfo)), key_(NewKey()) {
  if (PQstatus(connection_) != CONNECTION_OK) return;
  const std::string schema = SchemaOf(key_);
  // Reads by key whatever young statistics say, as the store's sessions do. The notices of the
  // set-up (a schema dropped with its tables) would only crowd the output.
  made_ = Command("SET enable_seqscan = off; SET client_min_messages = warning; CREATE SCHEMA " +
                  schema + "; SET search_path TO " + schema + "; " + kTables);
  ready_ = made_ && Analyze() && Prepare({&kRawPut, &kRawPutObject, &kRawBegin, &kRawCommit}) &&
           Prepare(statements);
}

RawServer::~RawServer() {
  if (made_) Command("DROP SCHEMA " + SchemaOf(key_) + " CASCADE");
  PQfinish(connection_);
}

bool RawServer::Prepare(std::initializer_list<const Statement*> statements) {
  for (const Statement* statement : statements) {
    Answer prepared(
        PQprepare(connection_, statement->name.c_str(), statement->sql.c_str(), 0, nullptr),
        PQclear);
    if (!Succeeded(prepared.get())) return false;
  }
  return true;
}

Answer RawServer::Run(const Statement& statement, std::initializer_list<std::string_view> params) {
  Bound bound(params.size());
  std::size_t i = 0;
  for (std::string_view param : params) bound.Set(i++, param);
  ++roundTrips_;
  Answer answer(PQexecPrepared(connection_, statement.name.c_str(), bound.count(),
                               bound.values.data(), bound.lengths.data(), bound.formats.data(), 1),
                PQclear);
  if (!Succeeded(answer.get())) answer.reset();
  return answer;
}

void RawServer::Add(const Statement& statement, std::initializer_list<std::string_view> params) {
  Queued queued{&statement, {}};
  for (std::string_view param : params) queued.params.emplace_back(param);
  queued_.push_back(std::move(queued));
}

void RawServer::AddSync() { queued_.push_back({nullptr, {}}); }

bool RawServer::Send(std::vector<Answer>* answers) {
  if (queued_.empty() || queued_.back().statement != nullptr) AddSync();
  bool sent = PQenterPipelineMode(connection_) == 1;
  const int syncs = sent ? SendQueued(sent) : 0;
  queued_.clear();
  ++roundTrips_;
  const bool answered = ReadAnswers(syncs, answers);
  return PQexitPipelineMode(connection_) == 1 && sent && answered;
}

int RawServer::SendQueued(bool& sent) {
  const auto wanted = std::count_if(queued_.begin(), queued_.end(), [](const Queued& queued) {
    return queued.statement == nullptr;
  });
  int syncs = 0;
  for (const Queued& queued : queued_) {
    if (queued.statement == nullptr) {
      if (PQpipelineSync(connection_) != 1) break;
      ++syncs;
      continue;
    }
    Bound bound(queued.params.size());
    for (std::size_t i = 0; i < queued.params.size(); ++i) bound.Set(i, queued.params[i]);
    if (PQsendQueryPrepared(connection_, queued.statement->name.c_str(), bound.count(),
                            bound.values.data(), bound.lengths.data(), bound.formats.data(),
                            1) != 1) {
      break;
    }
  }
  sent = syncs == wanted;
  // After a failed send, one more sync asks for the answers to what was sent, so that the wait
  // for them ends.
  if (!sent && PQpipelineSync(connection_) == 1) ++syncs;
  return syncs;
}

// Reads up to the last sync sent. A statement's answer is followed by a null; a second null in a
// row means nothing more will come.
bool RawServer::ReadAnswers(int syncs, std::vector<Answer>* answers) {
  bool done = true;
  bool lastWasNull = false;
  while (syncs > 0) {
    Answer answer(PQgetResult(connection_), PQclear);
    if (!answer) {
      if (lastWasNull) return false;
      lastWasNull = true;
      continue;
    }
    lastWasNull = false;
    if (PQresultStatus(answer.get()) == PGRES_PIPELINE_SYNC) {
      --syncs;
    } else if (!Succeeded(answer.get())) {
      done = false;
    } else if (answers != nullptr) {
      answers->push_back(std::move(answer));
    }
  }
  return done;
}

bool RawServer::Command(const std::string& sql) {
  Answer answer(PQexec(connection_, sql.c_str()), PQclear);
  return Succeeded(answer.get());
}

}  // namespace zybench
