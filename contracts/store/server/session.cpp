#include "contracts/store/server/session.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

// The engine's own connection settings, used where the mapping's string does not set them:
// every call bounded in time, and a lost peer noticed within about half a minute.
const char* const kDefaults[][2] = {
    {"connect_timeout", "10"},      {"keepalives", "1"},       {"keepalives_idle", "10"},
    {"keepalives_interval", "5"},   {"keepalives_count", "3"}, {"tcp_user_timeout", "30000"},
    {"application_name", "zybase"},
};

// Told of every wait for the server's answer (what was asked: a statement's name, "batch",
// "connect" or a command); defined only by test programs that count round trips. The library
// refers to it weakly and exports nothing.
extern "C" __attribute__((weak, visibility("default"))) void zybase_note_round_trip(
    const char* what);

void NoteRoundTrip(const char* what) {
  if (zybase_note_round_trip != nullptr) zybase_note_round_trip(what);
}

// Whether libpq failed the connection because the server's certificate did not verify: not
// signed by a CA the client trusts, or not for the host the client asked for. libpq says so only
// in its text, which is read here to tell the two apart and never repeated, since it may echo
// the connection string.
bool CertificateRefused(const PGconn* connection) {
  const char* message = PQerrorMessage(connection);
  return message != nullptr && (std::strstr(message, "certificate verify failed") != nullptr ||
                                std::strstr(message, "does not match host name") != nullptr);
}

}  // namespace

std::string ByteaArray(const std::vector<std::string>& texts) {
  const std::uint32_t kByteaType = 17;
  std::string bytes;
  const auto put = [&bytes](std::uint32_t number) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes.push_back(static_cast<char>((number >> shift) & 0xFF));
    }
  };
  // One dimension counted from 1 (none for no text), no nulls, then each element's length and
  // bytes.
  put(texts.empty() ? 0 : 1);
  put(0);
  put(kByteaType);
  if (!texts.empty()) {
    put(static_cast<std::uint32_t>(texts.size()));
    put(1);
  }
  for (const std::string& text : texts) {
    put(static_cast<std::uint32_t>(text.size()));
    bytes += text;
  }
  return bytes;
}

long Result::Changed() const {
  const char* tuples = result_ ? PQcmdTuples(result_.get()) : "";
  return tuples[0] != '\0' ? std::strtol(tuples, nullptr, 10) : 0;
}

std::string Result::Bytes(int row, int column) const {
  return std::string(Data(row, column), static_cast<std::size_t>(Length(row, column)));
}

std::int64_t Result::Number(int row, int column) const {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(Data(row, column));
  const int length = Length(row, column);
  std::uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = (value << 8) | bytes[i];
  // A four-byte integer carries its own sign bit.
  if (length == 4 && (value & 0x80000000u)) value |= 0xFFFFFFFF00000000u;
  return static_cast<std::int64_t>(value);
}

std::string Result::State() const {
  const char* state = result_ ? PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE) : nullptr;
  return state != nullptr ? state : "";
}

std::string Result::Message() const {
  const char* message =
      result_ ? PQresultErrorField(result_.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  return message != nullptr ? message : "";
}

int StatusOfState(const std::string& state) {
  if (state == "25006" || state == "42501") return ZY_LD_READ_ONLY;  // read-only, no privilege
  if (state == "55P03" || state == "40001" || state == "40P01") return ZY_LD_LOCKED;
  return ZY_LD_ERROR;
}

std::unique_ptr<Session> Session::Connect(const std::string& conninfo, ConnectFailure* failure) {
  *failure = ConnectFailure::kUnreachable;
  char* parseError = nullptr;
  PQconninfoOption* given = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parseError != nullptr) PQfreemem(parseError);
  if (given == nullptr) return nullptr;
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (PQconninfoOption* option = given; option->keyword != nullptr; ++option) {
    if (option->val == nullptr) continue;
    keywords.push_back(option->keyword);
    values.push_back(option->val);
  }
  for (const auto& setting : kDefaults) {
    bool set = false;
    for (const char* keyword : keywords) set = set || std::strcmp(keyword, setting[0]) == 0;
    if (set) continue;
    keywords.push_back(setting[0]);
    values.push_back(setting[1]);
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  NoteRoundTrip("connect");
  PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
  PQconninfoFree(given);
  if (connection == nullptr) return nullptr;
  if (PQstatus(connection) != CONNECTION_OK) {
    if (CertificateRefused(connection)) *failure = ConnectFailure::kCertificateRefused;
    PQfinish(connection);
    return nullptr;
  }
  return std::unique_ptr<Session>(new Session(connection));
}

Session::~Session() {
  if (connection_ != nullptr) PQfinish(connection_);
}

std::string Session::ServerVersion() const {
  const char* version =
      connection_ != nullptr ? PQparameterStatus(connection_, "server_version") : nullptr;
  return version != nullptr ? version : "";
}

bool Session::Alive() const {
  return connection_ != nullptr && PQstatus(connection_) == CONNECTION_OK;
}

Result Session::Finish(PGresult* result) {
  if (result == nullptr) return Result(nullptr, ZY_LD_ERROR);
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(result, ZY_LD_OK);
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  return Result(result, StatusOfState(state != nullptr ? state : ""));
}

Result Session::Run(const char* name, const char* sql, std::initializer_list<Param> params) {
  if (!Alive()) return Result(nullptr, ZY_LD_ERROR);
  if (prepared_.count(name) == 0) return Pipeline({{name, sql, params}}, 0);
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& param : params) {
    values.push_back(param.binary ? param.data : param.number.c_str());
    lengths.push_back(param.binary ? static_cast<int>(param.length) : 0);
    formats.push_back(param.binary ? 1 : 0);
  }
  NoteRoundTrip(name);
  return Finish(PQexecPrepared(connection_, name, static_cast<int>(params.size()), values.data(),
                               lengths.data(), formats.data(), 1));
}

