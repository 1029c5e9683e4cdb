#include "contracts/store/server/engine.h"

#include <pthread.h>

#include <deque>
#include <map>
#include <utility>

#include "contracts/platform/zy_utility.h"
#include "contracts/store/server/connection.h"
#include "contracts/store/server/tie.h"
#include "contracts/store/zy_status.h"

namespace zystore {
namespace server {

namespace {

// Parked connections kept for later opens, at most.
constexpr std::size_t kMaxParked = 64;

class Server;

// The update lock: an advisory lock of the database's own connection.
class AdvisoryLock : public UpdateLock {
 public:
  AdvisoryLock(TieSource& source, std::string name) : source_(source), name_(std::move(name)) {}
  ~AdvisoryLock() override { Release(); }

  // A database that is not there yet has nothing to lock: its making is serialised by the
  // catalog, and the lock is taken once it is made.
  int Acquire() override {
    if (tie_) return ZY_LD_OK;
    int status = ZY_LD_OK;
    std::shared_ptr<Tie> tie = source_.TieOf(name_, &status);
    if (!tie) return status == ZY_LD_NOT_OPEN ? static_cast<int>(ZY_LD_OK) : status;
    Result got =
        tie->session->Run("zy_lock", "SELECT pg_try_advisory_lock($1::integer, $2::integer)",
                          {Param::Number(kLockClass), Param::Number(tie->entry.id)});
    if (got.status() != ZY_LD_OK) return got.status();
    if (!got.Number(0, 0)) return ZY_LD_LOCKED;
    tie->locked = true;
    tie_ = std::move(tie);
    return ZY_LD_OK;
  }
  // The connection takes the lock in each write's transaction (OpenedForCall).
  int AcquireForCall() override { return ZY_LD_OK; }
  void Release() override {
    if (!tie_) return;
    if (!tie_->lost && tie_->session->Alive()) {
      tie_->session->Run("zy_unlock", "SELECT pg_advisory_unlock($1::integer, $2::integer)",
                         {Param::Number(kLockClass), Param::Number(tie_->entry.id)});
    }
    tie_->locked = false;
    source_.Park(std::move(tie_));
  }
  void Abandon() override { tie_.reset(); }

 private:
  TieSource& source_;
  std::string name_;
  std::shared_ptr<Tie> tie_;  // while held
};

class Server : public Engine, public TieSource {
 public:
  Server(std::string conninfo, KeyOf keyOf)
      : conninfo_(std::move(conninfo)),
        host_(HostOf(conninfo_)),
        server_(ServerOf(conninfo_)),
        keyOf_(std::move(keyOf)) {}

  const char* Name() const override { return "PostgreSQL"; }
  const char* Version() const override { return version_.c_str(); }

  std::string Key(const char* db) override { return keyOf_(db); }
  bool NameFollowsWorkingFolder(const char* db) override { return db[0] != '/' && db[0] != '\\'; }
  bool Exists(const std::string& key) override {
    Entry entry;
    return Look(key, entry) == ZY_LD_OK;
  }
  bool Occupied(const std::string& key) override { return Exists(key); }
  std::string Incarnation(const std::string& key, int* status) override {
    Entry entry;
    *status = Look(key, entry);
    if (*status != ZY_LD_OK) return std::string();
    return std::to_string(entry.id) + ":" + std::to_string(entry.generation);
  }
  std::string Place(const std::string& key) override {
    return "the server " + host_ + ", database " + key;
  }
  bool IsOwnFile(const std::string&, const std::string&) override { return false; }

