#include "engine/ir/type_list.h"

#include <vector>

#include <gtest/gtest.h>

namespace DVIR {
namespace {

// Distinct fake types: the list never reads through them.
TObject* type(std::size_t index) { return reinterpret_cast<TObject*>(0x1000 + 8 * index); }

std::vector<TObject*> entries(const TypeList& list) { return std::vector<TObject*>(list.begin(), list.end()); }

TEST(TypeListTest, KeepsItsEntriesInOrderFromOneToMany) {
  TypeList list;
  EXPECT_TRUE(list.empty());
  std::vector<TObject*> expected;
  for (std::size_t index = 0; index < 9; ++index) {
    list.push_back(type(index));
    expected.push_back(type(index));
    ASSERT_EQ(entries(list), expected);
  }
  EXPECT_EQ(list.front(), type(0));
  EXPECT_EQ(list.back(), type(8));
  EXPECT_EQ(std::vector<TObject*>(list.rbegin(), list.rend()), std::vector<TObject*>(expected.rbegin(), expected.rend()));
  list.clear();
  list.push_back(type(5));
  EXPECT_EQ(entries(list), std::vector<TObject*>{type(5)});
}

TEST(TypeListTest, CopiesAssignmentsAndAppendsOfItsOwnEntries) {
  TypeList one{type(1)};
  TypeList three{type(1), type(2), type(3)};
  TypeList copy = three;
  EXPECT_EQ(copy, three);
  EXPECT_NE(copy, one);
  copy = one;
  EXPECT_EQ(entries(copy), std::vector<TObject*>{type(1)});
  copy = {type(4), type(5)};
  // Appending a list to itself, which has to grow while it reads.
  copy.insert(copy.end(), copy.begin(), copy.end());
  EXPECT_EQ(entries(copy), (std::vector<TObject*>{type(4), type(5), type(4), type(5)}));
  three = three;
  EXPECT_EQ(entries(three), (std::vector<TObject*>{type(1), type(2), type(3)}));
  one = three;
  EXPECT_EQ(one, three);
}

TEST(TypeListTest, TakingOneEntryReplacesWhatEverItHeld) {
  // From empty, from one entry in place, from entries in a block; the one
  // taken non-null, null, or the list's own entry.
  TypeList empty;
  TypeList inPlace{type(1)};
  TypeList inBlock{type(1), type(2), type(3)};
  for (TypeList* list : {&empty, &inPlace, &inBlock}) {
    *list = {type(7)};
    EXPECT_EQ(entries(*list), std::vector<TObject*>{type(7)});
    *list = TypeList{nullptr};
    EXPECT_EQ(entries(*list), std::vector<TObject*>{nullptr});
    *list = {type(8)};
    *list = *list;
    EXPECT_EQ(entries(*list), std::vector<TObject*>{type(8)});
    list->push_back(type(9));
    EXPECT_EQ(entries(*list), (std::vector<TObject*>{type(8), type(9)}));
  }
}

TEST(TypeListTest, ANullEntryCountsLikeAnyOther) {
  const std::vector<TObject*> none{nullptr};
  TypeList appended;
  appended.push_back(nullptr);
  EXPECT_EQ(entries(appended), none);
  TypeList listed{nullptr};
  EXPECT_EQ(entries(listed), none);
  // The one entry written null in place stays an entry.
  TypeList written{type(1)};
  written.front() = nullptr;
  EXPECT_EQ(entries(written), none);
  EXPECT_EQ(written, appended);
  written.push_back(type(2));
  EXPECT_EQ(entries(written), (std::vector<TObject*>{nullptr, type(2)}));
  written.clear();
  EXPECT_TRUE(written.empty());
  EXPECT_NE(written, appended);
}

}  // namespace
}  // namespace DVIR
