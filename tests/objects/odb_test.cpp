// CzyODB and CzySysODB against real database files in a fresh folder: construction and
// validity, the open state, whole-database operations, object operations, and the refusals of
// a read-only handle, both one opened read-only on request and one that a child process forces
// to read-only by holding the update lock.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/lock_holder.h"
#include "tests/support/scratch.h"
#include "zybase.h"

namespace {

constexpr unsigned long kUser = 10001;

// Joins a list with newlines, so one comparison checks its entries, their order and their number.
// The result is a std::string copy, because the joined buffer dies on return.
std::string Lines(const CStrList& list) {
  CzyString joined;
  list.GetTextList(joined, "\n");
  return joined.Str();
}

class OdbTest : public zytest::ScratchTest {
 protected:
  void SetUp() override { ASSERT_TRUE(zyBaseInitialize("odb test")); }
  void TearDown() override { zyBaseTerminate(); }

  std::string Name(const std::string& db) { return scratch_.file(db); }

  // A database with the objects Base, Pump (parent Base) and Motor, closed in the store.
  std::string MakePlant(const std::string& db = "plant") {
    std::string name = Name(db);
    // The last argument 1 asks for the file to be created. The handle's destructor closes it on
    // return, which is what leaves the plant closed for the caller.
    CzyODB handle(kUser, name.c_str(), 1);
    // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(handle.IsValid());
    EXPECT_TRUE(handle.CreateObject("Base", nullptr));
    EXPECT_TRUE(handle.CreateObject("Pump", "Base"));
    EXPECT_TRUE(handle.CreateObject("Motor", ""));
    return name;
  }

  static bool FileExists(const std::string& db) { return zy_store_exists(db.c_str()) != 0; }
};

TEST_F(OdbTest, ExistingDatabaseIsValidAndCountsAsOpenBeforeOpen) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  EXPECT_TRUE(handle.IsValid());
  EXPECT_TRUE(handle.IsOpen());
  EXPECT_TRUE(handle.CanWrite());
  EXPECT_STREQ(name.c_str(), handle.DB());
  EXPECT_EQ(kUser, handle.UserInstance());
}

// A handle that counts as open works without Open: each operation opens the database for the
// one call (read-only to read, for update to write) and leaves it closed again.
TEST_F(OdbTest, AHandleThatCountsAsOpenWorksWithoutOpen) {
  std::string name = MakePlant();
  std::string other = MakePlant("other");
  CzyODB handle(kUser, name.c_str(), 0);
  CStrList names;
  EXPECT_TRUE(handle.GetObjects(names));
  EXPECT_EQ("Base\nPump\nMotor", Lines(names));
  EXPECT_TRUE(handle.ObjectExists("Pump"));
  CStrList parents;
  EXPECT_TRUE(handle.GetParents("Pump", parents));
  EXPECT_EQ("Base", Lines(parents));
  EXPECT_TRUE(handle.CreateObject("Valve", "Base"));
  EXPECT_TRUE(handle.CopyObject("Valve", "Valve 2", nullptr));
  EXPECT_TRUE(handle.CopyObject("Valve", "Valve 3", other.c_str()));
  EXPECT_TRUE(handle.DeleteObjects("Motor"));
  std::unique_ptr<CzyGenericObject> pump(handle.InstantiateObject("Pump", 0, nullptr));
  EXPECT_NE(nullptr, pump);
  EXPECT_EQ(0, _zy_ld_57(name.c_str())) << "opened for each call only";
  EXPECT_EQ(0, _zy_ld_57(other.c_str()));

  names.RemoveAll();
  ASSERT_TRUE(handle.GetObjects(names));
  EXPECT_EQ("Base\nPump\nValve\nValve 2", Lines(names));
  CzyODB target(kUser, other.c_str(), 0);
  EXPECT_TRUE(target.ObjectExists("Valve 3"));

  zytest::UpdateLockHolder lock(name);
  ASSERT_TRUE(lock.holds());
  EXPECT_TRUE(handle.ObjectExists("Valve")) << "reads beside another process's update open";
  EXPECT_FALSE(handle.CreateObject("Gauge", nullptr)) << "the update lock is elsewhere";
  EXPECT_FALSE(handle.DeleteObjects("Valve"));
  EXPECT_TRUE(handle.ObjectExists("Valve"));
}

