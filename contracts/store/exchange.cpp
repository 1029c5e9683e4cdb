#include "contracts/store/exchange.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "contracts/store/inherit.h"
#include "contracts/store/json.h"
#include "contracts/store/zy_store.h"

namespace zystore {

namespace {

constexpr const char* kFormat = "zybase objects";

void AppendObject(std::string& out, const ObjectRecord& record) {
  out += "    {\n      \"name\": ";
  AppendJsonString(out, record.name);
  out += ",\n      \"parents\": [";
  for (const auto& slot : record.slots) {
    if (slot.first != "type") continue;
    std::vector<std::string> parents = ParentLines(slot.second);
    for (size_t i = 0; i < parents.size(); ++i) {
      if (i > 0) out += ", ";
      AppendJsonString(out, parents[i]);
    }
  }
  out += "],\n      \"slots\": [";
  for (size_t i = 0; i < record.slots.size(); ++i) {
    out += i > 0 ? ",\n        {\"name\": " : "\n        {\"name\": ";
    AppendJsonString(out, record.slots[i].first);
    out += ", \"value\": ";
    AppendJsonString(out, record.slots[i].second);
    out += '}';
  }
  out += record.slots.empty() ? "]\n    }" : "\n      ]\n    }";
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Writes a new file beside the old one, under a name of its own (so that no other file is
// overwritten), syncs it and renames it over the old one.
bool WriteWhole(const std::string& file, const std::string& text) {
  std::string temporary = file + ".XXXXXX";
  int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;
  mode_t mask = umask(0);
  umask(mask);
  bool written = fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (written && std::rename(temporary.c_str(), file.c_str()) == 0) return true;
  unlink(temporary.c_str());
  return false;
}

bool ReadWhole(const char* file, std::string& text) {
  std::FILE* in = std::fopen(file, "rb");
  if (in == nullptr) return false;
  // A device or a pipe may never end.
  struct stat info;
  if (fstat(fileno(in), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(in);
    return false;
  }
  char block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  bool read = std::ferror(in) == 0;
  std::fclose(in);
  return read;
}

bool IsText(const JsonValue* value) {
  return value != nullptr && value->kind == JsonValue::kString;
}

// One object of the document into record; false when it is not of the expected form.
bool ToRecord(const JsonValue& object, ObjectRecord& record) {
  const JsonValue* name = object.Member("name");
  const JsonValue* slots = object.Member("slots");
  const JsonValue* parents = object.Member("parents");
  if (!IsText(name) || name->text.empty()) return false;
  if (slots != nullptr && slots->kind != JsonValue::kArray) return false;
  if (parents != nullptr && parents->kind != JsonValue::kArray) return false;
  record.name = name->text;
  bool hasType = false;
  if (slots != nullptr) {
    for (const JsonValue& slot : slots->items) {
      const JsonValue* slotName = slot.Member("name");
      const JsonValue* value = slot.Member("value");
      if (!IsText(slotName) || slotName->text.empty() || !IsText(value)) return false;
      hasType = hasType || slotName->text == "type";
      record.slots.emplace_back(slotName->text, value->text);
    }
  }
  std::string lines;
  if (parents != nullptr) {
    for (const JsonValue& parent : parents->items) {
      if (!IsText(&parent)) return false;
      if (!lines.empty()) lines += '\n';
      lines += parent.text;
    }
  }
  if (!hasType && !lines.empty()) record.slots.emplace(record.slots.begin(), "type", lines);
  return true;
}

}  // namespace

int ExportObjects(Database& database, const char* file) {
  std::vector<ObjectRecord> records;
  int status = database.ReadAll(records);
  if (status != ZY_LD_OK) return status;
  std::string out = "{\n  \"format\": \"";
  out += kFormat;
  out += "\",\n  \"version\": 1,\n  \"objects\": [";
  for (size_t i = 0; i < records.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    AppendObject(out, records[i]);
  }
  out += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return WriteWhole(file, out) ? ZY_LD_OK : ZY_LD_ERROR;
}

int ImportObjects(Database& database, const char* file) {
  std::string text;
  JsonValue document;
  if (!ReadWhole(file, text) || !ParseJson(text, document)) return ZY_LD_ERROR;
  const JsonValue* objects = document.Member("objects");
  if (objects == nullptr || objects->kind != JsonValue::kArray) return ZY_LD_ERROR;
  std::vector<ObjectRecord> records(objects->items.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!ToRecord(objects->items[i], records[i])) return ZY_LD_ERROR;
  }
  return database.WriteObjects(records);
}

}  // namespace zystore
