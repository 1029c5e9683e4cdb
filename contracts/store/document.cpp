/*
 * Turns object records into the JSON document and back. Writing looks through the texts to settle
 * the version, then appends header and objects in order to one string. Reading parses the whole
 * text, checks format and version, and only then converts the objects, because the version decides
 * how their texts are decoded. The first problem ends the reading with an error, and the caller's
 * records are left empty.
 */
#include "contracts/store/document.h"

#include <cmath>
#include <cstdio>

#include "contracts/store/inherit.h"
#include "contracts/text/text_check.h"

namespace zystore {

namespace {

// The longest value that the value objects read back (26 chunks of 6000 characters): a longer
// one could be stored but never read.
constexpr size_t kLongestValue = 156000;

void AppendObject(std::string& out, const ObjectRecord& record) {
  out += "    {\n      \"name\": ";
  AppendJsonString(out, record.name);
  out += ",\n      \"parents\": [";
  // The parents are derived from the "type" slot, one list entry for each line ParentLines gives;
  // that slot is still written among the slots below, which is where a reader takes it from.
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
  // Without slots the bracket closes at once, giving "[]"; otherwise it goes on a line of its own
  // below the last slot.
  out += record.slots.empty() ? "]\n    }" : "\n      ]\n    }";
}

// Reads one document against the text it came from, so that a refusal can say where it is.
class Reader {
 public:
  Reader(const std::string& text, JsonError& error) : text_(text), error_(error) {}

  bool Read(std::vector<ObjectRecord>& records) {
    JsonValue document;
    if (!ParseJson(text_, document, &error_)) return false;
    if (document.kind != JsonValue::kObject) return Refuse(document, "not a JSON object");
    // Must come before any object is converted, since it sets byteCodes_, on which Bytes depends.
    if (!CheckFormat(document)) return false;
    const JsonValue* objects = document.Member("objects");
    if (objects == nullptr) return Refuse(document, "no \"objects\" list");
    if (objects->kind != JsonValue::kArray) {
      return Refuse(*objects, "\"objects\" must be a list of objects");
    }
    // Each object gets a fresh record at its own index, so the order of the document is kept and
    // ToRecord can simply append slots.
    records.assign(objects->items.size(), ObjectRecord());
    for (size_t i = 0; i < records.size(); ++i) {
      if (!ToRecord(objects->items[i], records[i])) return false;
    }
    return true;
  }

 private:
  // Always false.
  bool Refuse(const JsonValue& where, const std::string& why) {
    // The parser leaves an offset in each value; it becomes a place in the text only here, when a
    // refusal needs it.
    error_.place = PlaceOf(text_, where.offset);
    error_.what = why;
    return false;
  }

  bool CheckFormat(const JsonValue& document) {
    const std::string expected = std::string("\"") + kDocumentFormat + "\"";
    const JsonValue* format = document.Member("format");
    if (format == nullptr) {
      return Refuse(document, "no \"format\": not a " + expected + " document");
    }
    if (format->kind != JsonValue::kString || format->text != kDocumentFormat) {
      return Refuse(*format, "\"format\" is not " + expected);
    }
    const JsonValue* version = document.Member("version");
    if (version == nullptr) return Refuse(document, "no \"version\"");
    // A number with a fraction, such as 1.5, is refused here, while 3 passes and is refused below
    // with the list of readable versions. The comparison is by value, so 1.0 counts as 1.
    if (version->kind != JsonValue::kNumber || version->number != std::floor(version->number)) {
      return Refuse(*version, "\"version\" must be a whole number");
    }
    if (version->number != kPlainTextVersion && version->number != kByteCodeVersion) {
      char given[32];
      // Fifteen significant digits show a whole number such as 3 without a decimal point, and the
      // longest result, with sign and exponent, fits in the 32 characters.
      std::snprintf(given, sizeof given, "%.15g", version->number);
      return Refuse(*version, std::string("version ") + given +
                                  " cannot be read; this library reads versions " +
                                  std::to_string(kPlainTextVersion) + " and " +
                                  std::to_string(kByteCodeVersion));
    }
    byteCodes_ = version->number == kByteCodeVersion;
    return true;
  }

  // A text of the document as the bytes it stands for.
  std::string Bytes(const JsonValue& text) const {
    return byteCodes_ ? DecodeJsonBytes(text.text) : text.text;
  }

  // Null is allowed, so the result of Member can be passed straight in and a missing member fails
  // like one of the wrong kind.
  static bool IsText(const JsonValue* value) {
    return value != nullptr && value->kind == JsonValue::kString;
  }

