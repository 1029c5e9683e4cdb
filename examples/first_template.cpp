// A first template: the input form of a pump, built from raw entries and read back. The README
// shows this program; the tests build and run it.
//
//   zybase_first_template [FOLDER]   (default: ./zybase-example; the database is FOLDER/forms.obx)
//
// The library tells what it could not do as messages, by default on standard error. This
// program takes them over with zy_set_message_sink and prints them itself, after its result.
// Exit code 0 when the form reads back as it was built; otherwise each failed check is named.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zybase.h"

namespace {

int failures = 0;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "zybase_first_template: %s: no\n", what);
  ++failures;
}

// The message sink: each message of the library, as it was formatted, into the list.
void KeepMessage(const char* message, void* messages) {
  static_cast<std::vector<std::string>*>(messages)->push_back(message);
}

// One field of a form as a raw entry: sixteen lines, in this order.
std::string RawEntry(const char* units, const char* card, const char* position, const char* min,
                     const char* max, const char* fallback, const char* required) {
  const std::vector<std::string> lines = {
      "10",      // length
      units,     // units
      "2",       // unit id
      "1",       // slot type
      card,      // card number
      position,  // position on the card
      "8",       // data length
      min,       // least value
      max,       // greatest value
      fallback,  // default
      required,  // 1: the field must be filled in
      "1",       // row number
      "1200",    // old number
      "1300",    // new number (past 250000: renamed through the cross reference)
      "0",       // pick list: none
      "0",       // notes: none
  };
  std::string entry;
  for (const std::string& line : lines) entry += (entry.empty() ? "" : "\n") + line;
  return entry;
}

std::string Attribute(CzyTemplateObject& form, const char* field, const char* attribute) {
  CzyString value;
  return form.GetSlotAttribute(field, attribute, value) ? value.Str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "zybase-example";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string db = folder + "/forms";

  std::vector<std::string> messages;
  zy_set_message_sink(KeepMessage, &messages);  // null would give standard error back
  if (!zyBaseInitialize("zybase first template")) return 1;
  int user = 0;
  zyBaseLogin(nullptr, &user);
  CzyODB::Delete(db.c_str());  // each run starts from a fresh database
  {
    // The form's title and fields as two parallel lists: names, and the raw entry of each.
    CStrList names;
    CStrList entries;
    names.Append("Title");
    entries.Append("Centrifugal pump");
    names.Append("Flow");
    entries.Append(RawEntry("GPM", "1", "10", "0", "500", "150", "1").c_str());
    names.Append("Head");
    entries.Append(RawEntry("FT", "1", "20", "", "300", "", "0").c_str());

    // The template object "Pump Form" of type 8000 (a cost item's form), created in the
    // database, which is made when missing; the build writes every field in one transaction.
    CzyTemplateObject form(user, db.c_str(), "Pump Form", 8000, 1, 1, 0);
    Check(form.IsValid(), "the template is made");
    Check(form.CreateInfoFromRaw(names, entries) == 1, "the fields are built");

    // Each field reads back as a dictionary of attributes.
    Check(Attribute(form, "Title", "Title") == "Centrifugal pump", "the title reads back");
    Check(Attribute(form, "Flow", "Units") == "GPM", "Flow is in GPM");
    Check(Attribute(form, "Flow", "Default") == "150", "Flow defaults to 150");
    Check(Attribute(form, "Head", "Max") == "300", "Head goes up to 300");
  }
  zyBaseTerminate();
  zy_set_message_sink(nullptr, nullptr);

  if (failures == 0) std::printf("%s.obx: template Pump Form, fields Flow and Head\n", db.c_str());
  // Without a cross-reference database (NewCrossRef) the fields keep their names, and the
  // builder says so once for each.
  for (const std::string& message : messages)
    std::printf("the library said: %s\n", message.c_str());
  return failures == 0 ? 0 : 1;
}