TEST_F(OdbTest, MissingDatabaseIsCreatedOnlyOnRequest) {
  std::string name = Name("new");
  {
    // The inner scope ends this handle before the file check, so its destructor is also shown to
    // leave no file behind.
    CzyODB handle(kUser, name.c_str(), 0);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(handle.IsOpen());
    EXPECT_FALSE(handle.CreateObject("Pump", nullptr));
    // The create request of 1 is for the object; it does not bring the missing database into
    // being.
    EXPECT_EQ(nullptr, handle.InstantiateObject("Pump", 1, nullptr));
  }
  EXPECT_FALSE(FileExists(name));

  CzyODB handle(kUser, name.c_str(), "any context", 1);
  EXPECT_TRUE(handle.IsValid());
  EXPECT_TRUE(FileExists(name));
  EXPECT_NE(0, _zy_ld_57(name.c_str()));  // left open for update
  EXPECT_TRUE(handle.CanWrite());
  EXPECT_TRUE(handle.CreateObject("Pump", nullptr));
}

TEST_F(OdbTest, NullOrEmptyNamesGiveAnInvalidHandleThatRefusesEverything) {
  // Both entries of a braced list must have one type, so the null needs a cast to stand beside the
  // empty string.
  for (const char* file : {static_cast<const char*>(nullptr), ""}) {
    // Creation is requested, so the handle is invalid because of its name and not because a file
    // is absent.
    CzyODB handle(kUser, file, 1);
    EXPECT_FALSE(handle.IsValid());
    // An empty name is reported as null too, so callers need to test DB() for null and not for an
    // empty string.
    EXPECT_EQ(nullptr, handle.DB());
    EXPECT_FALSE(handle.IsOpen());
    CStrList names;
    EXPECT_FALSE(handle.GetObjects(names));
    EXPECT_FALSE(handle.Copy(Name("copy").c_str()));
    EXPECT_FALSE(handle.WriteObjects(Name("out.json").c_str()));
    EXPECT_FALSE(handle.Close(0));
    EXPECT_FALSE(handle.Open(0));
    EXPECT_FALSE(handle.Open(1));
    EXPECT_FALSE(handle.Fix());
    EXPECT_FALSE(handle.Delete());
    EXPECT_FALSE(handle.CanWrite());
    EXPECT_FALSE(handle.DisplayRect2());
    EXPECT_FALSE(handle.SendMessageA("Pump", "hello"));
    EXPECT_FALSE(handle.CreateObject("Pump", nullptr));
    EXPECT_FALSE(handle.ObjectExists("Pump"));
  }
  // A null owner is accepted; with nobody to take the user instance from, it stays 0.
  CzyODB owned(static_cast<CzyBase*>(nullptr), nullptr, nullptr, 0);
  EXPECT_FALSE(owned.IsValid());
  EXPECT_EQ(0u, owned.UserInstance());
}

TEST_F(OdbTest, OwnerGivesTheUserInstance) {
  std::string name = MakePlant();
  CzyODB owner(kUser, name.c_str(), 0);
  // The instance comes from the owner, as no number is passed. Being declared second, this handle
  // is also destroyed before its owner.
  CzyODB owned(&owner, name.c_str(), 0);
  EXPECT_EQ(kUser, owned.UserInstance());
  EXPECT_TRUE(owned.IsValid());
}

TEST_F(OdbTest, ContextIsOneUnlessSetAsANumber) {
  // The file does not exist and is not requested, yet the context can be read and set: it does not
  // depend on a valid database.
  CzyODB handle(kUser, Name("x").c_str(), "text", 0);
  EXPECT_EQ(1, handle.Context());
  EXPECT_EQ(1, handle.SetContext(5));
  EXPECT_EQ(5, handle.Context());
  // The context is 5 at this point and the call answers 1, so the result is not the previous
  // context. Text is not kept as a context; it puts the number back to 1.
  EXPECT_EQ(1, handle.SetContext("anything"));
  EXPECT_EQ(1, handle.Context());
}

