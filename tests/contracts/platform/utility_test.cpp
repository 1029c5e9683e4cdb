// The utility library: message output, the file test, the number and blank helpers and the
// project configuration.
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "zybase.h"

namespace {

// Holds the helpers to exact results: return values, the bytes left in a buffer, and the message
// text that reaches a sink or standard error. Tests that need files take their paths from the
// scratch fixture, while the others run without one. Redirecting standard error and removing the
// sink happen inside RunInChild, whose exit code tells a failed redirection from a finished run.
// The configuration is one shared object, so its test ends by clearing the names it set.
class UtilityFileTest : public zytest::ScratchTest {};

TEST(MessageTest, SinkReceivesTheFormattedMessageWhole) {
  zytest::MessageCapture capture;
  // The return value counts the formatted characters: 17 for "size 7, max 5, ok", and 10000 + 2
  // brackets for the long text. A null format gives 0 and reaches the sink not at all, hence two
  // messages for three calls.
  EXPECT_EQ(17, m_printf("size %d, max %d, %s", 7, 5, "ok"));
  std::string long_text(10000, 'z');
  EXPECT_EQ(10002, m_printf("<%s>", long_text.c_str()));
  EXPECT_EQ(0, m_printf(nullptr));
  ASSERT_EQ(2u, capture.messages().size());
  EXPECT_EQ("size 7, max 5, ok", capture.messages()[0]);
  EXPECT_EQ("<" + long_text + ">", capture.messages()[1]);
}

TEST_F(UtilityFileTest, MessagesGoToStandardErrorWithoutASinkEachOnALine) {
  std::string path = scratch_.file("stderr.txt");
  int code = zytest::RunInChild([&] {
    if (std::freopen(path.c_str(), "w", stderr) == nullptr) return 2;
    zy_set_message_sink(nullptr, nullptr);
    // A newline is added only where the message does not end in one: "first line" keeps its own,
    // "003.1" gains one, and the empty message becomes a blank line.
    m_printf("first %s\n", "line");
    m_printf("%05.1f", 3.14159);
    m_printf("%s", "");
    m_printf("two\nlines\n");
    return 0;
  });
  ASSERT_EQ(0, code);
  EXPECT_EQ("first line\n003.1\n\ntwo\nlines\n", zytest::ReadFile(path));
}

TEST_F(UtilityFileTest, FileExistsForFilesOnly) {
  std::string file = scratch_.file("plant.obx");
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(nullptr, out);
  std::fclose(out);
  EXPECT_EQ(1, ffile_exists(file.c_str()));
  EXPECT_EQ(0, ffile_exists(scratch_.path().c_str()));
  EXPECT_EQ(0, ffile_exists(scratch_.file("missing.obx").c_str()));
  EXPECT_EQ(0, ffile_exists(""));
  EXPECT_EQ(0, ffile_exists(nullptr));
}

TEST(FloatTextTest, WritesTheShortestTextThatReadsBack) {
  const std::pair<double, const char*> exact[] = {
      {12.5, "12.5"}, {0.1, "0.1"},    {100, "100"},        {-3, "-3"},
      {0, "0"},       {1e21, "1e+21"}, {1.5e-7, "1.5e-07"}, {123456789012.0, "123456789012"},
  };
  for (const auto& c : exact) {
    char buffer[64];
    EXPECT_EQ(1, compiler_float_to_string(c.first, buffer, sizeof buffer));
    EXPECT_STREQ(c.second, buffer);
  }
  // These values are judged by reading them back, with exact equality intended. For instance -0.1
  // - 0.2 is not the double nearest -0.3, so a text rounded to "-0.3" would fail.
  for (double value : {1.0 / 3, 2.0 / 3 * 1e-300, DBL_MAX, DBL_MIN, 5e-324, -0.1 - 0.2}) {
    char buffer[64];
    ASSERT_EQ(1, compiler_float_to_string(value, buffer, sizeof buffer));
    EXPECT_EQ(value, std::strtod(buffer, nullptr)) << buffer;
  }
}

TEST(FloatTextTest, NeverWritesPastTheBuffer) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(0, compiler_float_to_string(12.25, buffer, 5));  // "12.25" needs 6
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ('#', buffer[5]);
  EXPECT_EQ(1, compiler_float_to_string(12.25, buffer, 6));
  EXPECT_STREQ("12.25", buffer);
  EXPECT_EQ('#', buffer[6]);
  // With size 0 not even a terminator fits, so the marker must survive, unlike the refusal at size
  // 5, which empties the text.
  buffer[0] = 'k';
  EXPECT_EQ(0, compiler_float_to_string(1, buffer, 0));
  EXPECT_EQ('k', buffer[0]);
  EXPECT_EQ(0, compiler_float_to_string(1, nullptr, 8));
}

TEST(BlankTest, RemovesTrailingBlanksAndTabsOnly) {
  // Removal stops at the last character that is neither blank nor tab. In "x \n " only the final
  // blank goes, because the newline shields the one before it.
  const std::pair<const char*, const char*> cases[] = {
      {"12.5   ", "12.5"}, {"a b \t ", "a b"},   {"   ", ""},       {"", ""},
      {"\tx", "\tx"},      {"line\n", "line\n"}, {"x \n ", "x \n"},
  };
  for (const auto& c : cases) {
    // The function edits its argument in place, so each literal is copied into a writable string
    // first.
    std::string text = c.first;
    char* result = str_del_blanks_trailing(&text[0]);
    EXPECT_EQ(&text[0], result);
    EXPECT_STREQ(c.second, result) << '"' << c.first << '"';
  }
  EXPECT_EQ(nullptr, str_del_blanks_trailing(nullptr));
}

TEST(ConfigurationTest, KeepsItsOwnCopiesOfTheNames) {
  FTConfig* config = FTConfig::getConfiguration();
  ASSERT_NE(nullptr, config);
  EXPECT_EQ(config, FTConfig::getConfiguration());
  char project[] = "Refinery";
  char scenario[] = "Base case";
  config->SetProject(project);
  config->SetScenario(scenario);
  config->SetArchive("/data/archive");
  // The overwriting texts are as long as the originals, so they fit the arrays. Had the
  // configuration kept the callers' pointers, it would now return these texts.
  std::strcpy(project, "freed???");
  std::strcpy(scenario, "freed????");
  EXPECT_STREQ("Refinery", config->Project());
  EXPECT_STREQ("Base case", config->Scenario());
  EXPECT_STREQ("/data/archive", config->Archive());

  config->SetScenario(nullptr);
  EXPECT_STREQ("", config->Scenario());
  EXPECT_STREQ("Refinery", config->Project());
  config->ClearProjinfo();
  EXPECT_STREQ("", config->Project());
  EXPECT_STREQ("", config->Archive());
}

}  // namespace
