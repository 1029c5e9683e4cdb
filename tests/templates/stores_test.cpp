// The extended and user template stores: which file and directory each constructor uses, and
// that their object names keep trailing blanks.
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

class StoresTest : public TemplateTest {
 protected:
  // A field "Flow" of template name in the database file.
  void Put(const std::string& file, const char* name) {
    CzyTemplateObject created(kUser, file.c_str(), name, 8000, 1, 1, 0);
    ASSERT_TRUE(created.IsValid());
    created.CreateObjectSlot("Flow");
  }
  // A folder below the scratch folder whose path is exactly length characters long.
  std::string FolderOfLength(std::size_t length) {
    std::string folder = scratch_.path();
    while (folder.size() < length) {
      const std::size_t rest = length - folder.size();
      std::size_t part = rest - 1 > 200 ? 200 : rest - 1;
      if (rest - 1 - part == 1) --part;  // never leave a lone separator for the last round
      folder += "/" + std::string(part, 'd');
      mkdir(folder.c_str(), 0700);
    }
    return folder;
  }
};

TEST_F(StoresTest, UserTemplatesAreCreatedInTheUserDataDirectory) {
  setenv("ZY_USER_DATA_DIR", (scratch_.path() + "/user").c_str(), 1);
  ASSERT_EQ(mkdir((scratch_.path() + "/user").c_str(), 0700), 0);
  CzyTemplateUserObject user(1, nullptr, "Pump", 8000, 0, 1, 0);
  EXPECT_TRUE(user.IsValid());
  EXPECT_EQ(user.FnWithPath(), scratch_.path() + "/user\\MetUser");
  EXPECT_TRUE(zy_store_exists((scratch_.path() + "/user/MetUser").c_str()));
  user.CreateObjectSlot("Flow");

  CzyTemplateUserObject again(8000, "Pump", 0, 0);
  EXPECT_TRUE(again.IsValid());
  CzyTemplateUserObject named(kUser, db_.c_str(), "Pump", 8000, 1, 1, 0);
  EXPECT_STREQ(named.FnWithPath(), db_.c_str());
  EXPECT_EQ(named.UserInstance(), kUser);
  EXPECT_EQ(named.IsIP(), 1);
}

TEST_F(StoresTest, ExtendedTemplatesKeepTrailingBlanks) {
  // Goes through the plain template object, so what gets stored is "Pump" without blanks.
  Put(scratch_.file("IpExt"), "Pump  ");
  {
    CzyGenericObject blanks(kUser, scratch_.file("IpExt").c_str(), "Pump  ", 0, "", 0);
    EXPECT_FALSE(blanks.IsValid()) << "the template object trims the name it is given";
  }
  {
    // Creates a second object beside "Pump" in the same file, the two names differing only in
    // their blanks. Both lookups below depend on this.
    CzyTemplateExtObject kept(kUser, scratch_.file("IpExt").c_str(), "Pump  ", 8000, 1, 1, 0);
    EXPECT_STREQ(kept.ObjectName(), "Pump  ");
    kept.CreateObjectSlot("Flow");
  }
  CzyTemplateExtObject trimmed(8000, "Pump", 1, 0);
  EXPECT_TRUE(trimmed.IsValid());
  CzyTemplateExtObject blanks(8000, "Pump  ", 1, 0);
  EXPECT_TRUE(blanks.IsValid()) << "created with its blanks just above";
  CzyTemplateExtObject metric(8000, "Pump", 0, 0);
  EXPECT_FALSE(metric.IsValid()) << "MetExt does not exist";
  // Same name and flag as the extended object above, but the plain class looks in another file and
  // trims the name.
  CzyTemplateObject plain(8000, "Pump  ", 1, 0);
  EXPECT_FALSE(plain.IsValid()) << "EqTplIP does not exist";
  EXPECT_STREQ(plain.ObjectName(), "Pump");
}

