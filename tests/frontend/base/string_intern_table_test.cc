#include <gtest/gtest.h>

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
  EXPECT_EQ(table.newestRackUsed(), 5 + 1);
}

TEST(StringInternTable, LongTextsAreStoredApart) {
  StringInternTable table;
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
    for (char fill = 'a'; used < StringInternTable::rackSize - 10; fill++) {
      const int room = StringInternTable::rackSize - 10 - used;
      const std::string text(std::min(room, 900) - 1, fill);
      table.internString(text.c_str());
      used += static_cast<int>(text.size()) + 1;
    }
    ASSERT_EQ(table.newestRackUsed(), StringInternTable::rackSize - 10);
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
}

TEST(StringInternTable, GlobalTableIsOneTable) {
  EXPECT_EQ(&globalStringTable(), &globalStringTable());
  EXPECT_EQ(globalStringTable().internString("int"), globalStringTable().internString("int"));
}

}  // namespace
}  // namespace norba