  bool ToRecord(const JsonValue& object, ObjectRecord& record) {
    if (object.kind != JsonValue::kObject) return Refuse(object, "an object must be a JSON object");
    const JsonValue* name = object.Member("name");
    const JsonValue* slots = object.Member("slots");
    const JsonValue* parents = object.Member("parents");
    if (!IsText(name) || name->text.empty()) {
      // The refusal points at the faulty name when there is one, else at the object that lacks it.
      return Refuse(name != nullptr ? *name : object, "an object needs a \"name\" text");
    }
    record.name = Bytes(*name);
    if (!zytext::IsOneLineName(record.name.c_str())) {
      return Refuse(*name, "a name must not hold a line feed");
    }
    // Both lists may be left out: an object with only a name is valid and gives a record without
    // slots.
    if (slots != nullptr && slots->kind != JsonValue::kArray) {
      return Refuse(*slots, "\"slots\" must be a list");
    }
    if (parents != nullptr && parents->kind != JsonValue::kArray) {
      return Refuse(*parents, "\"parents\" must be a list of texts");
    }
    bool hasType = false;
    if (slots != nullptr) {
      for (const JsonValue& slot : slots->items) {
        const JsonValue* slotName = slot.Member("name");
        const JsonValue* value = slot.Member("value");
        if (!IsText(slotName) || slotName->text.empty() || !IsText(value)) {
          return Refuse(slot, "a slot needs a \"name\" text and a \"value\" text");
        }
        std::string nameBytes = Bytes(*slotName);
        // The check is made on the decoded bytes, the form in which the name will be stored.
        if (!zytext::IsOneLineName(nameBytes.c_str())) {
          return Refuse(*slotName, "a name must not hold a line feed");
        }
        std::string valueBytes = Bytes(*value);
        // The length too is counted after decoding: 156000 bytes pass and 156001 are refused.
        if (valueBytes.size() > kLongestValue) {
          return Refuse(*value, "a value must not be longer than 156000 characters");
        }
        // Compared before the next line moves nameBytes away. An empty "type" slot counts as well,
        // and then "parents" is not used.
        hasType = hasType || nameBytes == "type";
        // A slot name given twice is kept twice here; the engine's WriteObjects settles it when
        // the records are written.
        record.slots.emplace_back(std::move(nameBytes), std::move(valueBytes));
      }
    }
    std::string lines;
    // The parents are checked even when a "type" slot makes them superfluous, so an entry that is
    // no text still refuses the document.
    if (parents != nullptr) {
      for (const JsonValue& parent : parents->items) {
        if (!IsText(&parent)) return Refuse(parent, "a parent must be a text");
        // The line feed goes between parents only: "Pump" and "Equipment" become two lines with
        // none after the last.
        if (!lines.empty()) lines += '\n';
        lines += Bytes(parent);
      }
    }
    // Placed in front so that "type" comes first in creation order. An empty parents list adds no
    // slot.
    if (!hasType && !lines.empty()) record.slots.emplace(record.slots.begin(), "type", lines);
    return true;
  }

  // Both are references: the text and the error must outlive the Reader.
  const std::string& text_;
  JsonError& error_;
  bool byteCodes_ = false;  // a version 2 document: its texts decoded to bytes
};

// Whether a text of the records has bytes that the document writes as code points.
bool AnyNeedsByteCodes(const std::vector<ObjectRecord>& records) {
  // One such text is enough, because the version holds for the whole document and its reader
  // decodes every text alike.
  for (const ObjectRecord& record : records) {
    if (NeedsByteCodes(record.name)) return true;
    for (const auto& slot : record.slots) {
      if (NeedsByteCodes(slot.first) || NeedsByteCodes(slot.second)) return true;
    }
  }
  return false;
}

}  // namespace

std::string WriteDocument(const std::vector<ObjectRecord>& records) {
  // Settled before the first text is written, since the header carries it. AppendJsonString is not
  // told the version; the number only tells a reader whether to decode.
  const int version = AnyNeedsByteCodes(records) ? kByteCodeVersion : kPlainTextVersion;
  std::string out = "{\n  \"format\": ";
  AppendJsonString(out, kDocumentFormat);
  out += ",\n  \"version\": " + std::to_string(version) + ",\n  \"objects\": [";
  for (size_t i = 0; i < records.size(); ++i) {
    out += i > 0 ? ",\n" : "\n";
    AppendObject(out, records[i]);
  }
  out += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

bool ReadDocument(const std::string& text, std::vector<ObjectRecord>& records, JsonError& error) {
  records.clear();
  if (Reader(text, error).Read(records)) return true;
  // A refusal at a later object leaves earlier ones already converted; they are dropped so that
  // the caller never imports part of a document.
  records.clear();
  return false;
}

}  // namespace zystore
