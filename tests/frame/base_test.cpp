// The base classes: allocation operators, validity, name and file handling, display names.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "zybase.h"

// The exhaustion test asks for an impossible block; under AddressSanitizer that must come back
// as null, as it does from the plain heap.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// A stored thing that exists or not, and whose creation succeeds or not.
class TestObject : public CzyBaseObject {
 public:
  // The base always receives class id 7, which the ownership and copy tests read back through
  // ClassId. exists and creates are the fixed answers that Exists and Create will give.
  TestObject(unsigned long instance, const char* name, int exists, int creates)
      : CzyBaseObject(instance, name, 7), exists_(exists), creates_(creates) {}
  // Only the owner reaches the base, so exists_ and creates_ keep their defaults of 0: such a
  // child counts as missing and cannot be created. owner may be null.
  explicit TestObject(TestObject* owner) : CzyBaseObject(owner) {}

  // Counts the call before answering. A creation that was skipped and one that failed both leave
  // the object invalid, and only createCalls (0 or 1) tells them apart.
  int Create() override {
    ++createCalls;
    return creates_;
  }
  int Exists() override { return exists_; }
  int Delete() override { return 0; }

  using CzyBase::SetValid;
  int createCalls = 0;

 private:
  int exists_ = 0;
  int creates_ = 0;
};

// Its constructor fails, so the placement delete that matches the new must run.
class FailingObject : public TestObject {
 public:
  // The TestObject part is complete when the throw happens, so its destructor runs first and then
  // the delete that matches the new gives the memory back.
  FailingObject() : TestObject(1, "failing", 1, 1) { throw std::runtime_error("fails"); }
};

TEST(BaseMemTest, FillNewSetsEveryByteAndArraysUseTheClassOperators) {
  // Calling the operator directly gives raw memory with no constructor run over it, so the fill
  // byte can be checked at each of the 64 positions.
  unsigned char* block = static_cast<unsigned char*>(CzyBaseMem::operator new(64, '\x5a'));
  ASSERT_NE(nullptr, block);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(0x5a, block[i]);
  // No object lives in this block, so it goes back through the operator and not through a delete
  // expression, which would run a destructor.
  CzyBaseMem::operator delete(block);

  // The zero fill comes before the constructor runs, so the name the constructor sets must still
  // be there afterwards.
  TestObject* filled = new ('\0') TestObject(3, "filled", 1, 0);
  ASSERT_NE(nullptr, filled);
  EXPECT_STREQ("filled", filled->ObjectName());
  delete filled;

  CzyBase* tracked = new (__FILE__, __LINE__) TestObject(3, "tracked", 1, 0);
  ASSERT_NE(nullptr, tracked);
  delete tracked;  // through the virtual destructor

  TestObject* plain = new TestObject(3, "plain", 1, 0);
  delete plain;
  CzyBaseMem* array = new CzyBaseMem[4];
  delete[] array;
}

// SIZE_MAX - 64 is too large for any heap, yet up to 64 bytes can be added to it without wrapping
// round to a small request. Each form must return null instead of throwing std::bad_alloc.
TEST(BaseMemTest, ExhaustionGivesNullWithoutThrowing) {
  EXPECT_EQ(nullptr, CzyBaseMem::operator new(SIZE_MAX - 64, 'x'));
  EXPECT_EQ(nullptr, CzyBaseMem::operator new(SIZE_MAX - 64, __FILE__, __LINE__));
  EXPECT_EQ(nullptr, CzyBaseMem::operator new(SIZE_MAX - 64));
  EXPECT_EQ(nullptr, CzyBaseMem::operator new[](SIZE_MAX - 64, 'x'));
}

// C++ looks for a delete whose extra parameters match those of the new that was used, and releases
// nothing if there is none. Each form of new therefore needs its own failing construction here.
TEST(BaseMemTest, FailedConstructorReleasesItsBlock) {
  // The sanitizer build reports a leak if a matching delete is missing.
  EXPECT_THROW(new ('\0') FailingObject(), std::runtime_error);
  EXPECT_THROW(new (__FILE__, __LINE__) FailingObject(), std::runtime_error);
  EXPECT_THROW(new FailingObject(), std::runtime_error);
}

