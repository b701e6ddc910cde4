/*
 * Checks two ways of keeping text: sharedText gives equal texts one stable address, and
 * CompactText holds its own text of any length through moves and new assignments.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/inspect/compact_text.h"

namespace {

using DVIR::CompactText;
using DVIR::sharedText;

TEST(SharedText, EqualTextsShareOneCopyAndOthersKeepTheirOwn) {
  const std::string parent = "m/Subsystem";
  const std::string* shared = sharedText(parent);
  EXPECT_EQ(*shared, parent);
  // The argument is a fresh string built at run time, so an equal pointer shows that the lookup
  // goes by content and not by the caller's storage.
  EXPECT_EQ(sharedText(std::string("m/") + "Subsystem"), shared);
  EXPECT_NE(sharedText("m/Subsystem "), shared);
  EXPECT_EQ(*sharedText(""), "");
  EXPECT_EQ(sharedText(parent), shared) << "asked again after other texts";
  EXPECT_EQ(*shared, parent) << "later texts leave the first copy in place";
}

TEST(CompactText, HoldsEveryTextWhole) {
  // The explicit length 11 keeps the zero byte and what follows it; without it the literal would
  // end after four characters.
  const std::string cases[] = {"",
                               "a",
                               "fifteen chars..",
                               "sixteen chars...",
                               std::string("zero\0inside", 11),
                               std::string(1000, 'x')};
  for (const std::string& text : cases) {
    CompactText held(text);
    EXPECT_EQ(held.view(), text) << text.size();
    EXPECT_EQ(held.str(), text);
    EXPECT_EQ(held.empty(), text.empty());
    CompactText moved(std::move(held));
    EXPECT_EQ(moved.view(), text);
    // Reading held after the move is intended: a moved-from text must be empty and must accept a
    // new value.
    EXPECT_TRUE(held.empty()) << "a moved-from text is empty";
    held.assign("again");
    EXPECT_EQ(held.view(), "again");
    moved.assign("");
    EXPECT_TRUE(moved.empty());
  }
}

}  // namespace
