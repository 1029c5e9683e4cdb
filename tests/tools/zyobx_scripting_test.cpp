// zyobx end to end as scripts use it: --json read back with a JSON reader, '-' for standard
// input and output, '--' before arguments that look like options, and --wait for a database
// that another process holds.
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "contracts/store/json.h"
#include "tests/support/lock_holder.h"
#include "tests/tools/zyobx_fixture.h"

using zyobxtest::Contains;
using zyobxtest::Result;
using zyobxtest::Streams;
using zyobxtest::ZyobxTest;
using zystore::JsonValue;

namespace {

// The value in one compact canonical form: members in document order, no blanks, numbers as
// the shortest form that reads back.
std::string Compact(const JsonValue& value) {
  // Nested arrays and objects come back through Compact itself, so one call renders a whole
  // document. Blanks and number spelling in the command's output drop out this way, but a changed
  // member order still makes the text differ.
  switch (value.kind) {
    case JsonValue::kNull: return "null";
    case JsonValue::kBool: return value.boolean ? "true" : "false";
    case JsonValue::kNumber: {
      char text[32];
      // Fifteen significant digits without trailing zeros: 180.5 gives "180.5" and -42 gives
      // "-42". The longest result, with sign, point and a three-digit exponent, is 22 characters,
      // so 32 bytes are enough.
      std::snprintf(text, sizeof text, "%.15g", value.number);
      return text;
    }
    case JsonValue::kString: {
      std::string out;
      // AppendJsonString adds the quotes and the escapes, which is why the expected texts below
      // show a line feed as a backslash and an n.
      zystore::AppendJsonString(out, value.text);
      return out;
    }
    case JsonValue::kArray: {
      std::string out = "[";
      // While only the bracket has been written the length is 1, so the first item gets no comma
      // and each later one does.
      for (const JsonValue& item : value.items) out += (out.size() > 1 ? "," : "") + Compact(item);
      return out + "]";
    }
    case JsonValue::kObject: {
      std::string out = "{";
      for (const auto& member : value.members) {
        if (out.size() > 1) out += ",";
        zystore::AppendJsonString(out, member.first);
        out += ":" + Compact(member.second);
      }
      return out + "}";
    }
  }
  return "?";
}

// One command line and the JSON expected from it. The args hold the command word and the database
// too; only --json is left out, because the loop adds it to each case.
struct JsonCase {
  std::vector<std::string> args;  // after "zyobx COMMAND DB"
  std::string compact;
};

}  // namespace