TEST(BaseTest, ValidateAsksExistsThenCreatesOnlyWhenRequested) {
  struct Case {
    // exists and creates set up the object and request is the argument of Validate; valid and
    // createCalls are the expected outcome. In the last row Exists gives 0, the request leads to
    // one Create, that gives 0 too, and the object stays invalid.
    int exists, creates, request, valid, createCalls;
  } cases[] = {
      {1, 0, 0, 1, 0},  // found
      {1, 1, 1, 1, 0},  // found: no creation
      {0, 1, 0, 0, 0},  // missing, no request
      {0, 1, 1, 1, 1},  // created
      {0, 0, 1, 0, 1},  // creation failed
  };
  for (const Case& c : cases) {
    // A new object for each row starts createCalls at 0 again.
    TestObject object(1, "thing", c.exists, c.creates);
    object.SetValid(1);  // Validate starts from a cleared flag
    object.Validate(c.request);
    // The label runs the three inputs together, so a failure in the third row prints 010.
    EXPECT_EQ(c.valid, object.IsValid()) << c.exists << c.creates << c.request;
    EXPECT_EQ(c.createCalls, object.createCalls) << c.exists << c.creates << c.request;
  }
}

TEST(BaseTest, OwnerGivesInstanceNameAndClassButNoFile) {
  TestObject owner(10001, "Pump", 1, 0);
  // The owner gets a file, a path and an Oi so that the nulls and the zero expected of the child
  // show that these are not handed down.
  owner.SetFn("/data/x/plant.obx");
  owner.SetOi(12);
  TestObject child(&owner);
  EXPECT_EQ(10001u, child.UserInstance());
  EXPECT_STREQ("Pump", child.ObjectName());
  // The texts are equal but the pointers differ: the child holds its own copy of the name and does
  // not lean on the owner's storage.
  EXPECT_NE(owner.ObjectName(), child.ObjectName());
  EXPECT_EQ(7u, child.ClassId());
  EXPECT_EQ(0u, child.Oi());
  EXPECT_EQ(nullptr, child.Fn());
  EXPECT_EQ(nullptr, child.Path());
  EXPECT_EQ(0, child.IsValid());

  // A null owner is accepted and gives zero for instance and class and a null name.
  TestObject orphan(nullptr);
  EXPECT_EQ(0u, orphan.UserInstance());
  EXPECT_EQ(nullptr, orphan.ObjectName());
  EXPECT_EQ(0u, orphan.ClassId());
}

TEST(BaseTest, CopiesOwnEveryText) {
  TestObject* original = new TestObject(5, "Pump", 1, 0);
  original->SetFn("C:\\data\\plant.obx");
  original->SetOi(3);
  // exists is 1, so this makes the original valid, and the copies are expected to carry that flag
  // along with the texts.
  original->Validate(0);
  TestObject copy(*original);
  TestObject assigned(1, "other", 0, 0);
  // The target already holds a name, a path and a file name, so the assignment has to replace
  // texts and not just fill empty members.
  assigned.SetFn("/elsewhere/x");
  assigned = *original;
  // Assigning an object to itself would lose the texts if the operator released its own before
  // copying from the source.
  assigned = assigned;
  EXPECT_NE(original->ObjectName(), copy.ObjectName());
  EXPECT_NE(original->Fn(), assigned.Fn());
  delete original;  // the copies keep their texts
  for (TestObject* o : {&copy, &assigned}) {
    EXPECT_EQ(5u, o->UserInstance());
    EXPECT_EQ(1, o->IsValid());
    EXPECT_EQ(3u, o->Oi());
    EXPECT_EQ(7u, o->ClassId());
    EXPECT_STREQ("Pump", o->ObjectName());
    EXPECT_STREQ("plant.obx", o->Fn());
    EXPECT_STREQ("C:\\data\\", o->Path());
    EXPECT_STREQ("C:\\data\\plant.obx", o->FnWithPath());
  }
}

TEST(BaseTest, SettersCopyAndNullClears) {
  TestObject object(1, nullptr, 0, 0);
  std::string name = "Pump";
  object.SetObjectName(name.c_str());
  object.SetPath("/p/");
  // Changes the caller's buffer after the call; an object that had kept the pointer would no
  // longer read Pump.
  name = "xxxx";
  EXPECT_STREQ("Pump", object.ObjectName());
  EXPECT_EQ(1, object.HasPath());
  object.SetPath("");
  // An empty path counts as no path, just as a null one does, although only SetPath(nullptr) is
  // expected to make Path return null.
  EXPECT_EQ(0, object.HasPath());
  object.SetPath(nullptr);
  EXPECT_EQ(nullptr, object.Path());
  object.SetObjectName(nullptr);
  EXPECT_EQ(nullptr, object.ObjectName());
  object.SetClassId(91);
  EXPECT_EQ(91u, object.ClassId());
}

