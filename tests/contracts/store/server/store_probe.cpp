// A process of its own for the server engine's tests, since a process reads its mapping file
// (ZYBASE_SERVERS) once: it makes the store calls that it reads, one a line, and answers each
// with one line. A call's fields are parted by tabs:
//   start | end | create DB | open DB | open-read-only DB | close DB | delete DB | exists DB
//   set DB OBJECT SLOT TEXT | get DB OBJECT SLOT | get-value DB OBJECT SLOT | objects DB
//   slots DB OBJECT | copy DB NEW_DB
//   rollback DB | set-long DB OBJECT SLOT CHARACTER LENGTH (the value objects' write of a long
//   value: LENGTH copies of CHARACTER, its chunks in one pipelined step) | get-long DB OBJECT SLOT
// get-value reads as a value object does (a long value's chunks asked for too). The answer is
// the call's result and _zy_ld_55() after it ("1 0", "0 8"), and for the reads and listings a
// tab and the text, its line feeds shown as "|"; for get-long a tab, the value's length and its
// characters, each once in the order they first come ("150000 A"); "? CALL" for a call it does
// not know. The library's messages go to standard error, as an application's do.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zybase.h"

namespace {

using Fields = std::vector<std::string>;

Fields Split(const std::string& line) {
  Fields fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

std::string Shown(std::string text) {
  for (char& c : text) c = c == '\n' ? '|' : c;
  return text;
}

// A long text's length and its characters, each once in the order they first come.
std::string Summary(const std::string& text) {
  std::string characters;
  for (char c : text) {
    if (characters.find(c) == std::string::npos) characters += c;
  }
  return std::to_string(text.size()) + " " + characters;
}

// The user instance of the value objects that the probe makes.
const unsigned long kUser = 1;

// The calls by name, each with the number of fields it takes after its name; a call answers
// its result and sets text when it reads one.
struct Call {
  std::size_t fields;
  std::function<int(const Fields&, std::string&)> run;
};

const std::map<std::string, Call>& Calls() {
  static const std::map<std::string, Call> calls = {
      {"start", {0, [](const Fields&, std::string&) { return _zy_ld_3(); }}},
      {"end", {0, [](const Fields&, std::string&) { return _zy_ld_4(); }}},
      {"create", {1, [](const Fields& f, std::string&) { return _zy_ld_22(f[1].c_str()); }}},
      {"open", {1, [](const Fields& f, std::string&) { return _zy_ld_32(f[1].c_str()); }}},
      {"open-read-only",
       {1, [](const Fields& f, std::string&) { return _zy_ld_31(f[1].c_str()); }}},
      {"open-for-call",
       {1, [](const Fields& f, std::string&) { return zy_store_open_for_call(f[1].c_str()); }}},
      {"close", {1, [](const Fields& f, std::string&) { return _zy_ld_34(f[1].c_str()); }}},
      {"delete", {1, [](const Fields& f, std::string&) { return _zy_ld_26(f[1].c_str()); }}},
      {"begin", {1, [](const Fields& f, std::string&) { return zy_store_begin(f[1].c_str()); }}},
      {"commit", {1, [](const Fields& f, std::string&) { return zy_store_commit(f[1].c_str()); }}},
      {"begin-read",
       {1, [](const Fields& f, std::string&) { return zy_store_begin_read(f[1].c_str()); }}},
      {"end-read",
       {1, [](const Fields& f, std::string&) { return zy_store_end_read(f[1].c_str()); }}},
      {"exists", {1, [](const Fields& f, std::string&) { return zy_store_exists(f[1].c_str()); }}},
      {"set",
       {4,
        [](const Fields& f, std::string&) {
          return _zy_ld_13(f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str());
        }}},
      {"get",
       {3,
        [](const Fields& f, std::string& text) {
          static char value[6144];
          const int result = _zy_ld_10(f[1].c_str(), f[2].c_str(), f[3].c_str(), value, "");
          text = value;
          return result;
        }}},
      {"get-value",
       {3,
        [](const Fields& f, std::string& text) {
          CzyGenericObject object(1, f[1].c_str(), f[2].c_str(), 0, nullptr, 0);
          static char value[CzyValueObject::kValueBufferSize];
          const int result = object.GetValue(f[3].c_str(), value);
          text = result ? value : "";
          return result;
        }}},
      {"slots",
       {2,
        [](const Fields& f, std::string& text) {
          CStrList* names = lo_load_list2(f[1].c_str(), f[2].c_str());
          const int result = names != nullptr ? 1 : 0;
          for (int i = 0; i < list2_length(names); ++i) {
            text += std::string(i > 0 ? "\n" : "") + list2_get_item(names, i, nullptr);
          }
          list2_delete(names);
          return result;
        }}},
      {"objects",
       {1,
        [](const Fields& f, std::string& text) {
          static char names[ZY_LD_NAME_LIST_SIZE];
          const int result = _zy_ld_5(f[1].c_str(), names);
          text = names;
          return result;
        }}},
      {"copy",
       {2, [](const Fields& f, std::string&) { return _zy_ld_36(f[1].c_str(), f[2].c_str()); }}},
      {"rollback",
       {1, [](const Fields& f, std::string&) { return zy_store_rollback(f[1].c_str()); }}},
      {"set-long",
       {5,
        [](const Fields& f, std::string&) {
          const std::string text(std::strtoul(f[5].c_str(), nullptr, 10), f[4][0]);
          CzyGenericObject object(kUser, f[1].c_str(), f[2].c_str(), 1, nullptr, 0);
          return object.SetValue(f[3].c_str(), text.c_str(), 0);
        }}},
      {"get-long",
       {3,
        [](const Fields& f, std::string& text) {
          static std::vector<char> value(CzyValueObject::kLongValueBufferSize);
          CzyGenericObject object(kUser, f[1].c_str(), f[2].c_str(), 0, nullptr, 0);
          value[0] = '\0';
          const int result = object.GetValue(f[3].c_str(), value.data());
          text = Summary(value.data());
          return result;
        }}},
  };
  return calls;
}

}  // namespace

int main() {
  for (std::string line; std::getline(std::cin, line);) {
    const Fields fields = Split(line);
    auto call = fields.empty() ? Calls().end() : Calls().find(fields[0]);
    if (call == Calls().end() || fields.size() != call->second.fields + 1) {
      std::cout << "? " << line << std::endl;
      continue;
    }
    std::string text;
    const int result = call->second.run(fields, text);
    std::cout << result << " " << _zy_ld_55();
    if (fields[0] == "get" || fields[0] == "get-value" || fields[0] == "slots" ||
        fields[0] == "objects" || fields[0] == "get-long")
      std::cout << "\t" << Shown(text);
    std::cout << std::endl;
  }
  return 0;
}
