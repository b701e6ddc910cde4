/*
 * Checks OperandList, a sequence of expression pointers whose cells keep their addresses while it
 * grows, and the listener told of cells that are retired. The fixture installs a listener that
 * records each reported address. The tests take cell addresses from a list, change the list, then
 * compare the record with what they took.
 */
#include "engine/ir/operand_list.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace DVIR {
namespace {

// Distinct fake operands: the list never reads through them.
ExpressionImpl* operand(std::size_t index) { return reinterpret_cast<ExpressionImpl*>(0x1000 + 8 * index); }

// At namespace scope because recordRetired receives only the cell and has no other way to reach a
// test's own data.
std::vector<ExpressionImpl**> retired;
void recordRetired(ExpressionImpl** cell) { retired.push_back(cell); }

class OperandListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    retired.clear();
    setRetiredCellListener(recordRetired);
  }
  // Runs after the lists local to the test body are destroyed; whatever they might still report is
  // dropped by the clear in the next SetUp.
  void TearDown() override { setRetiredCellListener(nullptr); }
};

TEST_F(OperandListTest, CellsKeepTheirAddressesAndValuesWhileTheListGrows) {
  // Past the cells inside the list and across several segments.
  OperandList list;
  std::vector<ExpressionImpl**> cells;
  for (std::size_t index = 0; index < 300; ++index) {
    list.push_back(operand(index));
    cells.push_back(&list[index]);
  }
  ASSERT_EQ(list.size(), 300u);
  for (std::size_t index = 0; index < 300; ++index) {
    EXPECT_EQ(cells[index], &list[index]) << index;
    EXPECT_EQ(*cells[index], operand(index)) << index;
  }
  std::size_t walked = 0;
  for (ExpressionImpl* cell : list) EXPECT_EQ(cell, operand(walked++));
  EXPECT_EQ(walked, 300u);
  EXPECT_EQ(std::find(list.begin(), list.end(), operand(123)) - list.begin(), 123);
  EXPECT_EQ(list.back(), operand(299));
  // Growth alone must retire nothing, since no cell moved or lost its operand.
  EXPECT_TRUE(retired.empty());
}

TEST_F(OperandListTest, RemovingCellsRetiresThem) {
  OperandList list;
  for (std::size_t index = 0; index < 6; ++index) list.push_back(operand(index));
  ExpressionImpl** last = &list[5];
  list.pop_back();
  EXPECT_EQ(retired, (std::vector<ExpressionImpl**>{last}));

  // Erasing moves the later cells down: every cell is retired first.
  retired.clear();
  std::vector<ExpressionImpl**> cells;
  for (std::size_t index = 0; index < 5; ++index) cells.push_back(&list[index]);
  // Removing index 1 from operands 0 to 4 leaves 0, 2, 3, 4, so the returned iterator stands at
  // operand 2 and index 3 holds operand 4. The cell at index 0 is reported too, though its value
  // stays.
  const auto next = list.erase(list.begin() + 1);
  EXPECT_EQ(retired, cells);
  EXPECT_EQ(*next, operand(2));
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list[3], operand(4));

  retired.clear();
  list.clear();
  EXPECT_EQ(retired.size(), 4u);
  EXPECT_TRUE(list.empty());
}

TEST_F(OperandListTest, CopiesHaveCellsOfTheirOwnAndAssignmentRetiresTheOld) {
  OperandList original(5, operand(7));
  OperandList copy(original);
  EXPECT_EQ(copy, original);
  EXPECT_NE(&copy[4], &original[4]);
  copy[4] = operand(8);
  EXPECT_NE(copy, original);

  OperandList target;
  for (std::size_t index = 0; index < 2; ++index) target.push_back(operand(index));
  ExpressionImpl** first = &target[0];
  target = original;
  // Just the two cells that held operands before are reported, not the three the list gains by
  // growing to five.
  EXPECT_EQ(retired.size(), 2u);
  EXPECT_EQ(target, original);
  EXPECT_EQ(&target[0], first);  // the storage is reused, hence the retiring
}

TEST_F(OperandListTest, AListShrunkToItsInlineCellsGrowsBackIntoTheSameCells) {
  OperandList list;
  for (std::size_t index = 0; index < 5; ++index) list.push_back(operand(index));
  // Remembered across the clear, to show that growing back to five elements reaches this same
  // cell.
  ExpressionImpl** fifth = &list[4];
  list.clear();
  EXPECT_TRUE(list.empty());
  for (std::size_t index = 0; index < 2; ++index) list.push_back(operand(10 + index));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.back(), operand(11));
  // The list now holds 10, 11, 20, 21, 22, so the fifth cell must show 22 and not the operand 4 it
  // held before the clear.
  for (std::size_t index = 0; index < 3; ++index) list.push_back(operand(20 + index));
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(&list[4], fifth);
  EXPECT_EQ(list[4], operand(22));
  list.pop_back();
  list.pop_back();
  EXPECT_EQ(list.size(), 3u);
  // After two pops three elements remain, and a copy must take just those, leaving out the values
  // popped.
  EXPECT_EQ(OperandList(list), list);
  EXPECT_EQ(std::vector<ExpressionImpl*>(list.begin(), list.end()),
            (std::vector<ExpressionImpl*>{operand(10), operand(11), operand(20)}));
}

}  // namespace
}  // namespace DVIR