TEST(BaseObjectFileTest, SetFnSplitsPathAndFileName) {
  struct Case {
    const char* before;  // path before SetFn (null: none)
    const char* name;
    const char* path;
    const char* fn;
    const char* withPath;
  } cases[] = {
      {nullptr, "C:\\data\\plant.001", "C:\\data\\", "plant", "C:\\data\\plant"},
      {nullptr, "/data/x/plant.001", "/data/x/", "plant", "/data/x/plant"},
      {nullptr, "C:\\data/mixed\\plant.obx", "C:\\data/mixed\\", "plant.obx",
       "C:\\data/mixed\\plant.obx"},
      {nullptr, "plant.obx", nullptr, "plant.obx", "plant.obx"},
      {"D:\\x\\", "plant.obx", "D:\\x\\", "plant.obx", "D:\\x\\plant.obx"},
      {"D:\\x\\", "plant", "D:\\x\\", "plant", "D:\\x\\plant"},
      {"D:\\x", "plant", "D:\\x", "plant", "D:\\x\\plant"},
      {"/srv/db", "plant", "/srv/db", "plant", "/srv/db\\plant"},
      {"/old/", "/new/plant.1", "/new/", "plant.1", "/new/plant.1"},
      {nullptr, "archive.tar.012", nullptr, "archive.tar", "archive.tar"},
      {nullptr, "plant.", nullptr, "plant.", "plant."},
      {nullptr, "./plant", "./", "plant", "./plant"},
      {"/p/", nullptr, "/p/", nullptr, nullptr},
      {"/p/", "", "/p/", "", ""},
  };
  for (const Case& c : cases) {
    TestObject object(1, "o", 1, 0);
    object.SetPath(c.before);
    // An ending of a dot and three digits is dropped, so plant.001 becomes plant and
    // archive.tar.012 becomes archive.tar. The endings .obx and .1 and a lone final dot stay.
    object.SetFn(c.name);
    // A std::string must not be built from a null pointer, and one row has a null name.
    const std::string label = c.name != nullptr ? c.name : "(null)";
    // EXPECT_STREQ takes two nulls as equal but null and "" as different, so the table can tell an
    // unset text from an empty one.
    EXPECT_STREQ(c.path, object.Path()) << label;
    EXPECT_STREQ(c.fn, object.Fn()) << label;
    // When the path does not end in a separator a backslash is put in, even after forward slashes:
    // /srv/db and plant give /srv/db\plant.
    EXPECT_STREQ(c.withPath, object.FnWithPath()) << label;
  }
}

TEST(BaseObjectFileTest, OwnTextsSetAgainAreKept) {
  TestObject object(1, "Pump", 1, 0);
  object.SetFn("/data/x/plant.obx");
  // The argument is the object's own text, so the setter must copy it before releasing the old
  // one. The next calls repeat this for the path and the file name.
  object.SetObjectName(object.ObjectName());
  object.SetPath(object.Path());
  object.SetFn(object.Fn());
  EXPECT_STREQ("Pump", object.ObjectName());
  EXPECT_STREQ("/data/x/", object.Path());
  EXPECT_STREQ("plant.obx", object.Fn());
  // The joined text is split again into the same two parts, so a full name survives the round
  // trip.
  object.SetFn(object.FnWithPath());
  EXPECT_STREQ("/data/x/plant.obx", object.FnWithPath());
  object.SetFn(object.Path());  // a directory alone: no file name
  EXPECT_STREQ("/data/x/", object.Path());
  EXPECT_STREQ("", object.Fn());
}

TEST(BaseObjectFileTest, WithoutPathFnWithPathIsFn) {
  TestObject object(1, "o", 1, 0);
  object.SetFn("plant");
  // This compares addresses, not characters: without a path FnWithPath must hand back the very
  // pointer that Fn gives.
  EXPECT_EQ(object.Fn(), object.FnWithPath());
}

TEST(BaseObjectFileTest, PartsBeyondTheirLimitsRefuseTheName) {
  // One slash, 1013 letters and one slash make 1015 characters, the longest directory accepted
  // here. The limits for the other parts are 255 characters for the name and a dot plus eight for
  // the extension; each refused row goes beyond one limit.
  const std::string dir1015 = "/" + std::string(1013, 'd') + "/";
  const std::string file255(255, 'f');
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {dir1015 + file255 + ".abcdefgh", true},
      {"/" + dir1015 + "plant", false},
      {"/p/" + file255 + "f", false},
      {"/p/plant.abcdefghi", false},
      {std::string(100000, '/') + "plant", false},
  };
  for (const Case& c : cases) {
    TestObject object(1, "o", 1, 0);
    object.SetPath("/kept/");
    // This name is accepted and turns the path from /kept/ into /first/, so the object holds both
    // parts when the name under test arrives.
    object.SetFn("/first/db");
    object.SetFn(c.name.c_str());
    if (c.accepted) {
      EXPECT_STREQ(dir1015.c_str(), object.Path());
      EXPECT_EQ(file255 + ".abcdefgh", object.Fn());
    } else {
      // A refused name leaves the path as it was but drops the earlier file name, so Fn and
      // FnWithPath both become null and db is gone.
      EXPECT_STREQ("/first/", object.Path()) << c.name.size();
      EXPECT_EQ(nullptr, object.Fn()) << c.name.size();
      EXPECT_EQ(nullptr, object.FnWithPath());
    }
  }
}

