/*
 * Provokes the exceptions of the base layer and checks what a handler can see: the message, the
 * fields, the count of live exception objects and the optional log line on stderr. The throwing
 * routines are called inside try blocks and caught by const reference, so the texts are compared
 * while the object still exists. liveExceptionCount and logExceptions are global, so tests compare
 * with a count taken at the start, or put the old switch back at the end. The last test starts
 * from errno values and follows them to a reason code, a reason text and a full message.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/base/sys_error.h"

namespace norba {
namespace {

TEST(FailAssertion, ThrowsXAssertWithConditionFileAndLine) {
  // The count is compared with this starting value, not with zero, so the test measures its own
  // effect alone.
  const int before = liveExceptionCount;
  try {
    failAssertion("x > 0", "srcloc", 42);
    // FAIL leaves the test at once; it is reached when the call above returns instead of throwing.
    FAIL() << "no throw";
  } catch (const x_assert& x) {
    EXPECT_STREQ(x.msg.c_str(), "Assertion failed: x > 0, file srcloc line 42");
    EXPECT_STREQ(x.condition.c_str(), "x > 0");
    EXPECT_STREQ(x.filename.c_str(), "srcloc");
    EXPECT_EQ(x.lineno, 42);
    // True while x is alive; the exception object dies at the end of the handler, so the same
    // query is false below.
    EXPECT_TRUE(xBase::anyLive());
  }
  EXPECT_EQ(liveExceptionCount, before);
  EXPECT_FALSE(xBase::anyLive());
}

TEST(ExceptionFamily, MessagesOfEachThrowingRoutine) {
  struct Case {
    // A lambda without captures converts to this plain function pointer, so each row can call a
    // routine with its own arguments and signature.
    void (*thrower)();
    const char* message;
  };
  const Case cases[] = {
      {[] { throwXBase("plain"); }, "plain"},
      {[] { throwFormatError("bad text"); }, "Formatting error: bad text"},
      {[] { failFormatAssertion("c", "f", 7); },
       "Formatting error: format assertion failed, f:7: c"},
      {[] { throwXOpen("in.c"); }, "failed to open file: in.c"},
      {[] { throwXOpenEx("out.txt", "w+", "Permission denied"); },
       "failed to open file \"out.txt\" for reading and writing: Permission denied"},
      {[] { throwXUnimp("templates"); }, "unimplemented: templates"},
      {[] { throwUnimplemented("partial specialization", "matchtype", 12); },
       "unimplemented: matchtype:12: partial specialization"},
      {[] { throwXFatal("gone"); }, "error: gone"},
  };
  for (const Case& c : cases) {
    try {
      c.thrower();
      // ADD_FAILURE records the miss and lets the loop go on, where FAIL would skip the remaining
      // rows.
      ADD_FAILURE() << "no throw for " << c.message;
    } catch (const xBase& x) {
      // One handler for the base class serves the whole table, because msg is a member of xBase.
      EXPECT_STREQ(x.msg.c_str(), c.message);
    }
  }
  EXPECT_FALSE(xBase::anyLive());
}

TEST(ExceptionFamily, OpenModeDescriptions) {
  // A trailing b leaves the wording alone, a plus adds the second direction, and a mode that is
  // not recognised, the empty one included, is quoted back.
  const std::pair<const char*, const char*> cases[] = {
      {"r", "reading"},
      {"rb", "reading"},
      {"r+", "reading and writing"},
      {"w", "writing"},
      {"w+", "reading and writing"},
      {"a", "appending"},
      {"a+", "reading and appending"},
      {"x", "(unknown action mode \"x\")"},
      {"", "(unknown action mode \"\")"},
  };
  for (const auto& c : cases) EXPECT_STREQ(describeOpenMode(c.first).c_str(), c.second) << c.first;
}

TEST(ExceptionFamily, LogsOnConstructionOnlyWhileSwitchedOn) {
  const bool saved = logExceptions;
  logExceptions = true;
  // Capturing has to start before the object is built, since its constructor writes the line;
  // nothing is thrown here.
  testing::internal::CaptureStderr();
  { XUnimp x("templates"); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Exception thrown: unimplemented: templates\n");

  // The base part logs before XOpenEx replaces its message.
  testing::internal::CaptureStderr();
  { XOpenEx x("f", "r", "No such file"); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Exception thrown: failed to open file: f\n");

  logExceptions = false;
  testing::internal::CaptureStderr();
  { XUnimp x("templates"); }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  logExceptions = saved;
}

TEST(ExceptionFamily, CopiesCountAndAddContextPrefixes) {
  const int before = liveExceptionCount;
  {
    xBase original("inner");
    xBase copy(original);
    EXPECT_EQ(liveExceptionCount, before + 2);
    EXPECT_TRUE(xBase::manyLive());
    // The prefix and a line break go in front of the copy's own text.
    copy.addContext("parsing");
    EXPECT_STREQ(copy.msg.c_str(), "while parsing,\ninner");
  }
  EXPECT_EQ(liveExceptionCount, before);
}

TEST(SysError, ReasonsAndWhyTexts) {
  EXPECT_EQ(xSysError::portablize(ENOENT), xSysError::R_FILE_NOT_FOUND);
  EXPECT_STREQ(xSysError::getReasonString(xSysError::portablize(ENOENT)), "File not found");
  EXPECT_EQ(xSysError::portablize(ENOTDIR), xSysError::R_UNKNOWN);
  // A code outside the known reasons still yields a readable text.
  EXPECT_STREQ(xSysError::getReasonString(99), "(bug -- invalid reason code)");

  EXPECT_STREQ(sysErrorCodeString(ENOENT, "fread", "a.c").c_str(), "fread: File not found, a.c");
  // An unknown errno is reported by the C runtime's own text.
  const std::string unknown = sysErrorCodeString(ENOTDIR, "open", "").c_str();
  EXPECT_EQ(unknown, std::string("open: ") + std::strerror(ENOTDIR));

  // Set directly before the call, because throwSysError takes its code from errno and another
  // library call in between could change it.
  errno = EACCES;
  try {
    throwSysError("fread", "x.c");
    FAIL();
  } catch (const xSysError& x) {
    EXPECT_EQ(x.reason, xSysError::R_ACCESS_DENIED);
    EXPECT_EQ(x.sysErrorCode, EACCES);
    EXPECT_STREQ(x.msg.c_str(), "fread: Access denied, x.c");
  }
}

}  // namespace
}  // namespace norba