TEST_F(ZyobxTest, JsonListingsReadBackAsTheValuesStored) {
  std::string db = MakePlant();
  // Inside the slot value, #@!@# parts a name from its value and #$!$# parts one entry from the
  // next. The dict case below expects exactly two entries from this text, the second with a line
  // feed in its value.
  Ok({"set", db, "Pump", "Spares", "Seal kit#@!@#SK-12#$!$#Bearings#@!@#6205\n6206"});
  // No --type is given here, and the listing still has to say "number", with the units beside it.
  // Note, set without type or units, has to come back as "text".
  Ok({"set-facet", db, "Pump", "Flow", "Rated", "180.5", "--units", "gpm"});
  Ok({"set-facet", db, "Pump", "Flow", "Sizes", "--type", "list", "S", "M"});
  Ok({"set-facet", db, "Pump", "Flow", "Witnessed", "yes", "--type", "bool"});
  Ok({"set-facet", db, "Pump", "Flow", "Offset", "-42", "--type", "integer"});
  Ok({"set-facet", db, "Pump", "Flow", "Note", "say \"hi\"\\"});
  // The facets are expected in the order they were set. These are raw strings, so \n and \" stand
  // for the two characters that the escaped JSON holds, not for a line feed or a bare quote.
  const std::string flowFacets = R"([{"name":"Rated","type":"number","value":180.5,"units":"gpm"},)"
                                 R"({"name":"Sizes","type":"list","value":["S","M"]},)"
                                 R"({"name":"Witnessed","type":"bool","value":true},)"
                                 R"({"name":"Offset","type":"integer","value":-42},)"
                                 R"({"name":"Note","type":"text","value":"say \"hi\"\\"}])";
  // In the last case the object's own slots come first, then those of Pump, then those of
  // Equipment. Maker shows up once, as Pumpco, because Pump is nearer to P-101 than Equipment with
  // its Acme.
  const JsonCase cases[] = {
      {{"objects", db}, R"(["Equipment","Pump","P-101"])"},
      {{"parents", db, "P-101"}, R"(["Pump"])"},
      {{"parents", db, "Equipment"}, "[]"},
      {{"slots", db, "Equipment"}, R"(["Voltage","Maker"])"},
      {{"slots", db, "Equipment", "--values"},
       R"([{"name":"Voltage","value":"480\nV"},{"name":"Maker","value":"Acme"}])"},
      {{"get", db, "Pump", "Flow"}, R"({"name":"Flow","value":"120\ngpm","inherited":false})"},
      {{"get", db, "P-101", "Voltage", "--inherit"},
       R"({"name":"Voltage","value":"480\nV","inherited":true})"},
      {{"dict", db, "Pump", "Spares"},
       R"([{"name":"Seal kit","value":"SK-12"},{"name":"Bearings","value":"6205\n6206"}])"},
      {{"facets", db, "Pump", "Flow"}, flowFacets},
      {{"facets", db, "Pump", "Maker"}, "[]"},
      {{"dump", db, "Equipment"},
       R"([{"name":"Voltage","value":"480\nV","inherited":false,"facets":[]},)"
       R"({"name":"Maker","value":"Acme","inherited":false,"facets":[]}])"},
      {{"dump", db, "P-101", "--inherit"},
       R"([{"name":"type","value":"Pump","inherited":false,"facets":[]},)"
       R"({"name":"Tag","value":"P-101","inherited":false,"facets":[]},)"
       R"({"name":"Flow","value":"120\ngpm","inherited":true,"facets":)" +
           flowFacets + "}," +
           R"({"name":"Maker","value":"Pumpco","inherited":true,"facets":[]},)"
           R"({"name":"Spares","value":"Seal kit#@!@#SK-12#$!$#Bearings#@!@#6205\n6206",)"
           R"("inherited":true,"facets":[]},)"
           R"({"name":"Voltage","value":"480\nV","inherited":true,"facets":[]}])"},
  };
  for (const JsonCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    SCOPED_TRACE(args[0]);
    Result run = Zyobx(args);
    // A failed command has no listing to compare, so the test stops here and shows the command's
    // own message instead of a parse error.
    ASSERT_EQ(0, run.code) << run.err;
    JsonValue value;
    zystore::JsonError error;
    ASSERT_TRUE(zystore::ParseJson(run.out, value, &error)) << run.out << error.what;
    EXPECT_EQ(c.compact, Compact(value));
  }
}

TEST_F(ZyobxTest, DashStandsForStandardInputAndOutput) {
  std::string db = MakePlant();
  std::string file = Db("plant.json");
  Ok({"export", db, file});
  std::string exported = zytest::ReadFile(file);
  // The file and the standard output must hold the same bytes, so nothing but the document itself
  // may be printed when exporting to '-'.
  EXPECT_EQ(exported, Ok({"export", db, "-"}));

  // The first member of Streams is what the command reads as standard input. The database "copy"
  // does not exist yet, and import makes it; the second export then proves that the round trip
  // changes no byte.
  Result imported = Zyobx({"import", Db("copy"), "-"}, Streams{exported, ""});
  EXPECT_EQ(0, imported.code) << imported.err;
  EXPECT_EQ(exported, Ok({"export", Db("copy"), "-"}));

  // The text that dump prints is what load reads, so an object can be piped into another one. Pump
  // 3 is new, hence --create.
  Result loaded =
      Zyobx({"load", db, "Pump 3", "-", "--create"}, Streams{Ok({"dump", db, "Pump"}), ""});
  EXPECT_EQ(0, loaded.code) << loaded.err;
  EXPECT_EQ("120\ngpm\n", Ok({"get", db, "Pump 3", "Flow"}));

  // A value from standard input is taken byte for byte, line feeds and all.
  Result set = Zyobx({"set", db, "Pump", "Manual", "--file", "-"}, Streams{"line 1\nline 2\n", ""});
  EXPECT_EQ(0, set.code) << set.err;
  // One of the two line feeds at the end belongs to the stored value, the other is the one get
  // prints after every value.
  EXPECT_EQ("line 1\nline 2\n\n", Ok({"get", db, "Pump", "Manual"}));

  // After "--" every word is an argument, even one that looks like an option.
  Ok({"set", db, "Pump", "Switch", "--", "--units"});
  EXPECT_EQ("--units\n", Ok({"get", db, "Pump", "Switch"}));
  // Here the object is called --odd and the slot -h. The real option --create has to stand before
  // the "--", since behind it the word would count as an argument.
  Ok({"set", db, "--create", "--", "--odd", "-h", "x"});
  EXPECT_EQ("x\n", Ok({"get", db, "--", "--odd", "-h"}));
}