TEST_F(OdbTest, CopiesOwnTheirDatabaseName) {
  std::string name = MakePlant();
  CzyODB original(kUser, name.c_str(), 0);
  original.SetContext(7);
  CzyODB copy(original);
  // Starts with another name, so the assignment has to replace a name already held, which the copy
  // constructor never meets.
  CzyODB assigned(kUser, Name("other").c_str(), 0);
  assigned = original;
  // Renaming the original after both copies is the real check: a shared name would now read
  // elsewhere in them.
  original.SetDB(Name("elsewhere").c_str());
  for (CzyODB* handle : {&copy, &assigned}) {
    EXPECT_STREQ(name.c_str(), handle->DB());
    EXPECT_TRUE(handle->IsValid());
    EXPECT_EQ(7, handle->Context());
  }
}

TEST_F(OdbTest, StaticNameOperations) {
  std::string name = MakePlant();
  std::string copy = Name("copy");
  for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
    EXPECT_FALSE(CzyODB::Exists(bad));
    EXPECT_FALSE(CzyODB::Delete(bad));
    EXPECT_FALSE(CzyODB::CopyDB(bad, copy.c_str()));
    EXPECT_FALSE(CzyODB::CopyDB(name.c_str(), bad));
  }
  EXPECT_FALSE(CzyODB::CopyDB(Name("missing").c_str(), copy.c_str()));
  EXPECT_FALSE(CzyODB::Delete(Name("missing").c_str()));

  EXPECT_TRUE(CzyODB::Exists(name.c_str()));
  EXPECT_TRUE(CzyODB::CopyDB(name.c_str(), copy.c_str()));
  // Opening the copy and finding Pump shows that the content came across, not just that a file
  // appeared.
  CzyODB copied(kUser, copy.c_str(), 0);
  ASSERT_TRUE(copied.Open(1));
  EXPECT_TRUE(copied.ObjectExists("Pump"));
  copied.Close(0);
  // A copy onto an existing database fails in the store, and says so.
  EXPECT_FALSE(CzyODB::CopyDB(name.c_str(), copy.c_str()));

  EXPECT_TRUE(CzyODB::Delete(copy.c_str()));
  // The static Exists follows the file: once the copy is deleted, the same name answers false.
  EXPECT_FALSE(CzyODB::Exists(copy.c_str()));
}

TEST_F(OdbTest, OpenAndCloseKeepTheFlags) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));
  EXPECT_NE(0, _zy_ld_57(name.c_str()));
  EXPECT_TRUE(handle.IsOpen());
  EXPECT_FALSE(handle.CanWrite());
  // Create answers 0 on an existing file. The check after it guards against a failed call
  // resetting the handle to writable.
  EXPECT_FALSE(handle.Create());  // the file exists: the flags stay as they are
  EXPECT_FALSE(handle.CanWrite());
  EXPECT_TRUE(handle.Close(0));
  EXPECT_EQ(0, _zy_ld_57(name.c_str()));
  EXPECT_TRUE(handle.IsOpen());     // the file still exists
  EXPECT_FALSE(handle.CanWrite());  // the read-only flag outlives the close

  // A new Open decides the mode afresh, so 0 lifts the read-only flag left over from the earlier
  // open.
  ASSERT_TRUE(handle.Open(0));
  EXPECT_TRUE(handle.CanWrite());
  // Closing with 1 leaves the file closed in the store, just as closing with 0 did above.
  EXPECT_TRUE(handle.Close(1));
  EXPECT_EQ(0, _zy_ld_57(name.c_str()));
}

TEST_F(OdbTest, OpenReopensInTheNewMode) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));
  ASSERT_TRUE(handle.Open(0));  // closes the read-only open first
  EXPECT_TRUE(handle.CanWrite());
  // CanWrite only reports the handle's view; creating an object proves that the store really has
  // the file open for update.
  EXPECT_TRUE(handle.CreateObject("Valve", nullptr));
  EXPECT_TRUE(handle.ObjectExists("Valve"));
}

