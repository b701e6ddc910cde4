#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ir/interned_name.h"

namespace {

using DVIR::NameRef;
using DVIR::internedNameCount;

// Handles of one text share an entry while any of them lives; the last one
// to go takes the entry with it.
TEST(InternedNames, EqualTextsShareOneEntryUntilTheLastHandleGoes) {
  const std::size_t before = internedNameCount();
  auto first = std::make_unique<NameRef>("rtb_Gain");
  NameRef second("rtb_Gain");
  NameRef other("rtb_Sum");
  EXPECT_EQ(*first, second);
  EXPECT_EQ(&first->entry(), &second.entry());
  EXPECT_NE(second, other);
  EXPECT_EQ(internedNameCount(), before + 2);
  first.reset();
  EXPECT_EQ(second.text(), "rtb_Gain");
  EXPECT_EQ(internedNameCount(), before + 2);
  second = other;
  EXPECT_EQ(internedNameCount(), before + 1);
  EXPECT_EQ(second.text(), "rtb_Sum");
}

// Many names, dropped in an order that leaves holes in the table's runs:
// every name still held is found again as the one entry it had.
TEST(InternedNames, NamesStayFoundWhileOthersComeAndGo) {
  // A prefix no other test uses: names other tests' objects still hold
  // would not be new here.
  const std::string kPrefix = "interned_names_test_";
  const std::size_t before = internedNameCount();
  std::vector<std::unique_ptr<NameRef>> held;
  for (int i = 0; i < 3000; ++i) held.push_back(std::make_unique<NameRef>(kPrefix + std::to_string(i)));
  EXPECT_EQ(internedNameCount(), before + 3000);
  for (std::size_t i = 0; i < held.size(); i += 3) held[i].reset();
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i] == nullptr) continue;
    NameRef again(kPrefix + std::to_string(i));
    EXPECT_EQ(&again.entry(), &held[i]->entry()) << i;
  }
  EXPECT_EQ(internedNameCount(), before + 2000);
  held.clear();
  EXPECT_EQ(internedNameCount(), before);
}

}  // namespace
