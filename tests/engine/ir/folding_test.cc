/*
 * Checks how expression trees over constants are reduced to one constant. Tests build a node with
 * the make functions, set a type or saturation where that matters, and pass it to fold(), which
 * calls simplify() and tells whether another node came back. Built-in types are shared objects, so
 * types are compared by address. For helper calls a recording evaluator takes the host's place;
 * the host is asked first and local fallbacks come after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/helper_functions.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/verbose.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;

const double nan = std::numeric_limits<double>::quiet_NaN();

ExprConstImpl* k(double value, BuildInKind kind) { return makeConst(value, builtIn(kind)); }

// The folded value and type, or nothing when the node stays itself.
struct Folded {
  bool folded;
  double value;
  TObject* type;
};

// simplify() returns the node itself when it cannot fold, so identity is the test for that. Some
// tests fold one node twice and rely on simplify() leaving it as it was.
Folded fold(ExpressionImpl* node) {
  ExpressionImpl* result = node->simplify();
  if (result == node) return {false, 0, nullptr};
  EXPECT_EQ(result->getKind(), Kind::Const);
  return {true, static_cast<ExprConstImpl*>(result)->getValue(), result->getType()};
}

struct BinaryCase {
  const char* what;
  NodeKind kind;
  double a;
  double b;
  BuildInKind operandKind;
  bool folds;
  double expected;
};

TEST(Folding, BinaryOperatorsOverConstants) {
  using namespace BuiltIn;
  // Integer quotients drop the fraction toward zero, so -7 / 2 is -3; a zero divisor leaves the
  // node unfolded, even for doubles. NaN behaves as in C: greater is 0, not equal is 1, and in a
  // logical and it counts as true. Shifts and bitwise operators stay although both operands are
  // constant.
  const BinaryCase cases[] = {
      {"int add", Kind::Add, 2, 3, Int32, true, 5},
      {"int sub", Kind::Sub, 2, 3, Int32, true, -1},
      {"double mul", Kind::Mul, 1.5, 3, Double, true, 4.5},
      {"int division truncates", Kind::Div, 7, 2, Int32, true, 3},
      {"negative int division truncates toward zero", Kind::Div, -7, 2, Int32, true, -3},
      {"unsigned division", Kind::Div, 9, 4, UInt8, true, 2},
      {"double division", Kind::Div, 7, 2, Double, true, 3.5},
      {"single division", Kind::Div, 1, 4, Single, true, 0.25},
      {"int division by zero", Kind::Div, 7, 0, Int32, false, 0},
      {"double division by zero", Kind::Div, 7, 0, Double, false, 0},
      {"less", Kind::Less, 3, 5, Int32, true, 1},
      {"greater", Kind::Greater, 3, 5, Int32, true, 0},
      {"greater or equal", Kind::GreaterEqual, 5, 5, Int16, true, 1},
      {"less or equal", Kind::LessEqual, 6, 5, UInt16, true, 0},
      {"equal", Kind::Equal, 2.5, 2.5, Double, true, 1},
      {"not equal", Kind::NotEqual, 2.5, 2.5, Double, true, 0},
      {"and", Kind::LogicalAnd, 2, 0, Int32, true, 0},
      {"or", Kind::LogicalOr, 0, 3, Int32, true, 1},
      {"or of zeros", Kind::LogicalOr, 0, 0, Int32, true, 0},
      {"NaN greater", Kind::Greater, nan, 1, Double, true, 0},
      {"NaN not equal", Kind::NotEqual, nan, nan, Double, true, 1},
      {"NaN and", Kind::LogicalAnd, nan, 1, Double, true, 1},
      {"shift", Kind::ShiftLeft, 1, 2, Int32, false, 0},
      {"bitwise and", Kind::BitAnd, 3, 1, Int32, false, 0},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExprBinaryImpl* node = makeBinary(k(c.a, c.operandKind), k(c.b, c.operandKind), c.kind);
    node->inferType(nullptr);
    const Folded result = fold(node);
    EXPECT_EQ(result.folded, c.folds);
    if (result.folded) {
      EXPECT_EQ(result.value, c.expected);
      // Holds for comparisons and logical operators too: their 1 or 0 comes back as a constant of
      // the operands' type.
      EXPECT_EQ(result.type, builtIn(c.operandKind));
    }
  }
}

TEST(Folding, ArithmeticIsFittedToTheNodeType) {
  ExprBinaryImpl* wrapping = makeAdd(k(100, BuiltIn::Int8), k(100, BuiltIn::Int8));
  wrapping->setType(builtIn(BuiltIn::Int8));
  // 100 + 100 is 200, which wraps in int8 to 200 - 256 = -56. With saturation on, the same node
  // stops at int8's upper limit, 127.
  EXPECT_EQ(fold(wrapping).value, -56);
  EXPECT_EQ(fold(wrapping).type, builtIn(BuiltIn::Int8));
  setSaturation(wrapping, 1);
  EXPECT_EQ(fold(wrapping).value, 127);

  ExprBinaryImpl* untyped = makeAdd(k(100, BuiltIn::Int8), k(100, BuiltIn::Int8));
  // Without a type on the node there is no range to fit, so 200 stays.
  EXPECT_EQ(fold(untyped).value, 200);

  // uint8 operands are promoted: the difference is an int32 -1, as in C.
  ExprBinaryImpl* promoted = makeSub(k(1, BuiltIn::UInt8), k(2, BuiltIn::UInt8));
  promoted->inferType(nullptr);
  EXPECT_EQ(promoted->getType(), builtIn(BuiltIn::Int32));
  EXPECT_EQ(fold(promoted).value, -1);
  EXPECT_EQ(fold(promoted).type, builtIn(BuiltIn::Int32));
  ExprBinaryImpl* unsignedWrap = makeSub(k(1, BuiltIn::UInt32), k(2, BuiltIn::UInt32));
  unsignedWrap->inferType(nullptr);
  EXPECT_EQ(fold(unsignedWrap).value, 4294967295.0);

  // A saturating sum is clamped to its operands' type.
  ExprBinaryImpl* saturating = makeAdd(k(100, BuiltIn::Int8), k(100, BuiltIn::Int8));
  saturating->inferType(nullptr);
  setSaturation(saturating, 1);
  // An int32 range would have room for 200; the 127 shows int8's limit at work.
  EXPECT_EQ(fold(saturating).value, 127);
}

TEST(Folding, ComparisonsKeepTheLeftOperandType) {
  ExprBinaryImpl* less = makeLess(k(3, BuiltIn::Int32), k(5, BuiltIn::Int32));
  less->inferType(nullptr);
  // The node's inferred type and the type of its folded constant differ: boolean here, the
  // operand's int32 below.
  EXPECT_EQ(less->getType(), builtIn(BuiltIn::Boolean));
  EXPECT_EQ(fold(less).type, builtIn(BuiltIn::Int32));
}

TEST(Folding, OperandsAreSeenThroughNegationAndCasts) {
  ExprBinaryImpl* sum = makeAdd(makeNegate(k(3, BuiltIn::Int32)), makeCast(k(2, BuiltIn::Int32), builtIn(BuiltIn::Int16)));
  // -3 + 2 is -1. A unary plus, in contrast, hides the constant under it just as a variable would.
  EXPECT_EQ(fold(sum).value, -1);
  EXPECT_EQ(fold(makeAdd(makeVar("x"), k(1, BuiltIn::Int32))).folded, false);
  EXPECT_EQ(fold(makeAdd(makeUnaryPlus(k(1, BuiltIn::Int32)), k(1, BuiltIn::Int32))).folded, false);
}

// A logical not gives 1 or 0 in its operand's type. Negation and absolute value stay nodes even
// over a constant, though constantValue() can still read a negated one.
TEST(Folding, UnaryOnlyNotFolds) {
  EXPECT_EQ(fold(makeNot(k(0, BuiltIn::Int16))).value, 1);
  EXPECT_EQ(fold(makeNot(k(0, BuiltIn::Int16))).type, builtIn(BuiltIn::Int16));
  EXPECT_EQ(fold(makeNot(k(5, BuiltIn::Double))).value, 0);
  EXPECT_FALSE(fold(makeNegate(k(5, BuiltIn::Int32))).folded);
  EXPECT_FALSE(fold(makeAbs(k(-5, BuiltIn::Int32))).folded);
  EXPECT_FALSE(fold(makeNot(makeVar("x"))).folded);
}

TEST(Folding, CastsFoldOnlyWhenTheValueChanges) {
  struct Case {
    double value;
    BuildInKind target;
    bool saturate;
    bool folds;
    double expected;
  };
  using namespace BuiltIn;
  // 70000 does not fit int16: wrapped it is 70000 - 65536 = 4464, saturated 32767. Likewise -1
  // becomes 255 or 0 in uint8. 5 and 2.5 pass unchanged, so their casts stay and the expected
  // value is not read. NaN folds into a constant that is still NaN.
  const Case cases[] = {
      {5, Int16, false, false, 0},   {70000, Int16, false, true, 4464},
      {70000, Int16, true, true, 32767}, {-1, UInt8, false, true, 255},
      {-1, UInt8, true, true, 0},    {2.5, Double, false, false, 0},
      {nan, Int8, false, true, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " to " + builtInKindName(c.target));
    ExprCastImpl* cast = makeCast(k(c.value, Int32), builtIn(c.target));
    setSaturation(cast, c.saturate ? 1 : 0);
    const Folded result = fold(cast);
    EXPECT_EQ(result.folded, c.folds);
    if (result.folded) {
      EXPECT_EQ(result.type, builtIn(c.target));
      // NaN is unequal to itself, so a plain comparison would fail even for the right result.
      if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(result.value));
      } else {
        EXPECT_EQ(result.value, c.expected);
      }
    }
    // Folded or not, a cast of a constant counts as constant.
    EXPECT_TRUE(isConstantExpr(cast));
  }
  EXPECT_FALSE(fold(makeCast(makeVar("x"), builtIn(Int8))).folded);
}

TEST(ConstantTests, ConstantsZerosAndVectors) {
  ExprConstImpl* zero = k(0, BuiltIn::Int32);
  EXPECT_TRUE(isConstantExpr(makeCast(makeNegate(k(1, BuiltIn::Int32)), builtIn(BuiltIn::Int8))));
  EXPECT_FALSE(isConstantExpr(makeUnaryPlus(zero)));
  EXPECT_FALSE(isConstantExpr(makeVar("x")));
  // The wrappers apply from the inside out: 300 wraps to 300 - 256 = 44 in uint8 and is then
  // negated.
  EXPECT_EQ(constantValue(makeNegate(makeCast(k(300, BuiltIn::Int32), builtIn(BuiltIn::UInt8)))), -44);
  // 0 also stands for "not a constant", so a caller has to ask isConstantExpr() to tell the two
  // apart.
  EXPECT_EQ(constantValue(makeVar("x")), 0);
  EXPECT_TRUE(isZeroConstant(makeNegate(zero)));
  EXPECT_FALSE(isZeroConstant(k(nan, BuiltIn::Double)));
  EXPECT_FALSE(isZeroConstant(makeVar("x")));

  ExprVarImpl* i = makeVar("i");
  ExpressionImpl* zeros = makeConstVector({0, 0, 0}, builtIn(BuiltIn::Double));
  ExpressionImpl* mixed = makeConstVector({0, 1}, builtIn(BuiltIn::Double));
  // An element of an all-zero vector is zero whatever the index; with one nonzero element the
  // unknown index leaves it open.
  EXPECT_TRUE(isZeroValue(makeSubscript(zeros, i)));
  EXPECT_FALSE(isZeroValue(makeSubscript(mixed, i)));
  EXPECT_TRUE(isZeroValue(makeConstVector({}, builtIn(BuiltIn::Double))));
  EXPECT_TRUE(isZeroValue(makeSubscript(zero, i)));
  // What is subscripted decides, through nested subscripts too; a constant index does not make an
  // element of a variable constant.
  EXPECT_TRUE(isConstantOrConstVector(makeSubscript(makeSubscript(mixed, i), i)));
  EXPECT_FALSE(isConstantOrConstVector(makeSubscript(makeVar("a"), zero)));
  EXPECT_FALSE(isZeroValue(makeVar("a")));
}

TEST(ConstantTests, StoredConstantsTakeTheValueTheirObjectHolds) {
  const struct {
    double value;
    BuildInKind from, to;
    double stored;  // NaN: nothing to convert
  } cases[] = {
      {300, BuiltIn::Int32, BuiltIn::Int8, 44},
      {0.1, BuiltIn::Double, BuiltIn::Single, static_cast<double>(0.1F)},
      {1, BuiltIn::UInt32, BuiltIn::Boolean, 1},
      // The generated code's boolean type keeps any other value as it is.
      {2, BuiltIn::UInt32, BuiltIn::Boolean, nan},
      {5, BuiltIn::Int32, BuiltIn::Int32, nan},
  };
  // int8 holds 300 as 300 - 256 = 44, and single rounds 0.1 to its nearest value. 1 keeps its
  // value as boolean but still gives a new constant of that type; the same type on both sides
  // gives null.
  for (const auto& c : cases) {
    ExprConstImpl* stored = storedConstant(k(c.value, c.from), builtIn(c.to));
    if (std::isnan(c.stored)) {
      EXPECT_EQ(stored, nullptr) << c.value;
    } else {
      ASSERT_NE(stored, nullptr) << c.value;
      EXPECT_EQ(stored->getValue(), c.stored);
      EXPECT_EQ(stored->getType(), builtIn(c.to));
    }
  }
}

// A recording stand-in for the host evaluator.
class HelperCalls : public testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this fixture, so TearDown() has to take it out again: a later call would
    // otherwise use a destroyed object.
    setHelperCallEvaluator([this](const std::string& text) {
      texts.push_back(text);
      return answer;
    });
  }
  void TearDown() override { setHelperCallEvaluator(nullptr); }

  std::vector<std::string> texts;
  // What the host answers to a call; while it is empty the host has no value and the local
  // fallbacks are tried.
  std::vector<double> answer;
};

TEST_F(HelperCalls, ConstantArgumentsFoldThroughTheHost) {
  answer = {0.1, 7};
  ExprBZFuncImpl* call = makeBZFuncCall("bz_min", {k(3, BuiltIn::Int32), k(0.1, BuiltIn::Double)});
  const Folded result = fold(call);
  // The 17 significant digits are enough to read the same double back. Of the two values answered,
  // the first becomes the constant.
  EXPECT_EQ(texts, std::vector<std::string>{"bz_min(3, 0.10000000000000001)"});
  EXPECT_TRUE(result.folded);
  EXPECT_EQ(result.value, 0.1);
  EXPECT_EQ(result.type, builtIn(BuiltIn::Unknown));

  fold(makeBZFuncCall("rt_remu8_f", {makeCast(makeNegate(k(2, BuiltIn::Int32)), builtIn(BuiltIn::Int32)),
                                     k(1e-5, BuiltIn::Double)}));
  // The cast and the negation do not appear in the text: the host gets the value, -2.
  EXPECT_EQ(texts.back(), "rt_remu8_f(-2, 1.0000000000000001e-05)");
  EXPECT_EQ(fold(makeBZFuncCall("rt_remu8_f", {k(1, BuiltIn::Int32)})).type, builtIn(BuiltIn::UInt8));
  fold(makeBZFuncCall("bz_switch", {}));
  EXPECT_EQ(texts.back(), "bz_switch()");
}

TEST_F(HelperCalls, ANonConstantArgumentMakesNoHostCall) {
  answer = {1};
  ExprBZFuncImpl* call = makeBZFuncCall("fabs", {makeVar("x")});
  EXPECT_EQ(call->simplify(), call);
  EXPECT_TRUE(texts.empty());
}

TEST_F(HelperCalls, WithoutAHostValueTheLocalFallbacksApply) {
  struct Case {
    const char* name;
    std::vector<double> arguments;
    bool folds;
    double expected;
  };
  // fabs, fmod and pow have a fallback, sin and bz_max do not. It declines where the C function
  // would give NaN or infinity: a zero divisor, a negative base with a fractional exponent, zero
  // to a negative power.
  const Case cases[] = {
      {"fabs", {-2.5}, true, 2.5},      {"fmod", {7, 0}, false, 0},
      {"fmod", {7, 2}, true, 1},        {"pow", {-8, 1.0 / 3}, false, 0},
      {"pow", {-2, 3}, true, -8},       {"pow", {0, -1}, false, 0},
      {"pow", {0, 2}, true, 0},         {"sin", {1}, false, 0},
      {"bz_max", {1, 2}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArgumentList arguments;
    for (double value : c.arguments) arguments.push_back(k(value, BuiltIn::Double));
    ExprBZFuncImpl* call = makeBZFuncCall(c.name, arguments);
    const Folded result = fold(call);
    EXPECT_EQ(result.folded, c.folds);
    if (result.folded) {
      EXPECT_EQ(result.value, c.expected);
      EXPECT_EQ(result.type, call->getType());
    }
  }
  // The host was asked once per case, also for the calls that were then folded locally.
  EXPECT_EQ(texts.size(), std::size(cases));
}

TEST_F(HelperCalls, UnresolvedCallsWarnOnlyWhenVerbose) {
  ExprBZFuncImpl* call = makeBZFuncCall("sin", {k(1, BuiltIn::Double)});
  testing::internal::CaptureStdout();
  call->simplify();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The flag is global and has to go back to 0, or later tests in the process would print warnings
  // too.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  call->simplify();
  // fmod has a fallback, and its declining a zero divisor gives no warning: just sin(1) shows up
  // in the output.
  makeBZFuncCall("fmod", {k(7, BuiltIn::Double), k(0, BuiltIn::Double)})->simplify();
  verboseFlag = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: unable to resolve the math func sin(1)\n");
}

TEST(HelperCallTypes, TypesComeFromTheTableNotTheTypeList) {
  ExprBZFuncImpl* call = makeBZFuncCall("never_listed", {});
  // A type put into the list by hand has no say: getType() answers long double, which an unlisted
  // name gets. inferType() then overwrites the list's first entry with it.
  call->getTypes() = {builtIn(BuiltIn::Int8)};
  EXPECT_EQ(call->getType(), builtIn(BuiltIn::LongDouble));
  EXPECT_TRUE(isKnownModelFunction("never_listed"));
  call->inferType(nullptr);
  EXPECT_EQ(call->getTypes().front(), builtIn(BuiltIn::LongDouble));
  EXPECT_EQ(fold(makeBZFuncCall("fabs", {k(-1, BuiltIn::Int8)})).type, builtIn(BuiltIn::Double));
}

}  // namespace
