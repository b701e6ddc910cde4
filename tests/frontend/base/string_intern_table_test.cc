/*
 * Checks that interning gives one stable pointer per distinct text, and pins how texts are laid
 * out in fixed-size racks. The tests build their own tables, so rack counts start from nothing,
 * except the last, which uses the process-wide one. Byte figures count a text's length plus one
 * for its terminator.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/base/string_intern_table.h"

namespace norba {
namespace {

TEST(StringInternTable, SameTextSamePointer) {
  StringInternTable table;
  char buffer[] = "name";
  StringRef first = table.internString("name");
  EXPECT_EQ(table.internString(buffer), first);
  EXPECT_NE(static_cast<const void*>(first), static_cast<const void*>(buffer));
  EXPECT_EQ(table.get("name"), first);
  EXPECT_EQ(table.get("other"), nullptr);

  StringRef empty = table.internString("");
  EXPECT_STREQ(empty, "");
  EXPECT_NE(empty, first);
  EXPECT_EQ(table.internString(""), empty);
  // The 5 bytes are "name" with its terminator and the 1 is the empty text's terminator. Neither
  // the repeated calls nor the failed lookup of "other" took any space.
  EXPECT_EQ(table.newestRackUsed(), 5 + 1);
}

TEST(StringInternTable, LongTextsAreStoredApart) {
  StringInternTable table;
  // With the terminator this is 999 bytes, which still go into a rack. The 999-character text
  // needs 1000 and is kept outside, so the rack's count does not move.
  const std::string rackText(998, 'r');
  const std::string longText(999, 'l');
  table.internString(rackText.c_str());
  EXPECT_EQ(table.newestRackUsed(), 999);
  StringRef apart = table.internString(longText.c_str());
  EXPECT_EQ(table.newestRackUsed(), 999);
  EXPECT_EQ(std::string(apart), longText);
  EXPECT_EQ(table.internString(longText.c_str()), apart);
}

TEST(StringInternTable, RackBoundaries) {
  struct Case {
    int textLength;
    int racksAfter;
    int usedAfter;
  };
  // The newest rack has 10 free bytes before each case's text.
  const Case cases[] = {{10, 2, 11}, {9, 1, StringInternTable::rackSize}};
  for (const Case& c : cases) {
    StringInternTable table;
    int used = 0;
    // Leaves exactly 10 bytes free. Each piece uses a new letter, because a repeated text would be
    // found and take no space, and is at most 900 bytes so that it is not stored apart.
    for (char fill = 'a'; used < StringInternTable::rackSize - 10; fill++) {
      const int room = StringInternTable::rackSize - 10 - used;
      const std::string text(std::min(room, 900) - 1, fill);
      table.internString(text.c_str());
      used += static_cast<int>(text.size()) + 1;
    }
    ASSERT_EQ(table.newestRackUsed(), StringInternTable::rackSize - 10);
    // 10 characters need 11 bytes and open a second rack; 9 need exactly the 10 free bytes and
    // fill the first.
    table.internString(std::string(c.textLength, '#').c_str());
    EXPECT_EQ(table.rackCount(), c.racksAfter) << c.textLength;
    EXPECT_EQ(table.newestRackUsed(), c.usedAfter) << c.textLength;
  }
}

TEST(StringInternTable, ClearForgetsEverything) {
  StringInternTable table;
  table.internString("a");
  table.internString(std::string(2000, 'x').c_str());
  table.clear();
  EXPECT_EQ(table.get("a"), nullptr);
  EXPECT_EQ(table.rackCount(), 0);
  table.internString("b");
  EXPECT_EQ(table.rackCount(), 1);
  EXPECT_EQ(table.newestRackUsed(), 2);
  // A text interned before the clear is stored anew, not handed out from before.
  StringRef again = table.internString("a");
  EXPECT_STREQ(again, "a");
  EXPECT_EQ(table.get("a"), again);
  EXPECT_EQ(table.newestRackUsed(), 4);
}

// Texts interned over and over among many others, as a generated body names its
// variables, keep their first pointer; the many texts share the slots kept for
// the texts interned last.
TEST(StringInternTable, RepeatedTextsKeepTheirPointer) {
  StringInternTable table;
  const char* const frequent[] = {"rtb_Out", "model_P", "real_T"};
  std::map<std::string, StringRef> first;
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 500; i++) {
      // 7 and 500 share no factor, so each round visits all 500 "v" texts, in an order shifted by
      // the round.
      const std::string texts[] = {frequent[i % 3], "Gain" + std::to_string(i) + "_Gain",
                                   "v" + std::to_string((i * 7 + round) % 500)};
      for (const std::string& text : texts) {
        StringRef interned = table.internString(text.c_str());
        ASSERT_STREQ(interned, text.c_str());
        // emplace leaves an existing entry alone, so known holds the pointer from the first
        // interning.
        auto known = first.emplace(text, interned).first;
        ASSERT_EQ(interned, known->second) << text << " in round " << round;
        ASSERT_EQ(table.get(text.c_str()), interned) << text;
      }
    }
  }
  EXPECT_EQ(first.size(), 3u + 500u + 500u);
}

TEST(StringInternTable, GlobalTableIsOneTable) {
  EXPECT_EQ(&globalStringTable(), &globalStringTable());
  EXPECT_EQ(globalStringTable().internString("int"), globalStringTable().internString("int"));
}

}  // namespace
}  // namespace norba