  std::unique_ptr<Connection> Open(const std::string& key, int* status) override {
    Entry entry;
    *status = Look(key, entry);
    if (*status != ZY_LD_OK) return nullptr;
    if (entry.format > kFormatVersion) {
      m_printf(
          "zybase: the database %s on the server %s is of format %d, and this library knows "
          "format %d only",
          key.c_str(), host_.c_str(), entry.format, kFormatVersion);
      *status = ZY_LD_ERROR;
      return nullptr;
    }
    return NewConnection(*this, key);
  }
  std::unique_ptr<Connection> Create(const std::string& key, int* status) override {
    Session* catalog = Catalog(status);
    if (catalog == nullptr) return nullptr;
    Entry made;
    *status = Make(*catalog, key, made);
    if (*status != ZY_LD_OK) return nullptr;
    known_[key] = made;
    return Open(key, status);
  }
  // In one transaction of the catalog's, so that the copy appears only when complete.
  int CreateFrom(const std::string& key, const std::vector<ObjectRecord>& records) override {
    int status = ZY_LD_OK;
    Session* catalog = Catalog(&status);
    if (catalog == nullptr) return status;
    known_.erase(key);
    return MakeFilled(*catalog, key, WritesOf(records));
  }
  int Remove(const std::string& key) override {
    int status = ZY_LD_OK;
    Session* catalog = Catalog(&status);
    if (catalog == nullptr) return status;
    ties_.erase(key);
    known_.erase(key);
    return server::Remove(*catalog, key);
  }
  std::unique_ptr<UpdateLock> NewLock(const std::string& key) override {
    return std::make_unique<AdvisoryLock>(*this, key);
  }
  int Repair(const std::string&, ZyStoreRepairReport*, std::vector<RepairLoss>*) override {
    return ZY_LD_OK;  // the server keeps its own integrity
  }

  std::shared_ptr<Tie> TieOf(const std::string& name, int* status, bool afresh) override {
    Entry entry;
    auto known = known_.find(name);
    if (!afresh && known != known_.end()) {
      entry = known->second;
    } else if ((*status = Look(name, entry)) != ZY_LD_OK) {
      return nullptr;
    }
    auto held = ties_.find(name);
    if (held != ties_.end()) {
      std::shared_ptr<Tie>& tie = held->second;
      // A tie of an earlier database of the name, or a lost one nobody holds, is made again.
      const bool current = tie->entry.id == entry.id && tie->session->Alive() && !tie->lost;
      if (current || tie.use_count() > 1) {
        *status = ZY_LD_OK;
        return tie;
      }
      ties_.erase(held);
    }
    std::shared_ptr<Tie> tie = Bind(name, entry, status);
    if (tie) ties_[name] = tie;
    return tie;
  }
  void Park(std::shared_ptr<Tie> tie) override {
    if (!tie) return;
    const std::string name = tie->name;
    tie.reset();
    for (auto at = parked_.begin(); at != parked_.end(); ++at) {
      if (*at == name) {
        parked_.erase(at);
        break;
      }
    }
    parked_.push_back(name);
    while (parked_.size() > kMaxParked) {
      auto oldest = ties_.find(parked_.front());
      if (oldest != ties_.end() && oldest->second.use_count() == 1) ties_.erase(oldest);
      parked_.pop_front();
    }
  }

  int CopyDatabase(const Entry& from, const std::string& to) override {
    int status = ZY_LD_OK;
    Session* catalog = Catalog(&status);
    return catalog != nullptr ? Copy(*catalog, from, to) : status;
  }

  // A forked child's copies: never used or closed, left behind.
  void Forget() {
    for (auto& tie : ties_) tie.second->session->Abandon();
    if (catalog_) catalog_->Abandon();
    static_cast<void>(catalog_.release());
    ties_.clear();
    known_.clear();
    parked_.clear();
  }

 private:
  // The catalog's entry of the database, as the server says it now.
  int Look(const std::string& name, Entry& entry) {
    int status = ZY_LD_OK;
    Session* catalog = Catalog(&status);
    if (catalog == nullptr) return status;
    status = Find(*catalog, name, entry);
    // A catalog connection that the server ended meanwhile is made again, once: the question
    // was never answered.
    if (status != ZY_LD_OK && !catalog->Alive()) {
      catalog = Catalog(&status);
      if (catalog == nullptr) return status;
      status = Find(*catalog, name, entry);
    }
    if (status == ZY_LD_OK) {
      known_[name] = entry;
    } else {
      known_.erase(name);
    }
    return status;
  }

