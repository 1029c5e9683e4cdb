// The display-name mapper, the product registry and the install-directory lookup.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zybase.h"

namespace {

// Checks calls that answer 1 on success and 0 on refusal, and that hand text back through a
// caller's buffer or as a pointer. The mapper's names and the environment outlive a single test,
// so the two fixtures reset them: one empties the mapper before and after a test, the other unsets
// five variables and later restores them. The product name has no reset here, so each registry
// test registers its own product before reading one. Short-buffer tests fill the bytes with '#'
// first, so that a write beyond the given size shows.
class DisplayMapperTest : public ::testing::Test {
 protected:
  void SetUp() override { DisplayMapper::Clear(); }
  void TearDown() override { DisplayMapper::Clear(); }
};

TEST_F(DisplayMapperTest, RegistersReplacesAndForgetsNames) {
  // The starting text makes the failed lookup prove something: the buffer can only compare equal
  // to "" afterwards if the call itself emptied it.
  char buffer[512] = "untouched";
  EXPECT_EQ(0, DisplayMapper::HasNode("Pump"));
  EXPECT_EQ(0, DisplayMapper::GetNodeData("Pump", buffer));
  EXPECT_STREQ("", buffer);

  EXPECT_EQ(1, DisplayMapper::AddNode("Pump", "Feed pump"));
  EXPECT_EQ(1, DisplayMapper::HasNode("Pump"));
  // Names match by case, so "pump" is unknown although "Pump" is registered.
  EXPECT_EQ(0, DisplayMapper::HasNode("pump"));
  EXPECT_EQ(1, DisplayMapper::GetNodeData("Pump", buffer));
  EXPECT_STREQ("Feed pump", buffer);

  // Registering a name again replaces its text, and an empty text is still a registration: the
  // lookup then answers 1 with "", where an unknown name answers 0 with "".
  EXPECT_EQ(1, DisplayMapper::AddNode("Pump", ""));
  EXPECT_EQ(1, DisplayMapper::GetNodeData("Pump", buffer));
  EXPECT_STREQ("", buffer);

  DisplayMapper::Clear();
  EXPECT_EQ(0, DisplayMapper::HasNode("Pump"));
}

TEST_F(DisplayMapperTest, NullTextsAndShortBuffersAreRefused) {
  char buffer[8];
  EXPECT_EQ(0, DisplayMapper::AddNode(nullptr, "x"));
  EXPECT_EQ(0, DisplayMapper::AddNode("x", nullptr));
  EXPECT_EQ(0, DisplayMapper::HasNode(nullptr));
  EXPECT_EQ(0, DisplayMapper::GetNodeData(nullptr, buffer, sizeof buffer));

  ASSERT_EQ(1, DisplayMapper::AddNode("Tank", "Tank 1"));
  EXPECT_EQ(0, DisplayMapper::GetNodeData("Tank", nullptr, 8));
  // With size 6 the refused call empties buffer[0] and must leave buffer[6] alone. With size 7 the
  // six characters and their terminator fill indexes 0 to 6, so buffer[7] is the byte that must
  // keep its '#'.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(0, DisplayMapper::GetNodeData("Tank", buffer, 6));  // "Tank 1" needs 7
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ('#', buffer[6]);
  EXPECT_EQ(1, DisplayMapper::GetNodeData("Tank", buffer, 7));
  EXPECT_STREQ("Tank 1", buffer);
  EXPECT_EQ('#', buffer[7]);
}

TEST(ProductRegistryTest, KeepsTheLastValidProduct) {
  EXPECT_EQ(1, ZyRegInitializeProduct("Estimator", 0));
  EXPECT_STREQ("Estimator", ZyRegGetProduct());
  EXPECT_EQ(0, ZyRegInitializeProduct("", 0));
  EXPECT_EQ(0, ZyRegInitializeProduct(nullptr, 0));
  EXPECT_STREQ("Estimator", ZyRegGetProduct());
}

// A name handed out stays readable after later registrations (AddressSanitizer reports a read
// of a name that a registration freed).
TEST(ProductRegistryTest, AHandedOutNameOutlivesTheNextRegistration) {
  ASSERT_EQ(1, ZyRegInitializeProduct("Estimator with a name too long to be stored inline", 0));
  // The pointer is kept without copying the text, so the comparison after the second registration
  // reads the very memory handed out here.
  const char* first = ZyRegGetProduct();
  ASSERT_EQ(1, ZyRegInitializeProduct("Assessor, registered after the first one was read", 0));
  EXPECT_STREQ("Estimator with a name too long to be stored inline", first);
  EXPECT_STREQ("Assessor, registered after the first one was read", ZyRegGetProduct());
}

TEST(ProductRegistryTest, ThreadsRegisterAndReadNamesThatStayWhole) {
  std::vector<std::thread> threads;
  std::atomic<int> torn{0};
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while earlier threads still run.
    // The counter can be captured by reference since the threads are joined before it goes out of
    // scope.
    threads.emplace_back([t, &torn] {
      const std::string own = "Product of thread " + std::to_string(t) + std::string(40, 'x');
      for (int i = 0; i < 2000; ++i) {
        ZyRegInitializeProduct(own.c_str(), 0);
        const std::string read = ZyRegGetProduct();
        // The name read may be another thread's, so only what all four share is compared: the
        // prefix and the length, 18 + 1 + 40 = 59 characters. That works while the index has one
        // digit.
        if (read.rfind("Product of thread ", 0) != 0 || read.size() != own.size()) ++torn;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, torn.load());
}

// Sets the variables of one case and puts every variable back as it was afterwards.
class InstallDirTest : public ::testing::Test {
 protected:
  // Only these variables are restored, so a test that sets another one must add it here or it
  // leaks into later tests.
  static constexpr const char* kVariables[] = {"ZY_SYSTEM_CACHE_DIR", "ZY_USER_DATA_DIR",
                                               "XDG_CACHE_HOME", "XDG_DATA_HOME", "HOME"};

  void SetUp() override {
    for (const char* name : kVariables) {
      // The value is copied before unsetenv, which may invalidate the pointer getenv returned. A
      // variable set to an empty text is saved as "", while one that was not set gets no entry,
      // and TearDown relies on that difference.
      if (const char* value = std::getenv(name)) saved_[name] = value;
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kVariables) {
      auto found = saved_.find(name);
      if (found != saved_.end()) {
        setenv(name, found->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

  // The buffer is zeroed first so that it is a terminated string even if the call writes nothing.
  // An empty result therefore does not show that the call cleared the buffer; the last test checks
  // that with its own '#' fill.
  static std::string Lookup(const char* key, int* result = nullptr) {
    char buffer[512];
    std::memset(buffer, 0, sizeof buffer);
    int done = VLXRegGetInstallDir(key, buffer, sizeof buffer);
    if (result != nullptr) *result = done;
    return buffer;
  }

 private:
  std::map<std::string, std::string> saved_;
};

TEST_F(InstallDirTest, OverrideVariablesNameTheFoldersThemselves) {
  setenv("ZY_SYSTEM_CACHE_DIR", "/opt/zy/cache", 1);
  setenv("ZY_USER_DATA_DIR", "/srv/users/ann", 1);
  // XDG_CACHE_HOME and HOME are set too, so the expected paths show that the overrides win and
  // that no "zybase" folder is appended to them.
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  setenv("HOME", "/home/ann", 1);
  int result = 0;
  EXPECT_EQ("/opt/zy/cache", Lookup("SystemCacheDir", &result));
  EXPECT_EQ(1, result);
  EXPECT_EQ("/srv/users/ann", Lookup("UserDataDir"));
}

TEST_F(InstallDirTest, FallsBackToTheXdgFoldersThenToHome) {
  setenv("ZY_SYSTEM_CACHE_DIR", "", 1);  // empty counts as unset
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ("/home/ann/.cache/zybase", Lookup("SystemCacheDir"));
  EXPECT_EQ("/home/ann/.local/share/zybase", Lookup("UserDataDir"));
  setenv("XDG_CACHE_HOME", "relative/cache", 1);  // not absolute: ignored
  EXPECT_EQ("/home/ann/.cache/zybase", Lookup("SystemCacheDir"));
  // HOME stays set, so these results show that an absolute XDG folder is preferred to it, with
  // "/zybase" appended.
  setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ("/xdg/cache/zybase", Lookup("SystemCacheDir"));
  EXPECT_EQ("/xdg/data/zybase", Lookup("UserDataDir"));
}

TEST_F(InstallDirTest, NoFolderUnknownKeysAndShortBuffersGiveZeroAndAnEmptyBuffer) {
  // Starting from 1 means that the 0 expected below must come from the lookup. None of the five
  // variables is set yet, so no folder can be derived.
  int result = 1;
  EXPECT_EQ("", Lookup("SystemCacheDir", &result));
  EXPECT_EQ(0, result);
  // With HOME set a folder can be found, which leaves the key as the only reason for the next two
  // refusals: the wrong case, then null.
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ("", Lookup("systemcachedir", &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ("", Lookup(nullptr, &result));
  EXPECT_EQ(0, result);

  setenv("ZY_USER_DATA_DIR", "/data/zy", 1);
  char buffer[12];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(0, VLXRegGetInstallDir("UserDataDir", buffer, 8));  // "/data/zy" needs 9
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ('#', buffer[8]);
  EXPECT_EQ(1, VLXRegGetInstallDir("UserDataDir", buffer, 9));
  EXPECT_STREQ("/data/zy", buffer);
  EXPECT_EQ(0, VLXRegGetInstallDir("UserDataDir", nullptr, 9));
  EXPECT_EQ(0, VLXRegGetInstallDir("UserDataDir", buffer, 0));
}

}  // namespace
