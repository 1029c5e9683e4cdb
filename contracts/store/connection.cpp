/*
** The operations of a Connection that every engine does the same way, from its own primitives.
*/
#include <string>
#include <utility>
#include <vector>

#include "contracts/store/buffer.h"
#include "contracts/store/engine.h"

namespace zystore {

// Asked after a slot was not found: an existing object turns ZY_LD_OK into ZY_LD_NO_SLOT, while
// ZY_LD_NO_OBJECT or a failure passes through unchanged.
int Connection::MissingSlotStatus(const char* obj) {
  int status = ObjectExists(obj);
  return status == ZY_LD_OK ? ZY_LD_NO_SLOT : status;
}

int Connection::ReadSlotOrSeries(const char* obj, const char* slot, const char* /*prefix*/,
                                 const SeriesNames& series, TextSink& sink,
                                 std::vector<std::string>& texts) {
  texts.clear();
  int status = ReadSlot(obj, slot, sink);
  std::string name;
  // Only a missing slot leads on to the series. An empty series returns here too, before a
  // snapshot is taken that would need its EndRead.
  if (status != ZY_LD_NO_SLOT || !series(1, name)) return status;
  status = BeginRead();
  if (status != ZY_LD_OK) return status;
  std::string text;
  // name already holds the first name, so index is that of the name to fetch next. With values in
  // the first two slots of three, both are pushed and the third read ends the loop with
  // ZY_LD_NO_SLOT; a series that runs out ends it with ZY_LD_OK.
  for (int index = 2; status == ZY_LD_OK; ++index) {
    StringSink piece(text);
    status = ReadSlotOnly(obj, name.c_str(), piece);
    if (status != ZY_LD_OK) break;
    texts.push_back(text);
    if (!series(index, name)) break;
  }
  const int ended = EndRead();
  // Both normal ends of the loop pass; a real failure is returned ahead of whatever EndRead said.
  if (status != ZY_LD_NO_SLOT && status != ZY_LD_OK) return status;
  return ended != ZY_LD_OK ? ended : ZY_LD_NO_SLOT;
}

int Connection::ReadSlotSeriesOrInherited(const char* obj, const char* slot, const char* prefix,
                                          const SeriesNames& series, TextSink& sink,
                                          std::vector<std::string>& texts, bool* inherited) {
  *inherited = false;
  // Held around both searches: the snapshot that ReadSlotOrSeries takes nests in this one, so the
  // parents are seen at the same commit as the object's own slots.
  int status = BeginRead();
  if (status != ZY_LD_OK) return status;
  status = ReadSlotOrSeries(obj, slot, prefix, series, sink, texts);
  // ZY_LD_NO_SLOT is also the answer when the series gave texts, so only empty texts mean that obj
  // has no value of its own.
  if (status == ZY_LD_NO_SLOT && texts.empty()) {
    status = ReadInherited(obj, slot, sink);
    *inherited = status == ZY_LD_OK;
  }
  const int ended = EndRead();
  return status != ZY_LD_OK ? status : ended;
}

int Connection::ReadObject(const char* obj, ObjectRecord& record) {
  record.name = obj;
  record.slots.clear();
  int status = ListSlots(
      obj, [&](const char* name, const char* value) { record.slots.emplace_back(name, value); });
  // An empty listing fits both an object without slots and an absent one; ObjectExists tells them
  // apart.
  if (status == ZY_LD_OK && record.slots.empty()) status = ObjectExists(obj);
  return status;
}

int Connection::ReadAll(std::vector<ObjectRecord>& records) {
  records.clear();
  int status = BeginRead();
  if (status != ZY_LD_OK) return status;
  // The names are collected first, so that no object is read from inside the callback of a running
  // listing.
  std::vector<std::string> names;
  status = ListObjects([&](const char* name) { names.emplace_back(name); });
  records.reserve(names.size());
  for (const std::string& name : names) {
    if (status != ZY_LD_OK) break;
    records.emplace_back();
    status = ReadObject(name.c_str(), records.back());
  }
  int ended = EndRead();
  return status != ZY_LD_OK ? status : ended;
}

int Connection::DeleteSlot(const char* obj, const char* slot) {
  int changed = 0;
  int status = DeleteSlotIfPresent(obj, slot, &changed);
  // Nothing deleted is no failure to DeleteSlotIfPresent, so the reason is looked up here.
  if (status == ZY_LD_OK && !changed) status = MissingSlotStatus(obj);
  return status;
}

int Connection::WriteObject(const ObjectRecord& record) {
  return WriteObjects(std::vector<ObjectRecord>{record});
}

int Connection::RewriteSteps(const char* obj, const char* gone, const SeriesNames& series,
                             const std::vector<std::pair<std::string, std::string>>& texts) {
  int deleted = 0;
  int status = gone != nullptr ? DeleteSlotIfPresent(obj, gone, &deleted) : ZY_LD_OK;
  std::string name;
  // The first name that obj lacks ends the deletions: with slots 1, 2 and 4 of a series present, 1
  // and 2 go and 4 stays.
  for (int index = 1; series(index, name); ++index) {
    if (status != ZY_LD_OK) return status;
    status = DeleteSlotIfPresent(obj, name.c_str(), &deleted);
    if (!deleted) break;
  }
  for (const auto& text : texts) {
    if (status != ZY_LD_OK) break;
    status = SetSlot(obj, text.first.c_str(), text.second.c_str());
  }
  return status;
}

int Connection::RewriteAsOnePut(const char* obj, const char* gone, const SeriesNames& series,
                                const std::vector<std::pair<std::string, std::string>>& texts,
                                bool* done) {
  *done = false;
  // ZY_LD_OK with *done false means that nothing was written and the caller must take the steps
  // instead. The same answer comes back when the series' first slot is there and blocks the put.
  if (gone != nullptr || texts.size() != 1) return ZY_LD_OK;
  int put = 0;
  std::string first;
  const int status = SetSlotUnless(obj, texts[0].first.c_str(), texts[0].second.c_str(),
                                   series(1, first) ? first.c_str() : nullptr, &put);
  *done = status == ZY_LD_OK && put != 0;
  return status;
}

int Connection::RewriteSlots(const char* obj, const char* gone, const SeriesNames& series,
                             const std::vector<std::pair<std::string, std::string>>& texts) {
  bool done = false;
  int status = RewriteAsOnePut(obj, gone, series, texts, &done);
  if (status != ZY_LD_OK || done) return status;
  // Begin would fail with ZY_LD_IN_TRANSACTION here, so the steps join the caller's transaction,
  // and ending it is left to the caller.
  if (InTransaction()) return RewriteSteps(obj, gone, series, texts);
  status = Begin();
  if (status != ZY_LD_OK) return status;
  status = RewriteSteps(obj, gone, series, texts);
  if (status == ZY_LD_OK) status = Commit();
  // Reached after a failed step or a failed Commit. Rollback's own status is dropped, so the
  // caller learns the first failure.
  if (status != ZY_LD_OK) Rollback();
  return status;
}

}  // namespace zystore