// Works in folder while it lives; the test's failure does not strand later tests there.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& folder) {
    // An empty previous_ marks that the old folder could not be read, and the destructor then
    // makes no attempt to go back.
    if (getcwd(previous_, sizeof previous_) == nullptr) previous_[0] = '\0';
    EXPECT_EQ(0, chdir(folder.c_str()));
  }
  ~WorkingFolder() {
    if (previous_[0] != '\0') {
      EXPECT_EQ(0, chdir(previous_));
    }
  }

 private:
  char previous_[4096];
};

class DisplayNameTest : public zytest::ScratchTest {
 protected:
  // Mapper names are shared by the whole process, so they are cleared before and after each test;
  // one left behind would change what later tests read.
  void SetUp() override {
    DisplayMapper::Clear();
    _zy_ld_3();
  }
  void TearDown() override {
    DisplayMapper::Clear();
    _zy_ld_4();
  }
};

TEST_F(DisplayNameTest, FallsBackToTheObjectName) {
  TestObject object(1, "Pump", 1, 0);
  object.SetFn(scratch_.file("plant").c_str());
  CzyString name;
  object.BaseDisplayName(name);
  EXPECT_STREQ("Pump", name.Text());
  EXPECT_EQ(0, object.HasBaseDisplayName());

  TestObject unnamed(1, nullptr, 1, 0);
  // The old text shows that an object without a name writes an empty result and does not leave the
  // caller's string untouched.
  name = "stale";
  unnamed.BaseDisplayName(name);
  EXPECT_STREQ("", name.Text());
}

TEST_F(DisplayNameTest, MapperNameIsSharedByEveryObjectOfThatName) {
  TestObject first(1, "Pump", 1, 0);
  first.SetFn("/a/one");
  TestObject second(1, "Pump", 1, 0);
  // The two Pump objects have different folders and files, so a shared result shows that the
  // mapper goes by object name alone.
  second.SetFn("/b/two");
  TestObject other(1, "Valve", 1, 0);
  first.SetBaseDisplayName("Main pump");
  first.SetBaseDisplayName(nullptr);  // ignored
  CzyString name;
  for (TestObject* o : {&first, &second}) {
    o->BaseDisplayName(name);
    EXPECT_STREQ("Main pump", name.Text());
    EXPECT_EQ(1, o->HasBaseDisplayName());
  }
  other.BaseDisplayName(name);
  EXPECT_STREQ("Valve", name.Text());
  EXPECT_EQ(0, other.HasBaseDisplayName());
}

// The store is asked with the bare file name, so the slot is found only while that database
// is open and the name reaches it (here: from the working folder).
TEST_F(DisplayNameTest, StoreSlotIsReadThroughParentsWhileTheDatabaseIsOpen) {
  // Declared first so that it lasts for the whole test; a failed ASSERT returns early, and the
  // destructor still restores the folder.
  WorkingFolder inScratch(scratch_.path());
  ASSERT_NE(0, _zy_ld_22("plant"));
  ASSERT_NE(0, _zy_ld_13("plant", "Base", "Display Name", "Pump, centrifugal"));
  // The display name is stored on Base only. Naming Base in the type slot makes it a parent of
  // Pump, through which the lookup reaches the text.
  ASSERT_NE(0, _zy_ld_13("plant", "Pump", "type", "Base"));

  TestObject object(1, "Pump", 1, 0);
  // SetFn splits off the folder and drops .001, which leaves plant, the same bare name the store
  // was given above.
  object.SetFn(scratch_.file("plant.001").c_str());
  CzyString name;
  object.BaseDisplayName(name);
  EXPECT_STREQ("Pump, centrifugal", name.Text());

  // A stored display name beyond 511 characters is not read.
  const std::string tooLong(600, 'n');
  ASSERT_NE(0, _zy_ld_13("plant", "Long", "Display Name", tooLong.c_str()));
  TestObject longName(1, "Long", 1, 0);
  longName.SetFn("plant");
  longName.BaseDisplayName(name);
  // The 600 characters are not cut to fit; the object name is used in their place.
  EXPECT_STREQ("Long", name.Text());

  // The slot is still stored and its database is open, so this shows that the mapper comes before
  // the store.
  object.SetBaseDisplayName("From mapper");
  object.BaseDisplayName(name);
  EXPECT_STREQ("From mapper", name.Text());
  // Without this the mapper's name would answer the next lookup and hide the effect of closing the
  // database.
  DisplayMapper::Clear();

  ASSERT_NE(0, _zy_ld_34("plant"));
  object.BaseDisplayName(name);
  EXPECT_STREQ("Pump", name.Text());
}

}  // namespace