// A handle that never opened the database leaves it open when destroyed, so that another
// handle of the process keeps its update lock; one that opened it closes it.
TEST_F(OdbTest, TheDestructorClosesOnlyWhatTheHandleOpened) {
  std::string name = MakePlant();
  CzyODB first(kUser, name.c_str(), 0);
  ASSERT_TRUE(first.Open(0));
  { CzyODB second(kUser, name.c_str(), 0); }
  EXPECT_EQ(1, _zy_ld_57(name.c_str()));
  zytest::UpdateLockHolder lock(name);
  EXPECT_FALSE(lock.holds()) << "the first handle still holds the update lock";
  {
    CzyODB joiner(kUser, name.c_str(), 0);
    ASSERT_TRUE(joiner.Open(1)) << "the database is open already: it keeps its mode";
  }
  EXPECT_TRUE(first.CreateObject("Valve", nullptr)) << "still open for update";
  ASSERT_TRUE(first.Close(0));
  {
    CzyODB opener(kUser, name.c_str(), 0);
    ASSERT_TRUE(opener.Open(1));
  }
  EXPECT_EQ(0, _zy_ld_57(name.c_str())) << "a handle that opened the database closes it";
}

TEST_F(OdbTest, ObjectListsAppendToTheCallersList) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  CStrList names;
  names.Append("Earlier");
  EXPECT_TRUE(handle.GetObjects(names));
  // The entry already in the list stays in front, and the objects follow in the order MakePlant
  // created them, not by alphabet.
  EXPECT_EQ("Earlier\nBase\nPump\nMotor", Lines(names));

  CStrList parents;
  EXPECT_TRUE(handle.GetParents("Pump", parents));
  // The second call is deliberate: lists are neither cleared nor checked for duplicates, so Base
  // appears twice. A caller that reuses a list must empty it first.
  EXPECT_TRUE(handle.GetParents("Pump", parents));
  EXPECT_EQ("Base\nBase", Lines(parents));
  EXPECT_FALSE(handle.GetParents(nullptr, parents));
  EXPECT_FALSE(handle.ObjectExists(nullptr));
  EXPECT_FALSE(handle.ObjectExists(""));
  EXPECT_FALSE(handle.ObjectExists("Nothing"));
}

// The names of 100,000 objects take about 1.2 MB, far past the store's usual listing buffer.
TEST_F(OdbTest, ListingsAreNeverCappedByABuffer) {
  std::string name = Name("big");
  CzyODB handle(kUser, name.c_str(), 1);
  ASSERT_TRUE(handle.IsValid());
  const int kObjects = 100000;
  // One begin and commit enclose the whole batch of inserts, and the listing is read after the
  // commit.
  ASSERT_TRUE(zy_store_begin(name.c_str()));
  for (int i = 0; i < kObjects; ++i) {
    ASSERT_TRUE(_zy_ld_20(name.c_str(), ("Object " + std::to_string(i)).c_str(), ""));
  }
  ASSERT_TRUE(zy_store_commit(name.c_str()));
  CStrList names;
  ASSERT_TRUE(handle.GetObjects(names));
  ASSERT_EQ(kObjects, names.GetLength());
  EXPECT_STREQ("Object 0", names.GetTextAt(0));
  EXPECT_STREQ("Object 99999", names.GetTextAt(kObjects - 1));

  // A parent list past the same size, read by the handle, the object and the parents helper.
  std::string parents;
  // Each line has 14 letters and spaces, the digits and a newline. For 8000 lines that makes
  // 120,000 plus 30,890 digits, or 150,889 characters once the last newline is dropped, well past
  // 65,536. No objects with these names exist, so a parent list may name absent objects.
  for (int i = 0; i < 8000; ++i) parents += "Parent number " + std::to_string(i) + "\n";
  // Lines puts newlines between entries only, so a trailing one would make the comparison at the
  // end fail.
  parents.pop_back();
  ASSERT_GT(parents.size(), 65536u);
  std::unique_ptr<CzyGenericObject> skid(handle.InstantiateObject("Skid", 1, parents.c_str()));
  ASSERT_NE(nullptr, skid);
  CStrList fromHandle;
  CStrList fromObject;
  CStrList fromSlot;
  EXPECT_TRUE(handle.GetParents("Skid", fromHandle));
  // The cast calls GetParents through CzyValueObject and the next line calls it through
  // CzyGenericObject, so both ways of reading the parents are held to the same full list.
  EXPECT_TRUE(static_cast<CzyValueObject&>(*skid).GetParents(fromObject));
  EXPECT_TRUE(skid->GetParents(fromSlot));
  for (const CStrList* list : {&fromHandle, &fromObject, &fromSlot}) {
    EXPECT_EQ(parents, Lines(*list));
  }
}

