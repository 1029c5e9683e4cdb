// The exported entry points and the project context.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch.h"
#include "zybase.h"

namespace {

const char kBadProduct[] = "The specified product name is invalid.";

TEST(EntryTest, InitializeRefusesNullOrEmptyProductWithMessage) {
  // Registers a good name first, so that the check inside the loop can show that a refused call
  // leaves it in place.
  ASSERT_EQ(1, zyBaseInitialize("Registered"));
  // The cast gives both list elements the same type, which the range-based loop needs to deduce
  // its list.
  for (const char* product : {static_cast<const char*>(nullptr), ""}) {
    // A new capture in each round makes the count of two mean one message from each of the two
    // entry points.
    zytest::MessageCapture capture;
    EXPECT_EQ(0, zyBaseInitialize(product));
    EXPECT_EQ(0, zyBaseInitialize_API(product, "second"));
    ASSERT_EQ(2u, capture.messages().size());
    EXPECT_EQ(kBadProduct, capture.messages()[0]);
    EXPECT_EQ(kBadProduct, capture.messages()[1]);
    EXPECT_STREQ("Registered", ZyRegGetProduct());  // nothing registered in its place
  }
  EXPECT_EQ(1, zyBaseTerminate());
}

TEST(EntryTest, InitializeWithProductRegistersItAndStartsTheStore) {
  zytest::MessageCapture capture;
  EXPECT_EQ(1, zyBaseInitialize("Estimator"));
  EXPECT_STREQ("Estimator", ZyRegGetProduct());
  // The second argument may be null, and a further initialize replaces the product registered
  // before.
  EXPECT_EQ(1, zyBaseInitialize_API("Assessor", nullptr));
  EXPECT_STREQ("Assessor", ZyRegGetProduct());
  EXPECT_TRUE(capture.messages().empty());
  EXPECT_EQ(1, zyBaseTerminate());
}

TEST(EntryTest, LoginAlwaysGivesInstance10001) {
  // Starting from -1, and later from 0, shows that each login writes the number itself. The user
  // name may be null, but a null result pointer makes the call return 0.
  int instance = -1;
  EXPECT_EQ(1, zyBaseLogin(nullptr, &instance));
  EXPECT_EQ(10001, instance);
  instance = 0;
  EXPECT_EQ(1, zyBaseLogin("someone", &instance));
  EXPECT_EQ(10001, instance);
  EXPECT_EQ(0, zyBaseLogin("someone", nullptr));
}

TEST(EntryTest, VersionOfTheLibraryIsTheHeadersVersion) {
  EXPECT_STREQ(ZYBASE_VERSION_STRING, zyBaseVersion());
  // Joins the three numeric macros with dots, so the version text and the numbers cannot drift
  // apart unnoticed.
  EXPECT_EQ(std::to_string(ZYBASE_VERSION_MAJOR) + "." + std::to_string(ZYBASE_VERSION_MINOR) +
                "." + std::to_string(ZYBASE_VERSION_PATCH),
            zyBaseVersion());
}

class ProjectPathTest : public ::testing::Test {
 protected:
  // The three names are static and outlive a test, so each test starts and ends with them cleared.
  void SetUp() override { CzyProjectPath::Clear(); }
  void TearDown() override { CzyProjectPath::Clear(); }
  FTConfig* config() { return FTConfig::getConfiguration(); }
};

TEST_F(ProjectPathTest, SettersHoldCopiesAndTellTheConfiguration) {
  std::string project = "North Field";
  CzyProjectPath::SetProject(project.c_str());
  CzyProjectPath::SetScenario("Base case");
  CzyProjectPath::SetArchive("Archive 7");
  // Changing the caller's string after the call shows that both the project context and the
  // configuration read from copies.
  project = "changed";

  EXPECT_STREQ("North Field", CzyProjectPath::GetProject());
  EXPECT_STREQ("Base case", CzyProjectPath::GetScenario());
  EXPECT_STREQ("Archive 7", CzyProjectPath::GetArchive());
  EXPECT_STREQ("North Field", config()->Project());
  EXPECT_STREQ("Base case", config()->Scenario());
  EXPECT_STREQ("Archive 7", config()->Archive());
}

TEST_F(ProjectPathTest, NullClearsTheMemberAndTellsTheConfigurationNothing) {
  CzyProjectPath::SetProject("North Field");
  CzyProjectPath::SetProject(nullptr);
  EXPECT_EQ(nullptr, CzyProjectPath::GetProject());
  // The configuration keeps its own copy of the last name it was told.
  EXPECT_STREQ("North Field", config()->Project());
}

TEST_F(ProjectPathTest, HeldNameSetAgainIsKept) {
  CzyProjectPath::SetProject("North Field");
  // Passes the held pointer back in, so the setter must copy the text before it releases the old
  // one.
  CzyProjectPath::SetProject(CzyProjectPath::GetProject());
  EXPECT_STREQ("North Field", CzyProjectPath::GetProject());
  EXPECT_STREQ("North Field", config()->Project());
}

TEST_F(ProjectPathTest, ClearEmptiesAllThreeAndTheConfiguration) {
  CzyProjectPath::SetProject("P");
  CzyProjectPath::SetScenario("S");
  CzyProjectPath::SetArchive("A");
  CzyProjectPath::Clear();
  EXPECT_EQ(nullptr, CzyProjectPath::GetProject());
  EXPECT_EQ(nullptr, CzyProjectPath::GetScenario());
  EXPECT_EQ(nullptr, CzyProjectPath::GetArchive());
  // After Clear the context gives null while the configuration gives empty strings. This differs
  // from setting a null name, which leaves the configuration's text alone.
  EXPECT_STREQ("", config()->Project());
  EXPECT_STREQ("", config()->Scenario());
  EXPECT_STREQ("", config()->Archive());
}

}  // namespace
