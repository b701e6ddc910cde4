#include "engine/blocks/block_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DVIR {
namespace {

// Stand-ins for blocks: the table only keeps and returns the addresses.
BZBlock* fakeBlock(std::size_t i) { return reinterpret_cast<BZBlock*>(0x1000 + 16 * i); }

TEST(BlockNames, TheFirstBlockOfANameKeepsItThroughGrowth) {
  // Enough names to grow the index several times; every name is also
  // offered a second time, which must not take it over.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 5000; ++i) names.push_back("m/Gain" + std::to_string(i));
  BlockNames blocks;
  EXPECT_EQ(blocks.find("m/Gain0"), nullptr);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(blocks.insert(names[i], fakeBlock(i)));
    EXPECT_FALSE(blocks.insert(names[i / 2], fakeBlock(names.size() + i)));
  }
  EXPECT_EQ(blocks.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(blocks.find(names[i]), fakeBlock(i)) << names[i];
  for (const char* absent : {"", "m/Gain", "m/Gain5000", "m/Gain00", "M/Gain1"}) {
    EXPECT_EQ(blocks.find(absent), nullptr) << absent;
  }
  // The empty name is a name like any other.
  EXPECT_TRUE(blocks.insert("", fakeBlock(1)));
  EXPECT_EQ(blocks.find(""), fakeBlock(1));
}

TEST(BlockNames, ANameMovesToAnotherCopyOfItsText) {
  std::string own = "m/Moved";
  const std::string kept = own;
  const std::string equal = own;
  BlockNames blocks;
  ASSERT_TRUE(blocks.insert(own, fakeBlock(7)));
  EXPECT_TRUE(blocks.keyedBy(own));
  EXPECT_FALSE(blocks.keyedBy(equal)) << "an equal text elsewhere is not the key";
  EXPECT_FALSE(blocks.keyedBy("m/Other"));
  blocks.rekey(kept);
  EXPECT_FALSE(blocks.keyedBy(own));
  EXPECT_TRUE(blocks.keyedBy(kept));
  own.assign("m/Changed, a text too long to stay inside the string");
  EXPECT_EQ(blocks.find("m/Moved"), fakeBlock(7));
  EXPECT_EQ(blocks.find(own), nullptr);
  blocks.rekey("m/Nowhere");
  EXPECT_EQ(blocks.size(), 1u);
}

}  // namespace
}  // namespace DVIR
