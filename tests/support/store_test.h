// A test on a database in a fresh folder: the store is started before each test and its work
// ended after it (which closes whatever is still open), and a slot's stored text can be read
// straight from the store to check what the library wrote.
#ifndef ZYBASE_TESTS_SUPPORT_STORE_TEST_H
#define ZYBASE_TESTS_SUPPORT_STORE_TEST_H

#include <string>

#include "tests/support/scratch.h"

namespace zytest {

class StoreTest : public ScratchTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The object's own slot text as the store holds it, read with the file opened for the read
  // when it is closed; "<absent>" when the store has no value.
  std::string Stored(const char* object, const std::string& slot);

  // The name of the chunk of slot at index.
  static std::string Chunk(const std::string& slot, int index);

  std::string db_;  // the database "plant" in the test's folder
};

}  // namespace zytest

#endif