TEST_F(OdbTest, CreateObjectWithSeveralParents) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  EXPECT_FALSE(handle.CreateObject(nullptr, "Base"));
  EXPECT_FALSE(handle.CreateObject("", "Base"));
  // A parent list longer than the old fixed buffer reaches the store whole.
  std::string longParent(600, 'p');
  // Parents are separated by newlines and come back in the order given. The third is a
  // 600-character name of no existing object.
  EXPECT_TRUE(handle.CreateObject("Skid", ("Pump\nMotor\n" + longParent).c_str()));
  CStrList parents;
  EXPECT_TRUE(handle.GetParents("Skid", parents));
  EXPECT_EQ("Pump\nMotor\n" + longParent, Lines(parents));
}

TEST_F(OdbTest, DeleteObjectsSkipsEmptyNamesAndReportsTheLastDeletion) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  CStrList list;
  list.Append("Base");
  list.Append("");
  list.Append("Motor");
  // The empty middle entry is passed over, and the result comes from deleting Motor.
  EXPECT_NE(0, handle.DeleteObjects(list));
  EXPECT_FALSE(handle.ObjectExists("Base"));
  EXPECT_FALSE(handle.ObjectExists("Motor"));
  // The result is that of the last deletion, whatever the earlier ones gave.
  ASSERT_TRUE(handle.CreateObject("Base", nullptr));
  // Base is deleted and Missing fails, so the answer is 0 although the database has changed. A 0
  // therefore does not mean that nothing was deleted.
  EXPECT_EQ(0, handle.DeleteObjects("Base\nMissing"));
  EXPECT_FALSE(handle.ObjectExists("Base"));
  ASSERT_TRUE(handle.CreateObject("Base", nullptr));
  // The reverse case: Missing fails first, the blank line is skipped, and the successful deletion
  // of Base decides the answer.
  EXPECT_NE(0, handle.DeleteObjects("Missing\n\nBase"));
  EXPECT_FALSE(handle.ObjectExists("Base"));

  CStrList onlyEmpty;
  onlyEmpty.Append("");
  // With no usable name no deletion takes place, and the result stays 0.
  EXPECT_EQ(0, handle.DeleteObjects(onlyEmpty));
  EXPECT_EQ(0, handle.DeleteObjects(static_cast<const char*>(nullptr)));
  EXPECT_EQ(0, handle.DeleteObjects(""));
  // The empty piece after the final newline does not count as a last deletion, so the success for
  // Pump stands.
  EXPECT_NE(0, handle.DeleteObjects("Pump\n"));
  EXPECT_FALSE(handle.ObjectExists("Pump"));
}

