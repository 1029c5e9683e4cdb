#include "contracts/store/server/session.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "contracts/platform/zy_utility.h"
#include "contracts/store/call_deadline.h"
#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

// libpq waits for each host of the line in turn, at least 2 s; at most this long here, so that a
// host that does not answer leaves time for the next one.
constexpr int kShortestConnectSeconds = 2;
constexpr int kLongestConnectSeconds = 10;

using Setting = std::pair<std::string, std::string>;

// The hosts that the settings name (a list parted by commas), each of which a connect may try.
int HostsOf(const std::vector<Setting>& settings) {
  int hosts = 1;
  for (const Setting& setting : settings) {
    if (setting.first != "host" && setting.first != "hostaddr") continue;
    hosts = std::max(
        hosts, 1 + static_cast<int>(std::count(setting.second.begin(), setting.second.end(), ',')));
  }
  return hosts;
}

// The engine's own connection settings, used where the mapping's string does not set them:
// every wait within the call's bound (the time left shared by the hosts to try), and a lost peer
// noticed within about half a minute.
std::vector<Setting> EngineSettings(int millisecondsLeft, int hosts) {
  const int bound = ServerTimeoutSeconds();
  const int connectSeconds = std::max(
      kShortestConnectSeconds, std::min(kLongestConnectSeconds, millisecondsLeft / hosts / 1000));
  return {
      {"connect_timeout", std::to_string(connectSeconds)},
      {"keepalives", "1"},
      {"keepalives_idle", "10"},
      {"keepalives_interval", "5"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", std::to_string(std::min(30, bound) * 1000)},
      {"application_name", "zybase"},
  };
}

// The server cancels a statement a tenth of the bound before the library would give it up, so
// that it answers (and the session lives on) where it can.
std::string StatementTimeout() {
  return "-c statement_timeout=" + std::to_string(ServerTimeoutSeconds() * 900);
}

// The options of the mapping's string, with the statement timeout added unless they set one.
void AddStatementTimeout(std::vector<Setting>& settings) {
  for (Setting& setting : settings) {
    if (setting.first != "options") continue;
    if (setting.second.find("statement_timeout") == std::string::npos) {
      setting.second += " " + StatementTimeout();
    }
    return;
  }
  settings.emplace_back("options", StatementTimeout());
}

int MillisecondsLeft() {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Deadline() - DeadlineClock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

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
  const int left = MillisecondsLeft();
  if (left == 0) return nullptr;
  char* parseError = nullptr;
  PQconninfoOption* given = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parseError != nullptr) PQfreemem(parseError);
  if (given == nullptr) return nullptr;
  std::vector<Setting> settings;
  for (PQconninfoOption* option = given; option->keyword != nullptr; ++option) {
    if (option->val != nullptr) settings.emplace_back(option->keyword, option->val);
  }
  PQconninfoFree(given);
  for (Setting& engine : EngineSettings(left, HostsOf(settings))) {
    const bool set = std::any_of(settings.begin(), settings.end(), [&](const Setting& setting) {
      return setting.first == engine.first;
    });
    if (!set) settings.push_back(std::move(engine));
  }
  AddStatementTimeout(settings);
  std::vector<const char*> keywords;
  std::vector<const char*> values;
  for (const Setting& setting : settings) {
    keywords.push_back(setting.first.c_str());
    values.push_back(setting.second.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  NoteRoundTrip("connect");
  PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
  if (connection == nullptr) return nullptr;
  // Without blocking, so that every wait is the engine's own, bounded one.
  if (PQstatus(connection) != CONNECTION_OK || PQsetnonblocking(connection, 1) != 0) {
    if (CertificateRefused(connection)) *failure = ConnectFailure::kCertificateRefused;
    PQfinish(connection);
    return nullptr;
  }
  return std::unique_ptr<Session>(new Session(connection));
}

Session::Session(PGconn* connection)
    : connection_(connection),
      // libpq's own receiver, which takes no argument, goes on showing every notice.
      shown_(PQsetNoticeReceiver(connection_, &Session::OnNotice, this)) {}

Session::~Session() {
  if (connection_ != nullptr) PQfinish(connection_);
}

void Session::OnNotice(void* session, const PGresult* notice) {
  Session& self = *static_cast<Session*>(session);
  if (self.shown_ != nullptr) self.shown_(nullptr, notice);
  const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
  if (severity == nullptr || std::strcmp(severity, "WARNING") != 0) return;
  const char* state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
  // A rollback that finds no transaction left to end has done what it was sent for.
  if (self.rollingBack_ && state != nullptr && std::strcmp(state, "25P01") == 0) return;
  // Told once libpq has returned: a message handler may call the store.
  if (self.warned_) return;
  self.warned_ = true;
  const char* message = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
  self.warning_ = message != nullptr ? message : "";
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

bool Session::AwaitSocket(bool writing) const {
  const int left = MillisecondsLeft();
  if (left == 0) return false;
  pollfd watched{PQsocket(connection_), static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
  const int ready = poll(&watched, 1, left);
  return ready > 0 || (ready < 0 && errno == EINTR);  // a signal: the caller looks again
}

bool Session::AwaitAnswer() {
  for (;;) {
    const int unsent = PQflush(connection_);
    if (unsent == 0 && PQisBusy(connection_) == 0) return true;
    if (unsent < 0 || !AwaitSocket(unsent == 1) || PQconsumeInput(connection_) != 1) {
      GiveUp();
      return false;
    }
  }
}

PGresult* Session::Next() { return AwaitAnswer() ? PQgetResult(connection_) : nullptr; }

Result Session::Collect() {
  PGresult* kept = nullptr;
  for (PGresult* result = Next(); result != nullptr; result = Next()) {
    const bool keptFailed = kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR;
    PQclear(keptFailed ? result : kept);
    if (!keptFailed) kept = result;
  }
  if (!Alive() || Warned()) {
    PQclear(kept);
    return Result(nullptr, ZY_LD_ERROR);
  }
  return Finish(kept);
}

void Session::GiveUp() {
  if (connection_ != nullptr) PQfinish(connection_);
  connection_ = nullptr;
}

void Session::Sending(bool rollingBack) {
  warned_ = false;
  rollingBack_ = rollingBack;
}

bool Session::Warned() {
  if (!warned_) return false;
  warned_ = false;
  GiveUp();
  m_printf("zybase: the server warned, and the statement counts as failed: %s", warning_.c_str());
  return true;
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
  Sending(false);
  if (PQsendQueryPrepared(connection_, name, static_cast<int>(params.size()), values.data(),
                          lengths.data(), formats.data(), 1) != 1) {
    return Result(nullptr, ZY_LD_ERROR);
  }
  return Collect();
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
  Sending(false);
  for (std::size_t i = 0; i < steps.size() && queued; ++i) queued = Send(steps[i], i, sent);
  NoteRoundTrip(steps.size() == 1 && steps[0].name != nullptr ? steps[0].name : "batch");
  if (PQpipelineSync(connection_) != 1) queued = false;
  // Every answer is read, up to the end of the sync, also after a failure: one for each thing
  // sent, in order, each ended by a null result.
  std::vector<Result> answers;
  bool answered = false;
  for (;;) {
    PGresult* result = Next();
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
  if (Warned()) return Result(nullptr, ZY_LD_ERROR);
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
  Sending(sql.compare(0, 8, "ROLLBACK") == 0);
  if (PQsendQuery(connection_, sql.c_str()) != 1) return Result(nullptr, ZY_LD_ERROR);
  return Collect();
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
