/*
 * Checks that the state of one inspection lives in the current InspectionContext and ends with it.
 * Constructing a context makes it current, its end brings back the one before, and part<T>() makes
 * a T on first use and returns the same one later. With no such object alive, a standing context
 * is current.
 */
#include <gtest/gtest.h>

#include "engine/ir/block_stack.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/helper_functions.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"

namespace DVIR {
namespace {

// Starting from 0 tells a fresh part from one that was written before.
struct Counter : InspectionContext::Part {
  int value = 0;
};

TEST(InspectionContext, EachContextHasItsOwnPartsAndTheOuterOneIsCurrentAgainAfterIt) {
  InspectionContext& standing = inspectionContext();
  standing.part<Counter>().value = 7;
  {
    const InspectionContext first;
    EXPECT_NE(&inspectionContext(), &standing);
    EXPECT_EQ(inspectionContext().part<Counter>().value, 0);
    inspectionContext().part<Counter>().value = 1;
    {
      const InspectionContext nested;
      EXPECT_EQ(inspectionContext().part<Counter>().value, 0);
    }
    EXPECT_EQ(inspectionContext().part<Counter>().value, 1);
  }
  EXPECT_EQ(&inspectionContext(), &standing);
  EXPECT_EQ(standing.part<Counter>().value, 7);
  {
    const InspectionContext second;
    EXPECT_EQ(inspectionContext().part<Counter>().value, 0) << "the first context's part ended with it";
  }
}

// What one inspection leaves in the IR's state (a helper name it typed, a
// statement left open by a failure, a node's math mode) is not there in
// the next.
TEST(InspectionContext, TheIrStateOfOneInspectionEndsWithIt) {
  ExprVarImpl* node = makeVar("x");
  {
    const InspectionContext first;
    EXPECT_EQ(helperResultKind("not_a_helper"), BuiltIn::LongDouble);
    EXPECT_TRUE(isKnownModelFunction("not_a_helper"));
    blockStackPush(makeStatComp());
    setMathMode(node, MathMode{Rounding::Zero, 1});
  }
  const InspectionContext second;
  EXPECT_FALSE(isKnownModelFunction("not_a_helper"));
  EXPECT_TRUE(isKnownModelFunction("rt_hypotd"));
  EXPECT_EQ(blockStackDepth(), 0u);
  EXPECT_FALSE(isSaturationOn(node));
  // The node outlives the first context, so the same pointer is asked about here; its mode went
  // with that context, and the default is floor.
  EXPECT_EQ(getRoundingMode(node), Rounding::Floor);
}

}  // namespace
}  // namespace DVIR
