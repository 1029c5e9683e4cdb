// The JSON import, on any document: the parser answers or refuses without overrunning or
// recursing without bound, every string it reads (and every byte string) is written back by
// the string writer to a UTF-8 literal that parses and decodes to the same bytes, and the
// store's import either takes the whole document or changes nothing. A document taken and exported,
// imported into a fresh database and exported again, gives the same export.
#include <vector>

#include "contracts/store/json.h"
#include "contracts/store/zy_store.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_folder.h"

namespace {

void CheckWritten(const std::string& text) {
  std::string literal;
  zystore::AppendJsonString(literal, text);
  ZYFUZZ_CHECK(!zystore::NeedsByteCodes(literal));  // well-formed UTF-8
  zystore::JsonValue back;
  ZYFUZZ_CHECK(zystore::ParseJson(literal, back));
  ZYFUZZ_CHECK(back.kind == zystore::JsonValue::kString &&
               zystore::DecodeJsonBytes(back.text) == text);
}

void CheckStrings(const zystore::JsonValue& value) {
  if (value.kind == zystore::JsonValue::kString) CheckWritten(value.text);
  for (const auto& item : value.items) CheckStrings(item);
  for (const auto& member : value.members) {
    CheckStrings(member.second);
    zystore::JsonValue name;
    name.kind = zystore::JsonValue::kString;
    name.text = member.first;
    CheckStrings(name);
  }
}

std::string ObjectNames(const std::string& db) {
  std::vector<char> buffer(ZY_LD_NAME_LIST_SIZE);
  ZYFUZZ_CHECK(_zy_ld_5(db.c_str(), buffer.data(), ZY_LD_NAME_LIST_SIZE) ||
               _zy_ld_55() == ZY_LD_TOO_SMALL);
  return buffer.data();
}

std::string Export(const std::string& db, const std::string& file) {
  ZYFUZZ_CHECK(_zy_ld_51(db.c_str(), file.c_str(), ""));
  FILE* in = std::fopen(file.c_str(), "rb");
  ZYFUZZ_CHECK(in != nullptr);
  std::string text;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, got);
  std::fclose(in);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  _zy_ld_3();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);
  CheckWritten(zyfuzz::Text(data, size));
  zystore::JsonValue parsed;
  if (zystore::ParseJson(document, parsed)) CheckStrings(parsed);

  const std::string& folder = zyfuzz::ScratchFolder();
  const std::string db = folder + "/import";
  const std::string again = folder + "/again";
  const std::string doc = folder + "/document.json";
  zyfuzz::WriteWholeFile(doc, data, size);
  ZYFUZZ_CHECK(_zy_ld_22(db.c_str()));
  ZYFUZZ_CHECK(_zy_ld_13(db.c_str(), "Before", "Price", "12"));
  const std::string before = ObjectNames(db);
  if (_zy_ld_50(db.c_str(), doc.c_str())) {
    const std::string first = Export(db, folder + "/first.json");
    ZYFUZZ_CHECK(_zy_ld_22(again.c_str()));
    ZYFUZZ_CHECK(_zy_ld_50(again.c_str(), (folder + "/first.json").c_str()));
    ZYFUZZ_CHECK(Export(again, folder + "/second.json") == first);
    _zy_ld_26(again.c_str());
  } else {
    ZYFUZZ_CHECK(ObjectNames(db) == before);
    char price[16];
    ZYFUZZ_CHECK(_zy_ld_10(db.c_str(), "Before", "Price", price, "", sizeof price));
    ZYFUZZ_CHECK(std::string(price) == "12");
  }
  _zy_ld_26(db.c_str());
  return 0;
}