  // The connection for catalog questions, made (and the catalog with it) when needed.
  Session* Catalog(int* status) {
    *status = ZY_LD_OK;
    if (catalog_ && catalog_->Alive()) return catalog_.get();
    catalog_ = Reach("the catalog");
    if (!catalog_) {
      *status = ZY_LD_ERROR;
      return nullptr;
    }
    std::string error;
    *status = PrepareCatalog(*catalog_, error);
    if (*status != ZY_LD_OK) {
      m_printf("zybase: the server %s: %s", server_.c_str(), error.c_str());
      catalog_.reset();
      return nullptr;
    }
    return catalog_.get();
  }

  // A new connection to the server; null, with a message naming the server and the database,
  // when it cannot be reached.
  std::unique_ptr<Session> Reach(const std::string& what) {
    ConnectFailure failure = ConnectFailure::kUnreachable;
    std::unique_ptr<Session> session = Session::Connect(conninfo_, &failure);
    if (!session) {
      m_printf("zybase: the server %s cannot be reached for %s%s", server_.c_str(), what.c_str(),
               failure == ConnectFailure::kCertificateRefused
                   ? ": the server's certificate was refused (not from a trusted CA, or not "
                     "for that host)"
                   : "");
      return nullptr;
    }
    if (version_.empty()) version_ = session->ServerVersion();
    return session;
  }

  // A new tie of the database: a connection bound to its schema, told whether its role may
  // write there.
  std::shared_ptr<Tie> Bind(const std::string& name, const Entry& entry, int* status) {
    auto tie = std::make_shared<Tie>();
    tie->name = name;
    tie->entry = entry;
    tie->session = Reach("the database " + name);
    if (!tie->session) {
      *status = ZY_LD_ERROR;
      return nullptr;
    }
    // Every statement of the engine reads by key, and a listing in the key's order: a plan that
    // scans a table, or gathers a bitmap of rows to sort them (which statistics of a young or
    // grown table may suggest), would make each call cost the whole table or a sort of it.
    *status = tie->session
                  ->Command("SET search_path TO " + SchemaOf(entry.id) +
                            ";SET enable_seqscan = off;SET enable_bitmapscan = off")
                  .status();
    if (*status != ZY_LD_OK) return nullptr;
    Result may = tie->session->Run(
        "zy_may_write", "SELECT has_table_privilege('slots', 'INSERT, UPDATE, DELETE')", {});
    *status = may.status();
    if (*status != ZY_LD_OK) return nullptr;
    tie->writable = may.Number(0, 0) != 0;
    return tie;
  }

  std::string conninfo_;
  std::string host_;
  std::string server_;  // for messages: the host and the server's database
  KeyOf keyOf_;
  std::string version_;
  std::unique_ptr<Session> catalog_;
  std::map<std::string, Entry> known_;                // the catalog's last word of each name
  std::map<std::string, std::shared_ptr<Tie>> ties_;  // by name on the server
  std::deque<std::string> parked_;                    // the longest unused first
};

std::map<std::string, Server*>& Servers() {
  static auto* servers = new std::map<std::string, Server*>;
  return *servers;
}

void ForgetInChild() {
  for (auto& server : Servers()) server.second->Forget();
}

}  // namespace

Engine& ServerEngine(const std::string& conninfo, KeyOf keyOf) {
  static bool watching = pthread_atfork(nullptr, nullptr, &ForgetInChild) == 0;
  static_cast<void>(watching);
  Server*& server = Servers()[conninfo];
  if (server == nullptr) server = new Server(conninfo, std::move(keyOf));
  return *server;
}

}  // namespace server
}  // namespace zystore
