// The extended and user template stores: which file and directory each constructor uses, and
// that their object names keep trailing blanks.
#include <sys/stat.h>

#include <string>

#include "tests/templates/template_fixture.h"

namespace templatetest {
namespace {

// The shared fixture points the system cache and user data directories at the scratch folder, so
// constructors that take no file name find the files these tests put there.
class StoresTest : public TemplateTest {
 protected:
  // A field "Flow" of template name in the database file.
  void Put(const std::string& file, const char* name) {
    CzyTemplateObject created(kUser, file.c_str(), name, 8000, 1, 1, 0);
    // A failed assertion here leaves Put only, not the calling test, which then goes on without
    // the field.
    ASSERT_TRUE(created.IsValid());
    created.CreateObjectSlot("Flow");
  }
};

TEST_F(StoresTest, UserTemplatesAreCreatedInTheUserDataDirectory) {
  // Moves the user store to a folder of its own, apart from the system cache, so a mix-up of the
  // two would show. The folder has to be there before the constructor below creates its file in
  // it.
  setenv("ZY_USER_DATA_DIR", (scratch_.path() + "/user").c_str(), 1);
  ASSERT_EQ(mkdir((scratch_.path() + "/user").c_str(), 0700), 0);
  // With a null file name the constructor picks the store itself: flag 0 gives MetUser. The path
  // it reports joins the name with a backslash, while the file on disk is an ordinary one ending
  // in ".obx".
  CzyTemplateUserObject user(1, nullptr, "Pump", 8000, 0, 1, 0);
  EXPECT_TRUE(user.IsValid());
  EXPECT_EQ(user.FnWithPath(), scratch_.path() + "/user\\MetUser");
  EXPECT_TRUE(ffile_exists((scratch_.path() + "/user/MetUser.obx").c_str()));
  user.CreateObjectSlot("Flow");

  // This form takes no file name and finds the object created just above.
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

}  // namespace
}  // namespace templatetest
