/*
 * Exercises ranges, lists of ranges, the marks that split and rejoin them, and the mapping of a
 * window onto the pieces of a segment. The expected results are mostly text: listOf builds a list
 * from inclusive bounds, an operation changes or merges it, and text prints it back for
 * comparison. Marks sit between the two list forms, since mergeRanges turns marked positions into
 * ranges and mergeRangeBounds refines one list by another. The WindowParts fixture builds one
 * three-piece segment that its tests query by offset and width.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_segment.h"
#include "engine/passes/range.h"

namespace {

using namespace DVIR;

using Bounds = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Range takes a first position and a count, so inclusive bounds {4, 7} become Range(4, 4).
RangeList listOf(const Bounds& bounds) {
  RangeList list;
  for (const auto& [first, last] : bounds) list.append(Range(first, last - first + 1));
  return list;
}

std::string text(const RangeList& list) {
  std::ostringstream out;
  for (const Range& range : list) range.print(out);
  return out.str();
}

TEST(Range, KnowsItsEndAndPrintsItsBounds) {
  Object* slice = makeVar("slice");
  Range range(0, 4, slice);
  std::ostringstream out;
  range.print(out);
  EXPECT_EQ(out.str(), "[0 : 3]");
  EXPECT_EQ(range.getEnd(), 3u);
  EXPECT_EQ(range.getValue(), slice);
  EXPECT_FALSE(range.isEmpty());

  // The end is start + count - 1 in unsigned arithmetic: 5 + 0 - 1 gives 4, one before the start,
  // and for Range(0, 0) it wraps to UINT64_MAX. Code that reads the end of a range must therefore
  // rule out empty ones first.
  Range empty(5, 0);
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.getEnd(), 4u);
  EXPECT_EQ(Range(0, 0).getEnd(), UINT64_MAX);
}

// Equality ignores the attached value. Adjacent ranges already count as ordered: Range(0, 4) ends
// at 3 and so precedes a range starting at 4, but not one starting at 3.
TEST(Range, EqualityComparesBoundsAndPrecedenceNeedsAGap) {
  EXPECT_TRUE(Range(0, 4, makeVar("a")).equals(Range(0, 4)));
  EXPECT_FALSE(Range(0, 4).equals(Range(0, 5)));
  EXPECT_TRUE(Range(0, 4).precedes(Range(4, 4)));
  EXPECT_FALSE(Range(0, 4).precedes(Range(3, 4)));
  EXPECT_FALSE(Range(3, 4).precedes(Range(0, 4)));
}

TEST(RangeList, SortOrdersDisjointRangesAndKeepsOverlappingOnesBehind) {
  struct Case {
    Bounds input;
    std::string sorted;
  };
  // In the first case [2 : 5] shares positions with both others, so it has no place between them
  // and ends up last, although it starts before 4.
  const std::vector<Case> cases = {
      {{{4, 7}, {0, 3}, {2, 5}}, "[0 : 3][4 : 7][2 : 5]"},
      {{{8, 9}, {4, 7}, {0, 3}, {10, 12}}, "[0 : 3][4 : 7][8 : 9][10 : 12]"},
      {{{0, 3}, {0, 3}, {0, 7}}, "[0 : 3][0 : 3][0 : 7]"},
      {{{6, 6}, {5, 5}, {4, 4}, {3, 3}, {2, 2}}, "[2 : 2][3 : 3][4 : 4][5 : 5][6 : 6]"},
      {{{1, 1}}, "[1 : 1]"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    RangeList list = listOf(c.input);
    list.sort();
    EXPECT_EQ(text(list), c.sorted);
    // Sorting a sorted list changes nothing.
    list.sort();
    EXPECT_EQ(text(list), c.sorted);
  }
}

TEST(RangeList, UniqueDropsOnlyConsecutiveDuplicatesAndRemoveIfFilters) {
  RangeList list = listOf({{0, 3}, {0, 3}, {4, 7}, {0, 3}});
  list.unique();
  EXPECT_EQ(text(list), "[0 : 3][4 : 7][0 : 3]");

  RangeList withEmpty;
  withEmpty.append(Range(2, 0));
  withEmpty.append(Range(0, 2));
  withEmpty.removeIf([](const Range& range) { return range.isEmpty(); });
  EXPECT_EQ(text(withEmpty), "[0 : 1]");

  RangeList joined = listOf({{0, 1}});
  joined.appendAll(listOf({{2, 3}, {4, 4}}));
  EXPECT_EQ(text(joined), "[0 : 1][2 : 3][4 : 4]");
}

// Equal bounds are duplicates rather than an overlap, while {0, 3} and {3, 5} overlap through
// position 3 alone.
TEST(RangeList, OverlapNeedsASharedPositionAndDifferentBounds) {
  EXPECT_FALSE(hasOverlappingRanges(listOf({{0, 3}, {0, 3}})));
  EXPECT_TRUE(hasOverlappingRanges(listOf({{0, 3}, {3, 5}})));
  EXPECT_FALSE(hasOverlappingRanges(listOf({{0, 3}, {4, 7}})));
  EXPECT_TRUE(hasOverlappingRanges(listOf({{4, 7}, {0, 9}})));
  EXPECT_FALSE(hasOverlappingRanges(RangeList()));
}

TEST(MarkMap, MarksCombineIndependentlyOfOrder) {
  MarkMap forward;
  mergeMark(3, kRangeEnds, forward);
  mergeMark(3, kRangeEnds, forward);
  mergeMark(3, kRangeStarts, forward);
  MarkMap backward;
  mergeMark(3, kRangeStarts, backward);
  mergeMark(3, kRangeEnds, backward);
  EXPECT_EQ(forward.at(3), kRangeStartsAndEnds);
  EXPECT_EQ(backward.at(3), kRangeStartsAndEnds);
  mergeMark(3, kRangeStarts, backward);
  EXPECT_EQ(backward.at(3), kRangeStartsAndEnds);
}

TEST(MarkMap, MergeRangesCoversFromTheFirstMarkToTheLast) {
  struct Case {
    std::vector<std::pair<std::uint64_t, int>> marks;
    std::string ranges;
  };
  // Mark 1 starts a range, 0 ends one and 2 does both. A start also closes the range before it,
  // and an end opens the next one a position later: starts at 0 and 1 with ends at 2 and 3 give [0
  // : 0], [1 : 2] and [3 : 3].
  const std::vector<Case> cases = {
      {{{0, 1}, {3, 0}, {4, 1}, {7, 0}}, "[0 : 3][4 : 7]"},
      {{{0, 1}, {1, 1}, {2, 0}, {3, 0}}, "[0 : 0][1 : 2][3 : 3]"},
      {{{5, 2}}, "[5 : 5]"},
      {{{0, 1}, {3, 2}, {5, 0}}, "[0 : 2][3 : 3][4 : 5]"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    MarkMap marks(c.marks.begin(), c.marks.end());
    RangeList out;
    mergeRanges(marks, out);
    EXPECT_EQ(text(out), c.ranges);
    for (const Range& range : out) EXPECT_EQ(range.getValue(), nullptr);
  }
}

TEST(MarkMap, MergeRangeBoundsRefinesBothLists) {
  struct Case {
    Bounds list;
    Bounds bounds;
    std::string refined;
  };
  // A gap between the two lists becomes a range of its own: {4, 5} merged into {0, 1} also yields
  // [2 : 3].
  const std::vector<Case> cases = {
      {{{0, 3}, {4, 7}}, {{0, 7}}, "[0 : 3][4 : 7]"},
      {{{1, 3}}, {{0, 2}}, "[0 : 0][1 : 2][3 : 3]"},
      {{{4, 5}}, {{0, 1}}, "[0 : 1][2 : 3][4 : 5]"},
      {{{3, 5}}, {{0, 3}}, "[0 : 2][3 : 3][4 : 5]"},
      {{{0, 7}}, {}, "[0 : 7]"},
  };
  for (const Case& c : cases) {
    RangeList bounds = listOf(c.bounds);
    mergeRangeBounds(listOf(c.list), bounds);
    EXPECT_EQ(text(bounds), c.refined);
  }
  // Repeated calls accumulate the refinement of every list given.
  RangeList bounds = listOf({{0, 7}});
  mergeRangeBounds(listOf({{0, 3}, {4, 7}}), bounds);
  // The second call splits [0 : 3] at 2 and keeps the cut at 4 left by the first.
  mergeRangeBounds(listOf({{0, 1}, {2, 7}}), bounds);
  EXPECT_EQ(text(bounds), "[0 : 1][2 : 3][4 : 7]");
}

class WindowParts : public ::testing::Test {
 protected:
  // Pieces of counts 4, 4, 4 over a, b, c, starting at 10, 20, 30.
  WindowParts() : list(makeSeg()) {
    list->appendOperand(makeSegOpnd(makeVar("a"), 10, 4));
    list->appendOperand(makeSegOpnd(makeVar("b"), 20, 4));
    list->appendOperand(makeSegOpnd(makeVar("c"), 30, 4));
  }

  // Offsets count through the pieces in order, so a covers 0 to 3, b 4 to 7 and c 8 to 11. A
  // window of 4 at offset 5 takes three positions of b from 21 and one of c from 30. A window
  // reaching past position 11 fails as a whole.
  std::string parts(std::uint64_t offset, std::uint64_t width) {
    std::vector<PiecePart> found;
    if (!windowParts(*list, offset, width, found)) return "fails";
    std::string text;
    for (const PiecePart& part : found) {
      // The cast relies on the pieces having plain variables as sources, as the constructor makes
      // them.
      text += static_cast<ExprVarImpl*>(part.piece->getSource())->getName() + "(" + std::to_string(part.start) +
              "," + std::to_string(part.length) + ")";
    }
    return text;
  }

  ExprSegImpl* list;
};

TEST_F(WindowParts, MapsAWindowOntoThePiecesItTouches) {
  EXPECT_EQ(parts(5, 4), "b(21,3)c(30,1)");
  EXPECT_EQ(parts(0, 4), "a(10,4)");
  EXPECT_EQ(parts(2, 10), "a(12,2)b(20,4)c(30,4)");
  EXPECT_EQ(parts(11, 1), "c(33,1)");
  EXPECT_EQ(parts(12, 1), "fails");
  EXPECT_EQ(parts(10, 3), "fails");
}

TEST_F(WindowParts, FailsOnAnOperandThatIsNotAPiece) {
  // The stray operand comes last and the window lies wholly in a, yet the call must still fail.
  list->appendOperand(makeVar("stray"));
  EXPECT_EQ(parts(0, 1), "fails");
}

}  // namespace