TEST_F(OdbTest, CopyObjectWithinAndBetweenDatabases) {
  std::string name = MakePlant();
  std::string other = MakePlant("other");
  CzyODB handle(kUser, name.c_str(), 0);
  EXPECT_FALSE(handle.CopyObject(nullptr, "Copy", nullptr));
  EXPECT_FALSE(handle.CopyObject("Pump", "", nullptr));

  ASSERT_TRUE(handle.Open(0));
  // A null database name means a copy within the handle's own database. The parents are copied
  // along, as the check on Pump 2 shows.
  EXPECT_TRUE(handle.CopyObject("Pump", "Pump 2", nullptr));
  CStrList parents;
  handle.GetParents("Pump 2", parents);
  EXPECT_EQ("Base", Lines(parents));

  // A second handle opens the target for update, so the copy lands in a file that is open and can
  // be checked through that handle.
  CzyODB target(kUser, other.c_str(), 0);
  ASSERT_TRUE(target.Open(0));
  EXPECT_TRUE(handle.CopyObject("Pump", "Copied", other.c_str()));
  EXPECT_TRUE(target.ObjectExists("Copied"));
}

TEST_F(OdbTest, InstantiateObjectHandsOutValidObjectsOnly) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  EXPECT_EQ(nullptr, handle.InstantiateObject(nullptr, 1, nullptr));
  EXPECT_EQ(nullptr, handle.InstantiateObject("", 1, nullptr));
  // A create argument of 0 only looks: an absent object gives null, and the check after it shows
  // that asking did not create it.
  EXPECT_EQ(nullptr, handle.InstantiateObject("Missing", 0, nullptr));
  EXPECT_FALSE(handle.ObjectExists("Missing"));

  // The caller owns the object handed out, hence the unique_ptr. It takes on the handle's user
  // instance.
  std::unique_ptr<CzyGenericObject> pump(handle.InstantiateObject("Pump", 0, nullptr));
  ASSERT_NE(nullptr, pump);
  EXPECT_STREQ("Pump", pump->ObjectName());
  EXPECT_EQ(kUser, pump->UserInstance());
  EXPECT_EQ(91u, pump->ClassId());

  // A create request on an absent name makes the object with the given parents in one step.
  std::unique_ptr<CzyGenericObject> made(handle.InstantiateObject("Valve", 1, "Pump"));
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(handle.ObjectExists("Valve"));
  CStrList parents;
  handle.GetParents("Valve", parents);
  EXPECT_EQ("Pump", Lines(parents));

  // With the create request, the parents given replace those of an existing object.
  std::unique_ptr<CzyGenericObject> again(handle.InstantiateObject("Pump", 1, "Motor"));
  ASSERT_NE(nullptr, again);
  CStrList replaced;
  handle.GetParents("Pump", replaced);
  EXPECT_EQ("Motor", Lines(replaced));
}

TEST_F(OdbTest, ReadOnlyHandleRefusesWritesAndKeepsReads) {
  std::string name = MakePlant();
  std::string other = MakePlant("other");
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));

  EXPECT_FALSE(handle.CanWrite());
  EXPECT_FALSE(handle.CreateObject("Valve", nullptr));
  EXPECT_FALSE(handle.DeleteObjects("Pump"));
  EXPECT_FALSE(handle.CopyObject("Pump", "Pump 2", nullptr));
  EXPECT_FALSE(handle.CopyObject("Pump", "Pump 2", ""));
  EXPECT_FALSE(handle.DisplayRect2());
  EXPECT_EQ(nullptr, handle.InstantiateObject("Valve", 1, nullptr));
  EXPECT_FALSE(handle.Fix());
  EXPECT_NE(0, _zy_ld_57(name.c_str()));  // Fix did not close it
  EXPECT_TRUE(handle.ObjectExists("Pump"));
  EXPECT_FALSE(handle.ObjectExists("Valve"));
  EXPECT_FALSE(handle.ObjectExists("Pump 2"));

  // Reads and a copy into another database still work.
  CStrList names;
  EXPECT_TRUE(handle.GetObjects(names));
  EXPECT_EQ(3, names.GetLength());
  std::unique_ptr<CzyGenericObject> pump(handle.InstantiateObject("Pump", 1, nullptr));
  EXPECT_NE(nullptr, pump);
  // Parents asked for cannot be written here: the object is handed out as it is stored.
  std::unique_ptr<CzyGenericObject> asked(handle.InstantiateObject("Pump", 1, "Z"));
  ASSERT_NE(nullptr, asked);
  CStrList parents;
  EXPECT_TRUE(asked->GetParents(parents));
  EXPECT_EQ("Base", Lines(parents));
  CzyODB target(kUser, other.c_str(), 0);
  ASSERT_TRUE(target.Open(0));
  EXPECT_TRUE(handle.CopyObject("Pump", "From read-only", other.c_str()));
  EXPECT_TRUE(target.ObjectExists("From read-only"));
}

