// The type-list iterators over a call's argument cells and over argument
// records.
#include "frontend/sema/type_list_iter.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/call_checks.h"
#include "type_test_support.h"

namespace norba {
namespace {

TEST(TypeListIter, ArgumentCellsAndRecords) {
  KeepingTypeFactory types;
  E_intLit* one = new E_intLit(intern("1"));
  E_intLit* two = new E_intLit(intern("2"));
  one->type = types.simple(ST_INT);
  two->type = types.simple(ST_LONG_INT);
  std::unique_ptr<ArgExpression> list(makeArgList(one, two));
  std::unique_ptr<ArgExpression> second(list->next);  // cells do not own their successors

  TypeListIter_FakeList cells(list.get());
  ASSERT_FALSE(cells.isDone());
  EXPECT_EQ(cells.data(), one->type);
  cells.adv();
  EXPECT_EQ(cells.data(), two->type);
  cells.adv();
  EXPECT_TRUE(cells.isDone());
  EXPECT_THROW(cells.data(), x_assert);
  EXPECT_THROW(cells.adv(), x_assert);

  TypeListIter_FakeList empty(nullptr);
  EXPECT_TRUE(empty.isDone());

  // Record 0 is a missing receiver.
  ArgumentInfoArray records(2);
  records[1].type = types.simple(ST_DOUBLE);
  TypeListIter_GrowArray iter(records);
  EXPECT_EQ(iter.data(), nullptr);
  iter.adv();
  EXPECT_EQ(iter.data(), records[1].type);
  iter.adv();
  EXPECT_TRUE(iter.isDone());
  EXPECT_THROW(iter.adv(), x_assert);
}

// Growing past the entries held in place and shrinking back keeps the first
// entries; entries added later start fresh.
TEST(ArgumentInfoArray, KeepsEntriesThroughGrowthAndTruncation) {
  KeepingTypeFactory types;
  Type* intType = types.simple(ST_INT);
  ArgumentInfoArray records(3);
  records[0].type = intType;
  records[1].special = SE_ZERO;
  records[2].type = intType;
  records.truncate(2);
  EXPECT_EQ(records.size(), 2);
  EXPECT_THROW(records[2], x_assert);
  records.ensureIndex(2);
  ASSERT_EQ(records.size(), 4);
  EXPECT_EQ(records[2].type, nullptr);

  records[3].type = intType;
  records.ensureIndex(6);
  ASSERT_EQ(records.size(), 8);
  EXPECT_EQ(records[0].type, intType);
  EXPECT_EQ(records[1].special, SE_ZERO);
  EXPECT_EQ(records[3].type, intType);
  EXPECT_EQ(records[7].type, nullptr);
  records.truncate(1);
  records.ensureIndex(1);
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].type, intType);
  EXPECT_EQ(records[1].special, SE_NONE);
  EXPECT_EQ(ArgumentInfoArray(9).size(), 9);
}

}  // namespace
}  // namespace norba
