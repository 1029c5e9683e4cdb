/*
** The server connection of one database, shared by its update lock and its store connection:
** the libpq session bound to the database's schema, what the catalog said of the database, the
** mode of the open, and whether the session still holds the update lock it took.
*/
#ifndef ZYBASE_CONTRACTS_STORE_SERVER_TIE_H
#define ZYBASE_CONTRACTS_STORE_SERVER_TIE_H

#include <memory>
#include <string>

#include "contracts/store/server/catalog.h"
#include "contracts/store/server/session.h"

namespace zystore {
namespace server {

struct Tie {
  std::string name;  // the database's name on the server
  std::string host;  // for messages
  std::unique_ptr<Session> session;
  Entry entry;
  bool writable = false;  // the role may write the database's tables
  int readOnly = -1;      // the mode the session runs in; -1 before the first open
  bool locked = false;    // the session holds the update lock
  bool lost = false;      // the session was lost while it held the lock
};

// Where ties come from: the engine, which makes, parks and hands out each database's tie.
class TieSource {
 public:
  // The database's tie, made (connected and bound to its schema) when there is none or the one
  // there was lost; null with *status set when the server cannot be reached or the database is
  // not there. Afresh, the catalog is asked which database the name reaches now.
  virtual std::shared_ptr<Tie> TieOf(const std::string& name, int* status, bool afresh = false) = 0;
  // The tie is not needed until the database is opened again.
  virtual void Park(std::shared_ptr<Tie> tie) = 0;
  // Copies the database of the entry as a new database named to, on the catalog's own
  // connection (the tie's may run read-only).
  virtual int CopyDatabase(const Entry& from, const std::string& to) = 0;

 protected:
  ~TieSource() = default;
};

}  // namespace server
}  // namespace zystore

#endif