TEST_F(OdbTest, WritableHandleOperations) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  EXPECT_TRUE(handle.DisplayRect2());
  // The file is open for update here, so the repair ends with it open again. The second repair
  // below starts from a closed file and leaves it closed.
  EXPECT_NE(0, handle.Fix());
  EXPECT_NE(0, _zy_ld_57(name.c_str()));  // opened again for update after the repair
  EXPECT_TRUE(handle.CanWrite());
  EXPECT_TRUE(handle.CreateObject("After fix", nullptr));
  EXPECT_TRUE(handle.ObjectExists("Pump"));

  // Closed in the store, the close finds nothing to close, so the repaired file stays closed.
  ASSERT_TRUE(handle.Close(0));
  EXPECT_NE(0, handle.Fix());
  EXPECT_EQ(0, _zy_ld_57(name.c_str()));
}

TEST_F(OdbTest, AnotherProcessHoldingTheUpdateLockForcesReadOnly) {
  std::string name = MakePlant();
  zytest::UpdateLockHolder holder(name);
  // Without the lock actually held, the refusals below would prove nothing, so the test stops
  // here.
  ASSERT_TRUE(holder.holds());
  CzyODB handle(kUser, name.c_str(), 0);
  // Validity depends on the file being there and not on whether it can be opened for update.
  EXPECT_TRUE(handle.IsValid());
  // The update open fails outright and does not fall back to read-only; the caller has to ask for
  // read-only itself, as the next line does.
  EXPECT_FALSE(handle.Open(0));
  ASSERT_TRUE(handle.Open(1));
  EXPECT_FALSE(handle.CanWrite());
  EXPECT_FALSE(handle.CreateObject("Valve", nullptr));
  EXPECT_FALSE(handle.DeleteObjects("Pump"));
  EXPECT_EQ(nullptr, handle.InstantiateObject("Valve", 1, nullptr));
  EXPECT_FALSE(handle.Fix());
  EXPECT_TRUE(handle.ObjectExists("Pump"));
  CStrList parents;
  EXPECT_TRUE(handle.GetParents("Pump", parents));
  EXPECT_EQ("Base", Lines(parents));
}

TEST_F(OdbTest, WholeDatabaseOperationsRestoreTheOpenMode) {
  std::string name = MakePlant();
  std::string file = scratch_.file("plant.json");
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));
  EXPECT_FALSE(handle.WriteObjects(nullptr));
  EXPECT_FALSE(handle.WriteObjects(""));
  // Export writes to a file outside the database, so a read-only handle may do it. Afterwards the
  // database is open again and still read-only.
  EXPECT_TRUE(handle.WriteObjects(file.c_str()));
  EXPECT_TRUE(ffile_exists(file.c_str()));
  EXPECT_NE(0, _zy_ld_57(name.c_str()));
  EXPECT_FALSE(handle.CanWrite());

  EXPECT_FALSE(handle.Copy(nullptr));
  // The source is only read, so a read-only handle may copy it, and it ends open in the mode it
  // had before.
  EXPECT_TRUE(handle.Copy(Name("copy").c_str()));
  EXPECT_NE(0, _zy_ld_57(name.c_str()));
  EXPECT_FALSE(handle.CanWrite());
  EXPECT_FALSE(handle.Copy(Name("copy").c_str()));  // the target exists now

  // The import goes into a newly created database that is open for update, so the mode to restore
  // here is writable, the opposite of the export above.
  CzyODB restored(kUser, Name("restored").c_str(), 1);
  EXPECT_FALSE(restored.ReadObjects(nullptr));
  EXPECT_TRUE(restored.ReadObjects(file.c_str()));
  EXPECT_TRUE(restored.CanWrite());
  EXPECT_NE(0, _zy_ld_57(Name("restored").c_str()));
  CStrList names;
  restored.GetObjects(names);
  // The round trip through the file keeps the order of the objects as well as their parents.
  EXPECT_EQ("Base\nPump\nMotor", Lines(names));
  CStrList parents;
  restored.GetParents("Pump", parents);
  EXPECT_EQ("Base", Lines(parents));

  CzyODB copied(kUser, Name("copy").c_str(), 0);
  ASSERT_TRUE(copied.Open(1));
  EXPECT_TRUE(copied.ObjectExists("Motor"));
}