TEST_F(StoresTest, SecondLevelListsOfOtherStoresComeFromTheTemplateStore) {
  Probe store(kUser, scratch_.file("EqTplIP").c_str(), "Other", 8000, 1, 1, 0);
  RawInput other;
  other.Add("Kind", Entry({{kScroll, "2"}}), {{"K", "k", {"From the store"}, 1001}});
  ASSERT_EQ(store.CreateInfoFromRaw(other.names, other.entries), 1);
  // This "Pump" has a field but no second-level lists, so the text found below can come only from
  // EqTplIP.
  Put(scratch_.file("IpExt"), "Pump");
  CzyTemplateExtObject extended(8000, "Pump", 1, 0);
  ASSERT_TRUE(extended.IsValid());
  CStrList names;
  EXPECT_EQ(extended.GetSubScrollListsByNumber(1001, names), 1);
  EXPECT_STREQ(names.GetTextAt(0), "From the store");
}

// The directory buffer holds 511 characters and a terminator. (The store's own limit on a
// database name is lower, so the longest folder that fits is only shown bound.)
TEST_F(StoresTest, UserDataFolderThatDoesNotFitItsBufferIsNoFolder) {
  const std::string usable = FolderOfLength(400);
  setenv("ZY_USER_DATA_DIR", usable.c_str(), 1);
  {
    CzyTemplateUserObject user(1, nullptr, "Pump", 8000, 0, 1, 0);
    EXPECT_TRUE(user.IsValid());
    EXPECT_TRUE(zy_store_exists((usable + "/MetUser").c_str()));
  }
  const std::string longest = FolderOfLength(511);
  setenv("ZY_USER_DATA_DIR", longest.c_str(), 1);
  {
    CzyTemplateUserObject user(8000, "Pump", 0, 0);
    EXPECT_EQ(user.FnWithPath(), longest + "\\MetUser");
  }
  const std::string tooLong = FolderOfLength(512);
  setenv("ZY_USER_DATA_DIR", tooLong.c_str(), 1);
  CzyTemplateUserObject user(1, nullptr, "Pump", 8000, 0, 1, 0);
  EXPECT_FALSE(user.IsValid());
  EXPECT_EQ(user.FnWithPath(), nullptr);
  EXPECT_FALSE(zy_store_exists("MetUser")) << "nothing is made in the working folder";
  EXPECT_EQ(user.CreateObjectSlot("Flow"), 0);

  // A file argument whose directory is too long to split is refused the same way.
  const std::string named = std::string(1100, 'd') + "/MetUser";
  CzyTemplateUserObject refused(1, named.c_str(), "Pump", 8000, 0, 1, 0);
  EXPECT_FALSE(refused.IsValid());
  EXPECT_FALSE(zy_store_exists("MetUser"));
}

// Templates of the same names in the working folder, where a store file without folder is
// looked for, are not taken for the store's.
TEST_F(StoresTest, StoreFoldersThatDoNotFitFindNothingInTheWorkingFolder) {
  Probe store(kUser, "EqTplIP", "Pump", 8000, 1, 1, 0);
  RawInput raw;
  raw.Add("Kind", Entry({{kScroll, "2"}}), {{"K", "k", {"From the working folder"}, 1001}});
  ASSERT_EQ(store.CreateInfoFromRaw(raw.names, raw.entries), 1);
  Put("IpExt", "Pump");
  Put("IpUser", "Pump");
  const std::string tooLong = FolderOfLength(600);
  setenv("ZY_SYSTEM_CACHE_DIR", tooLong.c_str(), 1);
  setenv("ZY_USER_DATA_DIR", tooLong.c_str(), 1);
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<CzyTemplateObject>()>>>
      stores = {
          {"EqTplIP", [] { return std::make_unique<CzyTemplateObject>(8000, "Pump", 1, 0); }},
          {"IpExt", [] { return std::make_unique<CzyTemplateExtObject>(8000, "Pump", 1, 0); }},
          {"IpUser", [] { return std::make_unique<CzyTemplateUserObject>(8000, "Pump", 1, 0); }},
      };
  for (const auto& [file, open] : stores) EXPECT_FALSE(open()->IsValid()) << file;
  CStrList names;
  EXPECT_EQ(store.GetSubScrollListsByNumber(1001, names), 0);
}

}  // namespace
}  // namespace templatetest
