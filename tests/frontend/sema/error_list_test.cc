/*
 * Pins how one diagnostic is classified and worded, and how a list keeps its messages in age order
 * while they are added, moved, filtered and printed. Records are built from a message and flag
 * bits and handed to lists, whose exact printed text then shows wording and order together. The
 * `nowarn` trace channel is state outside the lists, so it is switched on around a single print
 * and removed again.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/base/trace.h"
#include "frontend/sema/error_list.h"

namespace norba {
namespace {

// The record is handed to a list, and the tests do not delete it themselves.
ErrorRecord* record(const char* msg, unsigned flags = EF_NONE) {
  return new ErrorRecord(LOC_UNKNOWN, msg, flags);
}

TEST(ErrorRecord, KindWordsAndCounting) {
  struct Case {
    unsigned flags;
    const char* text;
    bool warning;
    bool disambiguating;
  };
  // With both warning flags set, EF_WARNING decides the wording; `warning(error)` appears only for
  // EF_ERROR_AS_WARNING alone.
  const Case cases[] = {
      {EF_NONE, "<noloc>:1:1: error: m", false, false},
      {EF_WARNING, "<noloc>:1:1: warning: m", true, false},
      {EF_WARNING | EF_ERROR_AS_WARNING, "<noloc>:1:1: warning: m", true, false},
      {EF_ERROR_AS_WARNING, "<noloc>:1:1: warning(error): m", true, false},
      {EF_UNCONDITIONAL, "<noloc>:1:1: error: m", false, false},
      {EF_DISAMBIGUATING, "<noloc>:1:1: error: m", false, true},
  };
  for (const Case& c : cases) {
    ErrorRecord r(LOC_UNKNOWN, "m", c.flags);
    EXPECT_STREQ(r.toString().c_str(), c.text) << c.flags;
    EXPECT_EQ(r.isWarning(), c.warning) << c.flags;
    EXPECT_EQ(r.disambiguates(), c.disambiguating) << c.flags;
  }
}

TEST(ErrorRecord, ContextTextGoesOnItsOwnLineOnlyAfterAMultiLineMessage) {
  ErrorRecord oneLine(LOC_UNKNOWN, "m");
  oneLine.contextText = " (inst)";
  EXPECT_STREQ(oneLine.toString().c_str(), "<noloc>:1:1: error: m (inst)");
  ErrorRecord twoLines(LOC_UNKNOWN, "first\nsecond");
  // After a multi-line message the context is trimmed at both ends; after a single line it is
  // appended as it stands.
  twoLines.contextText = "  while instantiating X  \n";
  EXPECT_STREQ(twoLines.toString().c_str(),
               "<noloc>:1:1: error: first\nsecond\nwhile instantiating X");
}

TEST(ErrorList, MovesKeepAgeOrderAndPrintOldestFirst) {
  ErrorList own;
  own.addError(record("own1"));
  own.addError(record("own2"));
  ErrorList moved;
  moved.addError(record("new1"));
  moved.addError(record("new2", EF_WARNING));

  // The moved messages become the newer ones and keep their own order.
  own.takeMessages(moved);
  EXPECT_TRUE(moved.isEmpty());
  EXPECT_EQ(own.count(), 4);
  const char* expected =
      "<noloc>:1:1: error: own1\n<noloc>:1:1: error: own2\n"
      "<noloc>:1:1: error: new1\n<noloc>:1:1: warning: new2\n";
  EXPECT_STREQ(own.printText().c_str(), expected);
  EXPECT_STREQ(own.printText().c_str(), expected);  // printing keeps the order

  ErrorList older;
  older.addError(record("old"));
  own.takeMessagesAsOlder(older);
  EXPECT_STREQ(own.newest()->msg.c_str(), "new2");
  own.appendError(record("oldest"));
  const std::string all = own.printText().c_str();
  // "error: " has 7 characters, so the first message printed must be "oldest".
  EXPECT_EQ(all.find("oldest"), all.find("error: ") + 7);

  ErrorList empty;
  // Four messages plus "old" and "oldest" make 6; taking from an empty list changes nothing.
  own.takeMessages(empty);
  EXPECT_EQ(own.count(), 6);
  empty.takeMessages(own);
  EXPECT_EQ(empty.count(), 6);
  EXPECT_TRUE(own.isEmpty());
}

TEST(ErrorList, CountsFiltersAndNowarn) {
  ErrorList list;
  list.addError(record("w", EF_WARNING));
  list.addError(record("ew", EF_ERROR_AS_WARNING));
  EXPECT_EQ(list.numErrors(), 0);
  EXPECT_FALSE(list.hasDisambErrors());
  list.addError(record("e"));
  list.addError(record("d", EF_DISAMBIGUATING));
  EXPECT_EQ(list.numWarnings(), 2);
  EXPECT_EQ(list.numErrors(), 2);
  EXPECT_TRUE(list.hasDisambErrors());

  addTraceSystem("nowarn");
  // The channel hides warnings only in the printed text. They stay in the list, so filtering out
  // "d" leaves 3 of 4 records.
  EXPECT_STREQ(list.printText().c_str(), "<noloc>:1:1: error: e\n<noloc>:1:1: error: d\n");
  traceRemoveSys("nowarn");

  list.filter([](ErrorRecord* r) { return !r->disambiguates(); });
  EXPECT_EQ(list.count(), 3);
  EXPECT_FALSE(list.hasDisambErrors());
  list.markAllAsWarnings();
  EXPECT_EQ(list.numErrors(), 0);
  list.deleteAll();
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
}  // namespace norba