bool Session::Send(const Step& step, std::size_t index, std::vector<Sent>& sent) {
  if (step.name == nullptr) {  // a command: nothing to prepare, no parameter
    if (PQsendQueryParams(connection_, step.sql, 0, nullptr, nullptr, nullptr, nullptr, 1) != 1) {
      return false;
    }
    sent.push_back({std::string(), index, false});
    return true;
  }
  const bool preparing = prepared_.count(step.name) == 0 &&
                         std::none_of(sent.begin(), sent.end(), [&](const Sent& earlier) {
                           return earlier.preparing && earlier.name == step.name;
                         });
  if (preparing) {
    if (PQsendPrepare(connection_, step.name, step.sql, 0, nullptr) != 1) return false;
    sent.push_back({step.name, index, true});
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& param : step.params) {
    values.push_back(param.binary ? param.data : param.number.c_str());
    lengths.push_back(param.binary ? static_cast<int>(param.length) : 0);
    formats.push_back(param.binary ? 1 : 0);
  }
  if (PQsendQueryPrepared(connection_, step.name, static_cast<int>(values.size()), values.data(),
                          lengths.data(), formats.data(), 1) != 1) {
    return false;
  }
  sent.push_back({step.name, index, false});
  return true;
}

Result Session::Pipeline(const std::vector<Step>& steps, std::size_t kept) {
  if (!Alive() || PQenterPipelineMode(connection_) != 1) return Result(nullptr, ZY_LD_ERROR);
  std::vector<Sent> sent;
  bool queued = true;
  for (std::size_t i = 0; i < steps.size() && queued; ++i) queued = Send(steps[i], i, sent);
  NoteRoundTrip(steps.size() == 1 && steps[0].name != nullptr ? steps[0].name : "batch");
  if (PQpipelineSync(connection_) != 1) queued = false;
  // Every answer is read, up to the end of the sync, also after a failure: one for each thing
  // sent, in order, each ended by a null result.
  std::vector<Result> answers;
  bool answered = false;
  for (;;) {
    PGresult* result = PQgetResult(connection_);
    if (result == nullptr) {
      if (!Alive()) return Result(nullptr, ZY_LD_ERROR);
      answered = false;
      continue;
    }
    if (PQresultStatus(result) == PGRES_PIPELINE_SYNC) {
      PQclear(result);
      break;
    }
    if (answered) {
      PQclear(result);  // a statement's second result: none of the engine's has one
      continue;
    }
    answers.push_back(Finish(result));
    answered = true;
  }
  if (PQexitPipelineMode(connection_) != 1 || answers.size() != sent.size()) queued = false;
  Result keptAnswer(nullptr, ZY_LD_ERROR);
  for (std::size_t i = 0; i < answers.size() && i < sent.size(); ++i) {
    if (answers[i].status() != ZY_LD_OK) return answers[i];
    if (sent[i].preparing) prepared_.insert(sent[i].name);
    if (!sent[i].preparing && sent[i].index == kept) keptAnswer = answers[i];
  }
  return queued ? keptAnswer : Result(nullptr, ZY_LD_ERROR);
}

Step StepOf(const Batched& statement) {
  Step step{statement.name, statement.sql, {}};
  for (const std::string& value : statement.values) step.params.push_back(Param::Bytes(value));
  return step;
}

int Session::RunBatch(const std::vector<Batched>& statements, Result* last) {
  const std::size_t kChunk = 500;
  for (std::size_t first = 0; first < statements.size(); first += kChunk) {
    const std::size_t end = std::min(statements.size(), first + kChunk);
    std::vector<Step> steps;
    steps.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) steps.push_back(StepOf(statements[i]));
    Result answer = Pipeline(steps, steps.size() - 1);
    if (answer.status() != ZY_LD_OK) return answer.status();
    if (last != nullptr && end == statements.size()) *last = answer;
  }
  return ZY_LD_OK;
}

Result Session::Command(const std::string& sql) {
  if (!Alive()) return Result(nullptr, ZY_LD_ERROR);
  NoteRoundTrip(sql.c_str());
  return Finish(PQexec(connection_, sql.c_str()));
}

namespace {

// The connection string's host and database fields; empty where it gives none.
struct ServerFields {
  std::string host;
  std::string database;
};

ServerFields FieldsOf(const std::string& conninfo) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parseError != nullptr) PQfreemem(parseError);
  ServerFields fields;
  for (PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr;
       ++option) {
    if (option->val == nullptr || option->val[0] == '\0') continue;
    if (std::strcmp(option->keyword, "host") == 0 ||
        (fields.host.empty() && std::strcmp(option->keyword, "hostaddr") == 0)) {
      fields.host = option->val;
    } else if (std::strcmp(option->keyword, "dbname") == 0) {
      fields.database = option->val;
    }
  }
  if (options != nullptr) PQconninfoFree(options);
  return fields;
}

// A database name that libpq elsewhere takes for a connection string, which may hold a secret.
bool ReadsAsConninfo(const std::string& database) {
  return database.find('=') != std::string::npos || database.find("://") != std::string::npos;
}

}  // namespace

std::string HostOf(const std::string& conninfo) {
  const std::string host = FieldsOf(conninfo).host;
  return host.empty() ? "the local socket" : host;
}

std::string ServerOf(const std::string& conninfo) {
  const ServerFields fields = FieldsOf(conninfo);
  const std::string host = fields.host.empty() ? "the local socket" : fields.host;
  if (fields.database.empty() || ReadsAsConninfo(fields.database)) return host;
  return host + " (its database " + fields.database + ")";
}

}  // namespace server
}  // namespace zystore