TEST_F(ZyobxTest, WaitTriesAgainUntilTheOtherProcessLetsGo) {
  std::string db = MakePlant();
  // Held by pointer so that the thread further down can end the hold by resetting it while the
  // main thread waits inside the command.
  auto holder = std::make_unique<zytest::UpdateLockHolder>(db);
  ASSERT_TRUE(holder->holds());
  const auto start = std::chrono::steady_clock::now();
  Refused({"set", db, "Pump", "Flow", "1", "--wait", "0.3"}, 1,
          "open for update in another process");
  // Only the lower bound is tested: giving up before 0.3 seconds would be wrong, while taking
  // longer may just mean a busy machine.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  Refused({"set", db, "Pump", "Flow", "1"}, 1, "or give --wait SECONDS");
  // The lock is still held, yet the exit code is 2 and not 1, so the option is judged before the
  // database is tried. "1e9" reads as a number but is refused like the others.
  for (const char* bad : {"soon", "-1", "1e9", "nan", ""}) {
    Refused({"set", db, "Pump", "Flow", "1", "--wait", bad}, 2, "is not a number of seconds");
  }

  // The holder lets go half a second into a wait of up to a minute.
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holder.reset();
  });
  Result run = Zyobx({"set", db, "Pump", "Flow", "7", "--wait", "60"});
  // The thread uses holder by reference, so it must have ended before holder goes out of scope; a
  // std::thread destroyed without a join would also end the whole program.
  release.join();
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_EQ("7\n", Ok({"get", db, "Pump", "Flow"}));
}

TEST_F(ZyobxTest, ZybaseWaitIsTheDefaultWaitOfEveryCommandThatTakesWait) {
  std::string db = MakePlant();
  auto holder = std::make_unique<zytest::UpdateLockHolder>(db);
  ASSERT_TRUE(holder->holds());
  // Builds the setup step handed to ZyobxIn, which puts the variable in place for one run. The
  // inner lambda keeps only the pointer, which works because each caller passes a string literal.
  auto waiting = [](const char* seconds) {
    return [seconds] { setenv("ZYBASE_WAIT", seconds, 1); };
  };
  const auto start = std::chrono::steady_clock::now();
  Result waited = ZyobxIn(waiting("0.3"), {"set", db, "Pump", "Flow", "1"});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(1, waited.code);
  EXPECT_TRUE(Contains(waited.err, "try again once it is closed\n")) << waited.err;

  // --wait 0 gives up at once, however long the variable would wait.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(1, ZyobxIn(waiting("60"), {"delete", db, "Pump", "--wait", "0"}).code);
  // Thirty seconds lies far from both outcomes: a refusal at once ends well below it even on a
  // slow machine, and a wait of 60 seconds ends well above it.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));

  // The message has to name the variable rather than --wait, since the user typed no such option.
  Result bad = ZyobxIn(waiting("soon"), {"repair", db});
  EXPECT_EQ(2, bad.code);
  EXPECT_TRUE(Contains(bad.err, "ZYBASE_WAIT 'soon' is not a number of seconds")) << bad.err;
  // A command without --wait never reads it; an empty one counts as unset.
  EXPECT_EQ(0, ZyobxIn(waiting("soon"), {"get", db, "Pump", "Flow"}).code);
  // The advice to give --wait appears for a run that had no wait at all, which shows that the
  // empty text was neither a bad number nor a wait.
  Result empty = ZyobxIn(waiting(""), {"set", db, "Pump", "Flow", "1"});
  EXPECT_TRUE(Contains(empty.err, "or give --wait SECONDS (or set ZYBASE_WAIT)")) << empty.err;

  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holder.reset();
  });
  // No --wait on this command line: the 60 seconds come from the variable alone, and the write
  // succeeds once the thread has let go.
  Result run = ZyobxIn(waiting("60"), {"set", db, "Pump", "Flow", "7"});
  release.join();
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_EQ("7\n", Ok({"get", db, "Pump", "Flow"}));
}
