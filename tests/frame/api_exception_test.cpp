// CzyApiException: texts cut to 511 characters, null texts empty, copies independent.
#include <string>

#include <gtest/gtest.h>

#include "zybase.h"

namespace {

// Reaches the protected setString.
class ExposedException : public CzyApiException {
 public:
  using CzyApiException::setString;
};

TEST(ApiExceptionTest, DefaultIsEmptyWithCodeZero) {
  CzyApiException e;
  EXPECT_STREQ("", e.File());
  EXPECT_STREQ("", e.Line());
  EXPECT_STREQ("", e.Message());
  EXPECT_EQ(0, e.ErrorCode());
}

TEST(ApiExceptionTest, ConstructorsStoreEveryField) {
  // The line can be given as text or as a number. The second constructor call below passes 42 and
  // gets the text "42" back.
  CzyApiException text("pump.cpp", "17", "no pump", 5);
  EXPECT_STREQ("pump.cpp", text.File());
  EXPECT_STREQ("17", text.Line());
  EXPECT_STREQ("no pump", text.Message());
  EXPECT_EQ(5, text.ErrorCode());

  CzyApiException number(nullptr, 42, nullptr, -3);
  EXPECT_STREQ("", number.File());
  EXPECT_STREQ("42", number.Line());
  EXPECT_STREQ("", number.Message());
  EXPECT_EQ(-3, number.ErrorCode());
}

TEST(ApiExceptionTest, LongTextsAreCutTo511Characters) {
  const std::string longText(600, 'm');
  CzyApiException e(longText.c_str(), longText.c_str(), longText.c_str(), 1);
  EXPECT_EQ(longText.substr(0, 511), e.File());
  EXPECT_EQ(longText.substr(0, 511), e.Line());
  EXPECT_EQ(longText.substr(0, 511), e.Message());

  // A text of exactly 511 characters is the longest that must survive whole, which catches a limit
  // that is off by one.
  const std::string exact(511, 'x');
  e.SetMessage(exact.c_str());
  EXPECT_EQ(exact, e.Message());
}

TEST(ApiExceptionTest, CopiesOwnTheirTexts) {
  CzyApiException original("a.cpp", 3, "first", 9);
  CzyApiException copy(original);
  CzyApiException assigned;
  assigned = original;
  // The original changes only after both copies exist, so a copy that shared its texts would show
  // the new values.
  original.SetMessage("changed");
  original.SetFile(nullptr);
  original.SetErrorCode(0);
  // The same checks cover the copy constructor and the assignment operator.
  for (CzyApiException* e : {&copy, &assigned}) {
    EXPECT_STREQ("a.cpp", e->File());
    EXPECT_STREQ("3", e->Line());
    EXPECT_STREQ("first", e->Message());
    EXPECT_EQ(9, e->ErrorCode());
  }
}

TEST(ApiExceptionTest, ThrownAndCaughtByApplications) {
  try {
    // __LINE__ is an integer, so this takes the constructor with the numeric line.
    throw CzyApiException(__FILE__, __LINE__, "thrown", 2);
  } catch (CzyApiException& e) {
    EXPECT_STREQ("thrown", e.Message());
    EXPECT_EQ(2, e.ErrorCode());
  }
}

TEST(ApiExceptionTest, SetStringStaysInsideItsTarget) {
  ExposedException e;
  char target[8] = "xxxxxxx";
  // A null target or a size of 0 is refused with 0, and the target keeps its old text.
  EXPECT_EQ(0, e.setString(nullptr, "text", 8));
  EXPECT_EQ(0, e.setString(target, "text", 0));
  EXPECT_STREQ("xxxxxxx", target);
  // The size includes the terminator: 4 leaves room for "abc", and the byte at index 4 stays
  // untouched. Cutting still counts as success.
  EXPECT_EQ(1, e.setString(target, "abcdefghij", 4));
  EXPECT_STREQ("abc", target);
  EXPECT_EQ('x', target[4]);
  // A size of 1 holds the terminator only, so the result is empty.
  EXPECT_EQ(1, e.setString(target, "z", 1));
  EXPECT_STREQ("", target);
  EXPECT_EQ(1, e.setString(target, nullptr, 8));
  EXPECT_STREQ("", target);
}

TEST(ApiExceptionTest, OwnTextsSetAgainAreKept) {
  CzyApiException e("file.cpp", 7, "message", 1);
  // Source and target are the same buffer, so clearing the target before copying would lose the
  // text.
  e.SetMessage(e.Message());
  // Skipping 5 characters of "file.cpp" leaves "cpp". The source overlaps the target, so the copy
  // must cope with shared memory.
  e.SetFile(e.File() + 5);  // a tail of the held text
  EXPECT_STREQ("message", e.Message());
  EXPECT_STREQ("cpp", e.File());
}

}  // namespace
