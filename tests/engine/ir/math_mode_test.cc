/*
 * Exercises the rounding and saturation marks kept for expression nodes, and the functions that
 * fit a number to a built-in kind. The first tests write marks through the setters and read them
 * back through the getters and the text dump. Later ones mark a whole tree from its root and check
 * when mayAnySaturate reports a saturating node. That answer belongs to an inspection rather than
 * to a node, so its test opens an InspectionContext for each case. The last test needs no nodes
 * and runs a table of values through saturateToType, wrapToType and fitToType.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/math_mode.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;

TEST(MathModes, UnmarkedNodesHaveTheDefaultsAndReadingAddsNothing) {
  ExprVarImpl* node = makeVar("n");
  std::ostringstream before;
  // Dumped before the first read, so that an entry created by one of the getters would show as a
  // difference at the end.
  dumpSaturationRegions(before);
  EXPECT_EQ(getRoundingMode(node), Rounding::Floor);
  EXPECT_EQ(getSaturation(node), 0);
  EXPECT_FALSE(isSaturationOn(node));
  EXPECT_EQ(getMathMode(node).roundingMode, 2);
  EXPECT_EQ(getMathMode(node).saturation, 0);
  std::ostringstream after;
  dumpSaturationRegions(after);
  EXPECT_EQ(after.str(), before.str());
}

TEST(MathModes, MarksAreStoredPerNodeAndOverwritten) {
  ExprVarImpl* node = makeVar("n");
  setMathMode(node, MathMode{Rounding::Nearest, 1});
  EXPECT_TRUE(isSaturationOn(node));
  EXPECT_EQ(getRoundingMode(node), Rounding::Nearest);
  setMathMode(node, MathMode{Rounding::Zero, 0});
  EXPECT_FALSE(isSaturationOn(node));
  EXPECT_EQ(getRoundingMode(node), Rounding::Zero);
  // Writes the saturation alone: the Zero rounding mode stored above must survive, which the copy
  // below confirms. A 2 is kept as it is but does not count as on.
  setSaturation(node, 2);
  EXPECT_FALSE(isSaturationOn(node));
  EXPECT_EQ(getSaturation(node), 2);

  ExprVarImpl* copy = makeVar("c");
  copyMathMode(node, copy);
  EXPECT_EQ(getRoundingMode(copy), Rounding::Zero);
  EXPECT_EQ(getSaturation(copy), 2);

  std::ostringstream dump;
  dumpSaturationRegions(dump);
  // The node still holds saturation 2 here, so the dump has to agree with isSaturationOn and write
  // OFF for a nonzero value.
  EXPECT_NE(dump.str().find("rgn : " + std::to_string(node->id()) + " saturation is OFF\n"),
            std::string::npos);
  setSaturation(node, 1);
  std::ostringstream on;
  dumpSaturationRegions(on);
  EXPECT_NE(on.str().find("rgn : " + std::to_string(node->id()) + " saturation is ON\n"),
            std::string::npos);
}

// The lowering of saturating assignments skips its walk while no node was
// ever marked saturating: every way of marking one must count.
TEST(MathModes, AnyNodeMarkedSaturatingIsNoticed) {
  // The name goes with each writer so that a failure tells which one was missed.
  // setSaturationBelow fits in the list because it marks the addition it is given, not just what
  // lies under it.
  const std::vector<std::pair<const char*, std::function<void(ExpressionImpl*)>>> writers = {
      {"setSaturation", [](ExpressionImpl* node) { setSaturation(node, 1); }},
      {"setMathMode", [](ExpressionImpl* node) { setMathMode(node, MathMode{Rounding::Zero, 1}); }},
      {"setSaturationBelow", [](ExpressionImpl* node) { setSaturationBelow(node, 1); }},
  };
  for (const auto& [name, write] : writers) {
    // A fresh inspection for each writer: with a shared one, the mark left by the previous round
    // would already make mayAnySaturate true before this writer ran.
    const InspectionContext inspection;
    ExpressionImpl* sum = makeAdd(makeVar("a"), makeVar("b"));
    // Zeros go in through two setters first, to show that storing a mode is not enough and that a
    // saturation of 1 is what counts.
    setSaturation(sum, 0);
    setMathMode(sum, MathMode{Rounding::Nearest, 0});
    EXPECT_FALSE(mayAnySaturate()) << name << ": only zeros stored";
    write(sum);
    EXPECT_TRUE(mayAnySaturate()) << name;
  }
  const InspectionContext next;
  EXPECT_FALSE(mayAnySaturate()) << "a new inspection starts without";
}

TEST(MathModes, AnyValueIsKeptExactly) {
  // Small values sit in the cell; the others beside it. The lowest value
  // stands for "never set" and reads as the default.
  const std::int32_t values[] = {0, 1, 2, 127, 128, -1, -126, -127, -128, -129, 100000,
                                 std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t value : values) {
    SCOPED_TRACE(value);
    ExprVarImpl* node = makeVar("n");
    // The same value goes into both fields, so each is tried with small, negative and large
    // numbers.
    setMathMode(node, MathMode{value, value});
    EXPECT_EQ(getRoundingMode(node), value);
    EXPECT_EQ(getSaturation(node), value);
    // Overwriting a value kept beside the cell with a small one, and back.
    setSaturation(node, 1);
    EXPECT_TRUE(isSaturationOn(node));
    EXPECT_EQ(getRoundingMode(node), value);
    // Only the saturation changes from value to 1 and back; the rounding mode must read as value
    // throughout, even when both fields started outside the small range.
    setSaturation(node, value);
    EXPECT_EQ(getMathMode(node).saturation, value);
    EXPECT_EQ(getMathMode(node).roundingMode, value);
  }
  ExprVarImpl* unset = makeVar("u");
  const std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  setMathMode(unset, MathMode{lowest, lowest});
  EXPECT_EQ(getRoundingMode(unset), Rounding::Floor);
  EXPECT_EQ(getSaturation(unset), 0);
}

TEST(MathModes, RoundingNamesAreExact) {
  // Case matters: "Zero" gives 6, while "ZERO" is not recognised and falls back to 2, the number
  // of Floor.
  const std::pair<const char*, std::int32_t> names[] = {
      {"Ceiling", 0}, {"Convergent", 1}, {"Floor", 2}, {"Nearest", 3}, {"Round", 4},
      {"Simplest", 5}, {"Zero", 6}, {"floor", 2}, {"ZERO", 2}, {"", 2}};
  for (const auto& name : names) EXPECT_EQ(roundingModeFromName(name.first), name.second) << name.first;
}

TEST(MathModes, SaturationBelowMarksOperatorsCastsAndAssignmentsOnly) {
  ExprVarImpl* y = makeVar("y");
  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* b = makeVar("b");
  ExprBinaryImpl* sum = makeAdd(a, b);
  ExprCastImpl* narrowed = makeCast(sum, builtIn(BuiltIn::Int16));
  ExprUnaryImpl* negated = makeNegate(narrowed);
  ExprAssignImpl* assignment = makeAssign(y, negated);
  StatExprImpl* statement = makeStatExpr(assignment);
  // The tree is y = -(Int16)(a + b) inside a statement. Starting from the statement, the walk has
  // to pass through the assignment, the negation and the cast to reach the addition.
  setSaturationBelow(statement, 1);
  for (ExpressionImpl* marked : {static_cast<ExpressionImpl*>(sum), static_cast<ExpressionImpl*>(narrowed),
                                 static_cast<ExpressionImpl*>(negated),
                                 static_cast<ExpressionImpl*>(assignment)}) {
    EXPECT_TRUE(isSaturationOn(marked)) << nodeKindName(marked->getKind());
  }
  for (ExpressionImpl* unmarked : {y, a, b}) EXPECT_FALSE(isSaturationOn(unmarked));
  // A statement carries no math mode, so the test asks about its kind instead of reading a
  // saturation from it.
  EXPECT_FALSE(isMathModeNode(statement));
}

// One input with both expected results: clamped to the range of the kind, and reduced by multiples
// of two to its bit width. For 200 into Int8 these are 127 and 200 - 256 = -56.
struct FitCase {
  double value;
  BuildInKind kind;
  double saturated;
  double wrapped;
};

TEST(MathModes, SaturationAndWrappingOverTheIntegerKinds) {
  using namespace BuiltIn;
  // Integers just inside and outside the limits, for signed and unsigned kinds. Neither function
  // rounds: 3.7 stays 3.7 in Int8, and 255.5 in UInt8 clamps to 255 but wraps to itself. Double,
  // Single, Boolean and Unknown return the value unchanged.
  const FitCase cases[] = {
      {300, UInt8, 255, 44},
      {255, UInt8, 255, 255},
      {-5, UInt8, 0, 251},
      {-1, UInt8, 0, 255},
      {-1, UChar, 0, 255},
      {-1, UInt16, 0, 65535},
      {-1, UInt32, 0, 4294967295.0},
      {255.5, UInt8, 255, 255.5},
      {200, Int8, 127, -56},
      {128, Int8, 127, -128},
      {127, Int8, 127, 127},
      {-200, Int8, -128, 56},
      {-129, Char, -128, 127},
      {3.7, Int8, 3.7, 3.7},
      {70000, Int16, 32767, 4464},
      {-40000, Int16, -32768, 25536},
      {1e10, Int32, 2147483647.0, 1410065408.0},
      {-3e9, Int32, -2147483648.0, 1294967296.0},
      {2147483648.0, Int32, 2147483647.0, -2147483648.0},
      {4294967296.0, UInt32, 4294967295.0, 0},
      {300, Double, 300, 300},
      {-1, Single, -1, -1},
      {300, Boolean, 300, 300},
      {-7, Unknown, -7, -7},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " into " + builtInKindName(c.kind));
    EXPECT_EQ(saturateToType(c.value, builtIn(c.kind)), c.saturated);
    EXPECT_EQ(wrapToType(c.value, builtIn(c.kind)), c.wrapped);
    // The last argument picks the behaviour: true must match saturateToType and false wrapToType.
    EXPECT_EQ(fitToType(c.value, builtIn(c.kind), true), c.saturated);
    EXPECT_EQ(fitToType(c.value, builtIn(c.kind), false), c.wrapped);
  }
  // NaN stands apart from the table because it compares unequal even to itself, so EXPECT_EQ could
  // not check it.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(saturateToType(nan, builtIn(Int8))));
  EXPECT_TRUE(std::isnan(wrapToType(nan, builtIn(Int8))));
}

}  // namespace
