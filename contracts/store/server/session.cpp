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

std::unique_ptr<Session> Session::Connect(const std::string& conninfo) {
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

int Session::Prepare(const char* name, const char* sql) {
  if (prepared_.count(name) != 0) return ZY_LD_OK;
  NoteRoundTrip(name);
  const int status = Finish(PQprepare(connection_, name, sql, 0, nullptr)).status();
  if (status == ZY_LD_OK) prepared_.insert(name);
  return status;
}

Result Session::Run(const char* name, const char* sql, std::initializer_list<Param> params) {
  if (!Alive()) return Result(nullptr, ZY_LD_ERROR);
  const int count = static_cast<int>(params.size());
  const int prepared = Prepare(name, sql);
  if (prepared != ZY_LD_OK) return Result(nullptr, prepared);
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& param : params) {
    values.push_back(param.binary ? param.data : param.number.c_str());
    lengths.push_back(param.binary ? static_cast<int>(param.length) : 0);
    formats.push_back(param.binary ? 1 : 0);
  }
  NoteRoundTrip(name);
  return Finish(
      PQexecPrepared(connection_, name, count, values.data(), lengths.data(), formats.data(), 1));
}

int Session::RunBatch(const std::vector<Batched>& statements, Result* last) {
  const std::size_t kChunk = 500;
  if (!Alive()) return ZY_LD_ERROR;
  for (const Batched& statement : statements) {
    if (statement.name == nullptr) continue;
    const int prepared = Prepare(statement.name, statement.sql);
    if (prepared != ZY_LD_OK) return prepared;
  }
  for (std::size_t first = 0; first < statements.size(); first += kChunk) {
    const int status =
        RunChunk(statements, first, std::min(statements.size(), first + kChunk), last);
    if (status != ZY_LD_OK) return status;
  }
  return ZY_LD_OK;
}

int Session::RunChunk(const std::vector<Batched>& statements, std::size_t first, std::size_t end,
                      Result* last) {
  if (PQenterPipelineMode(connection_) != 1) return ZY_LD_ERROR;
  int status = ZY_LD_OK;
  std::size_t sent = first;
  for (; sent < end; ++sent) {
    const Batched& statement = statements[sent];
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const std::string& value : statement.values) {
      values.push_back(value.data());
      lengths.push_back(static_cast<int>(value.size()));
      formats.push_back(1);
    }
    const int queued =
        statement.name == nullptr
            ? PQsendQueryParams(connection_, statement.sql, 0, nullptr, nullptr, nullptr, nullptr,
                                1)
            : PQsendQueryPrepared(connection_, statement.name, static_cast<int>(values.size()),
                                  values.data(), lengths.data(), formats.data(), 1);
    if (queued != 1) {
      status = ZY_LD_ERROR;
      break;
    }
  }
  NoteRoundTrip("batch");
  if (PQpipelineSync(connection_) != 1) status = ZY_LD_ERROR;
  // Every answer is read, up to the end of the sync, also after a failure.
  for (;;) {
    PGresult* result = PQgetResult(connection_);
    if (result == nullptr) {
      if (!Alive()) return ZY_LD_ERROR;
      continue;  // the end of one statement's answer
    }
    const ExecStatusType kind = PQresultStatus(result);
    if (kind == PGRES_PIPELINE_SYNC) {
      PQclear(result);
      break;
    }
    if (status == ZY_LD_OK && kind != PGRES_COMMAND_OK && kind != PGRES_TUPLES_OK) {
      status = Finish(result).status();
      if (status == ZY_LD_OK) status = ZY_LD_ERROR;  // a statement skipped after a failure
    } else if (last != nullptr && status == ZY_LD_OK) {
      *last = Result(result, ZY_LD_OK);  // the answers come in order: the last one stays
    } else {
      PQclear(result);
    }
  }
  if (PQexitPipelineMode(connection_) != 1) status = ZY_LD_ERROR;
  return status;
}

Result Session::Command(const std::string& sql) {
  if (!Alive()) return Result(nullptr, ZY_LD_ERROR);
  NoteRoundTrip(sql.c_str());
  return Finish(PQexec(connection_, sql.c_str()));
}

std::string HostOf(const std::string& conninfo) {
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &parseError);
  if (parseError != nullptr) PQfreemem(parseError);
  std::string host;
  for (PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr;
       ++option) {
    if (option->val == nullptr || option->val[0] == '\0') continue;
    if (std::strcmp(option->keyword, "host") == 0 ||
        (host.empty() && std::strcmp(option->keyword, "hostaddr") == 0)) {
      host = option->val;
    }
  }
  if (options != nullptr) PQconninfoFree(options);
  return host.empty() ? "the local socket" : host;
}

}  // namespace server
}  // namespace zystore