TEST_F(OdbTest, WholeDatabaseOperationsLeaveAnExistingFileOpen) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  // Confirms that the file starts closed in the store, so the open state seen after the export is
  // the export's own doing.
  ASSERT_EQ(0, _zy_ld_57(name.c_str()));
  EXPECT_TRUE(handle.WriteObjects(scratch_.file("plant.json").c_str()));
  EXPECT_NE(0, _zy_ld_57(name.c_str()));  // it counted as open, so it is opened again
  EXPECT_TRUE(handle.CanWrite());
  EXPECT_TRUE(handle.CreateObject("Valve", nullptr));
}

// The context is the string that receives the last message as object, colon, text. The answer 7 is
// neither 0 nor 1, so the test can tell it from an ordinary success or refusal.
int CountMessages(const char*, const char* object, const char* message, void* context) {
  *static_cast<std::string*>(context) = std::string(object) + ":" + message;
  return 7;
}

TEST_F(OdbTest, SendMessageReturnsTheStoresAnswerAndReopens) {
  std::string name = MakePlant();
  std::string received;
  zy_store_set_message_handler(&CountMessages, &received);
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));
  // An empty object name or a null message answers 0, which cannot be mistaken for the handler's
  // 7.
  EXPECT_EQ(0, handle.SendMessageA("", "hello"));
  EXPECT_EQ(0, handle.SendMessageA("Pump", nullptr));
  EXPECT_EQ(7, handle.SendMessageA("Pump", "hello"));
  EXPECT_EQ("Pump:hello", received);
  // After the message the database is open again in its earlier read-only mode.
  EXPECT_NE(0, _zy_ld_57(name.c_str()));
  EXPECT_FALSE(handle.CanWrite());
  // The handler was registered with the address of a local string, so both are cleared before that
  // string goes out of scope.
  zy_store_set_message_handler(nullptr, nullptr);
}

TEST_F(OdbTest, DeleteRemovesTheFile) {
  std::string name = MakePlant();
  CzyODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(0));
  // Deleting works while this handle has the file open for update; no Close is needed first.
  EXPECT_TRUE(handle.Delete());
  EXPECT_FALSE(FileExists(name));
  EXPECT_FALSE(handle.Exists());
  // With the file gone there is nothing left to delete, so a repeated call answers false.
  EXPECT_FALSE(handle.Delete());
}

TEST_F(OdbTest, SystemHandleHandsOutSystemObjectsOnReadOnlyHandles) {
  std::string name = MakePlant();
  CzySysODB handle(kUser, name.c_str(), 0);
  ASSERT_TRUE(handle.Open(1));
  EXPECT_EQ(nullptr, handle.InstantiateObject("", 0, nullptr));
  EXPECT_EQ(nullptr, handle.InstantiateObject("Missing", 0, nullptr));
  // The system handle gives out CzySysGenericObject, again owned by the caller, and a read-only
  // open is enough to get an existing object.
  std::unique_ptr<CzySysGenericObject> pump(handle.InstantiateObject("Pump", 0, nullptr));
  ASSERT_NE(nullptr, pump);
  EXPECT_STREQ("Pump", pump->ObjectName());
  // Through the base handle type the read-only test still applies.
  CzyODB& base = handle;
  EXPECT_EQ(nullptr, base.InstantiateObject("Missing", 1, nullptr));
}

}  // namespace
