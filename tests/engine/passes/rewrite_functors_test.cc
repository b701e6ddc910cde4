/*
 * Checks the small functors that rewrite expressions into normal forms, both for the shape they
 * produce and for the tags they leave. A table of rows builds an input, runs one functor on it and
 * compares the rendered text. Separate tests cover what text can't show: which nodes are reused,
 * which types a node carries and which error is raised. The RewriteTags fixture runs the functors
 * with a tag handler; its tests tag the input nodes first, then run the functor and compare the
 * new tags with composites built from the recorded ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/passes/rewrite_functors.h"
#include "tests/engine/passes/functor_fixtures.h"

namespace {

using namespace DVIR;
using namespace functorfixtures;

// A functor made anew and run through the adapter its pipelines use.
using Rewrite = std::function<ExpressionImpl*(ExpressionImpl*)>;

// The returned function makes a new functor on each call, so no state passes from one row to the
// next. The null argument stands where RewriteTags passes its tag handler, so these runs record no
// tags.
template <class F>
Rewrite by(F* (*make)(), Through through = Through::Graph) {
  return [make, through](ExpressionImpl* expression) { return runFunctor(make(), expression, nullptr, through); };
}

// The arrow turns into a member access on a dereference, and the pointer node itself is reused
// below it.
const Rewrite arrowToDot = by(makeNormArrowToDot, Through::Tree);
// The array may stand on either side of the sum, but the other side must be a constant and the
// base a real array: a pointer plus 3 and a + i both stay as they are.
const Rewrite arrayIndex = by(makeNormArrayIndex, Through::Tree);
// The constant index is read as an unsigned 64-bit number, so -1 becomes 18446744073709551615. A
// cast is evaluated first: 300 cast to uint8 is 300 - 256 = 44.
const Rewrite constIndex = by(makeNormConstIndex, Through::Tree);
const Rewrite condToPhi = by(makeNormCondToPhi);
// Dividing the limit by the scale must keep the truth of the comparison for integers, so the
// operator picks the rounding. With x scaled by 4, > 255 becomes > 63 (63.75 rounded down), while
// >= 255 and < 255 use 64 (rounded up). Down means towards minus infinity: x * 2 > -1 becomes x >
// -1, not x > 0. With the limit on the left the operator is read mirrored, so 255 < x * 4 gives 63
// < x.
const Rewrite ctrl = by(makeNormCtrl);
// A zero on the left is handled before one on the right. That is why 0 - 0:int8 gives -(0:int8)
// and not the first zero.
const Rewrite zeroMinus = by(makeNormZeroMinus);
// When both operands are zero the left one goes, so the result has the type of the right one:
// 0:int32 + 0:int8 leaves 0:int8.
const Rewrite zeroPlus = by(makeNormZeroPlus);
// The factor is 2 to the power of the count, so a count of 3 gives 8. For operands narrower than
// 32 bits the factor is a 32-bit constant, signed or unsigned like the operand, inside a cast to
// the operand's type; a double operand gets a double factor without a cast. Negative and
// fractional counts have no such factor and leave the shift alone.
const Rewrite lShift = by(makeNormLShift);
// Only constants below zero are split into a cast, a minus and a magnitude. Negative zero does not
// compare below zero and stays, and a minus already written as an operator is kept, so -(-5) ends
// up with two of them.
const Rewrite negative = by(makeNormNegative);
// The cast goes, but its type is not lost: the result is a clone of the operand that also lists
// the types of the casts removed around it.
const Rewrite graph = by(makeNormGraph);

ExpressionImpl* array(const std::string& name) {
  return typedVar(name, makeArrayTypeOfSize(type(BuiltIn::Int32), 8));
}

// A subscript that keeps its index as given (makeSubscript would already
// turn a constant into a triple).
ExpressionImpl* element(ExpressionImpl* base, ExpressionImpl* index) {
  // Calling the factory directly is what lets the rows start from a bare constant index, the form
  // constIndex looks for.
  return Factory::instance()->createExprBracketsImpl(base, index);
}

// The ctrl functor works on a comparison held by a control node, so its inputs are wrapped here
// and its results render as T_(...).
ExpressionImpl* control(ExpressionImpl* condition) { return makeCtrl(condition, Branch::True); }

// The factor is an int32 constant on the right, even when x has another type; the rows that need
// the factor on the left or in another type build the product themselves.
ExpressionImpl* scaled(ExpressionImpl* x, double scale) { return makeMul(x, constant(scale)); }

// One row of the table: a label shown on failure, the functor to run, the expression to run it on
// and the rendered result, in which a constant is followed by its type.
struct RewriteCase {
  const char* what;
  const Rewrite* rewrite;
  // A function rather than a ready node, so that the expression is built only when the row runs.
  // Some functors edit their input in place, and a shared node would carry changes between rows.
  std::function<ExpressionImpl*()> input;
  const char* expected;
};

// The ctrl rows mark out when a scale may move. The scale must be a power of two that fits 32 bits
// (a shift by 30 moves, a shift by 31 stays), the scaled value an integer that is not itself
// constant, the operator an ordering, and the limit one tied to an integer type: 255 moves but 100
// stays. Rows labelled as staying where the functor does not match expect the input's own text
// back. With a shift by 30 the limit is 2147483647 / 1073741824, rounded down to 1.
const RewriteCase kRewrites[] = {
    {"x - 0 loses the zero", &zeroMinus, [] { return makeSub(var("x"), constant(0)); }, "x"},
    {"0 - x negates", &zeroMinus, [] { return makeSub(constant(0), var("x")); }, "-(x)"},
    {"0 - 0 negates the second zero", &zeroMinus, [] { return makeSub(constant(0), constant(0, BuiltIn::Int8)); },
     "-(0:int8)"},
    {"0 - (-x) becomes a double negation", &zeroMinus, [] { return makeSub(constant(0), makeNegate(var("x"))); },
     "-(-(x))"},
    {"x - 1 stays", &zeroMinus, [] { return makeSub(var("x"), constant(1)); }, "(x - 1:int32)"},
    {"x + 0 loses the zero", &zeroPlus, [] { return makeAdd(var("x"), constant(0)); }, "x"},
    {"0 + x loses the zero", &zeroPlus, [] { return makeAdd(constant(0), var("x")); }, "x"},
    {"0 + 0 keeps the second zero", &zeroPlus, [] { return makeAdd(constant(0), constant(0, BuiltIn::Int8)); },
     "0:int8"},
    {"x << 3 multiplies by 8", &lShift, [] { return makeShiftLeft(var("x"), constant(3)); }, "(x * 8:int32)"},
    {"int8 x << 3 casts a 32-bit factor", &lShift, [] { return makeShiftLeft(var("x", BuiltIn::Int8), constant(3)); },
     "(x * (int8)(8:int32))"},
    {"uint16 x << 2 casts an unsigned factor", &lShift,
     [] { return makeShiftLeft(var("x", BuiltIn::UInt16), constant(2)); }, "(x * (uint16)(4:uint32))"},
    {"double x << 3 gets a double factor", &lShift,
     [] { return makeShiftLeft(var("d", BuiltIn::Double), constant(3)); }, "(d * 8:double)"},
    {"x >> 3 stays", &lShift, [] { return makeShiftRight(var("x"), constant(3)); }, "(x >> 3:int32)"},
    {"a negative shift count stays", &lShift, [] { return makeShiftLeft(var("x"), constant(-1)); },
     "(x << -1:int32)"},
    {"a fractional shift count stays", &lShift, [] { return makeShiftLeft(var("x"), constant(2.5)); },
     "(x << 2.5:int32)"},
    {"-5 becomes a cast of a negated magnitude", &negative, [] { return constant(-5, BuiltIn::Int16); },
     "(int16)(-(5:int16))"},
    {"-(-5) keeps the outer minus", &negative, [] { return makeNegate(constant(-5)); },
     "-((int32)(-(5:int32)))"},
    {"-0 stays", &negative, [] { return constant(-0.0); }, "-0:int32"},
    {"-(5) stays", &negative, [] { return makeNegate(constant(5)); }, "-(5:int32)"},
    {"p->f becomes (*p).f", &arrowToDot, [] { return makeArrow(var("p"), "f"); }, "*(p).f"},
    {"a + 3 indexes the array", &arrayIndex, [] { return makeAdd(array("a"), constant(3)); }, "a[(3:1:1)]"},
    {"3 + a indexes the array", &arrayIndex, [] { return makeAdd(constant(3), array("a")); }, "a[(3:1:1)]"},
    {"a pointer plus 3 stays", &arrayIndex,
     [] { return makeAdd(typedVar("p", makePointerType(type(BuiltIn::Int32))), constant(3)); }, "(p + 3:int32)"},
    {"a + i stays", &arrayIndex, [] { return makeAdd(array("a"), var("i")); }, "(a + i)"},
    {"a[2] gets a triple", &constIndex, [] { return element(array("a"), constant(2)); }, "a[(2:1:1)]"},
    {"a[-1] reads the bits as unsigned", &constIndex, [] { return element(array("a"), constant(-1)); },
     "a[(18446744073709551615:1:1)]"},
    {"a cast constant index is the cast's value", &constIndex,
     [] { return element(array("a"), makeCast(constant(300), type(BuiltIn::UInt8))); }, "a[(44:1:1)]"},
    {"a[i] stays", &constIndex, [] { return element(array("a"), var("i")); }, "a[i]"},
    {"a conditional becomes a phi", &condToPhi, [] { return makeCond(var("c"), var("a"), var("b")); },
     "phi(a if T_(c), b if F_(c))"},
    {"(x * 4) > 255 moves the scale", &ctrl, [] { return control(makeGreater(scaled(var("x"), 4), constant(255))); },
     "T_((x > 63:int32))"},
    {"(4 * x) < 0 moves the scale", &ctrl,
     [] { return control(makeLess(makeMul(constant(4), var("x")), constant(0))); }, "T_((x < 0:int32))"},
    {"a cast around the product stays", &ctrl,
     [] {
       // The product inside the cast is replaced by x while the cast remains around it. The limit
       // is 32767 / 2 = 16383.5, rounded down for <=.
       return control(makeLessEqual(makeCast(scaled(var("x"), 2), type(BuiltIn::Int16)), constant(32767)));
     },
     "T_(((int16)(x) <= 16383:int32))"},
    {"a limit on the left", &ctrl, [] { return control(makeLess(constant(255), scaled(var("x"), 4))); },
     "T_((63:int32 < x))"},
    {"(x * 2) > -1 rounds down", &ctrl, [] { return control(makeGreater(scaled(var("x"), 2), constant(-1))); },
     "T_((x > -1:int32))"},
    {"(x * 4) >= 255 rounds up", &ctrl,
     [] { return control(makeGreaterEqual(scaled(var("x"), 4), constant(255))); }, "T_((x >= 64:int32))"},
    {"(x * 4) < 255 rounds up", &ctrl, [] { return control(makeLess(scaled(var("x"), 4), constant(255))); },
     "T_((x < 64:int32))"},
    {"a scale of 3 stays", &ctrl, [] { return control(makeGreater(scaled(var("x"), 3), constant(255))); },
     "T_(((x * 3:int32) > 255:int32))"},
    {"a bound that is no type limit stays", &ctrl,
     [] { return control(makeGreaterEqual(scaled(var("x"), 2), constant(100))); },
     "T_(((x * 2:int32) >= 100:int32))"},
    {"an equality stays", &ctrl, [] { return control(makeEqual(scaled(var("x"), 2), constant(0))); },
     "T_(((x * 2:int32) == 0:int32))"},
    {"a constant product stays", &ctrl, [] { return control(makeLess(scaled(constant(4), 2), constant(0))); },
     "T_(((4:int32 * 2:int32) < 0:int32))"},
    {"a floating scaled value stays", &ctrl,
     [] { return control(makeGreater(scaled(var("d", BuiltIn::Double), 4), constant(255))); },
     "T_(((d * 4:int32) > 255:int32))"},
    {"a limit beyond 32 bits stays without error", &ctrl,
     [] {
       // This limit does not fit a signed 32-bit integer. The row pins down that the comparison is
       // then left whole and that no exception escapes.
       return control(makeGreater(makeMul(var("u", BuiltIn::UInt32), constant(4, BuiltIn::UInt32)),
                                  constant(4294967295.0, BuiltIn::UInt32)));
     },
     "T_(((u * 4:uint32) > 4294967295:uint32))"},
    {"(x << 2) > 32767 moves the shift's scale", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(2)), constant(32767))); },
     "T_((x > 8191:int32))"},
    {"(x << 2) >= 255 rounds up", &ctrl,
     [] { return control(makeGreaterEqual(makeShiftLeft(var("x"), constant(2)), constant(255))); },
     "T_((x >= 64:int32))"},
    {"a cast around an int16 shift stays", &ctrl,
     [] {
       // A shift by 1 is a scale of 2, and -32768 / 2 is exactly -16384, so the rounding direction
       // makes no difference here.
       return control(makeLess(makeCast(makeShiftLeft(var("x", BuiltIn::Int16), constant(1)), type(BuiltIn::Int32)),
                               constant(-32768)));
     },
     "T_(((int32)(x) < -16384:int32))"},
    {"a shift by 0 keeps the limit", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(0)), constant(127))); }, "T_((x > 127:int32))"},
    {"a shift by 30 moves the largest scale", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(30)), constant(2147483647))); },
     "T_((x > 1:int32))"},
    {"a shift whose scale passes 32 bits stays", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(31)), constant(-1))); },
     "T_(((x << 31:int32) > -1:int32))"},
    {"a negative shift count stays", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(-1)), constant(255))); },
     "T_(((x << -1:int32) > 255:int32))"},
    {"a fractional shift count stays", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), constant(2.5)), constant(255))); },
     "T_(((x << 2.5:int32) > 255:int32))"},
    {"a shift of a double stays", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("d", BuiltIn::Double), constant(2)), constant(255))); },
     "T_(((d << 2:int32) > 255:int32))"},
    {"a shift by a variable stays", &ctrl,
     [] { return control(makeGreater(makeShiftLeft(var("x"), var("n")), constant(255))); },
     "T_(((x << n) > 255:int32))"},
    {"a right shift stays", &ctrl,
     [] { return control(makeGreater(makeShiftRight(var("x"), constant(2)), constant(255))); },
     "T_(((x >> 2:int32) > 255:int32))"},
    {"a cast becomes its operand", &graph, [] { return makeCast(var("x"), type(BuiltIn::Int16)); }, "x"},
};

TEST(RewriteFunctors, RewriteTable) {
  for (const RewriteCase& row : kRewrites) {
    // The check does not stop the loop, so one run reports all failing rows, each with its label.
    EXPECT_EQ(render((*row.rewrite)(row.input())), row.expected) << row.what;
  }
}

TEST(RewriteFunctors, DoubleNegationKeepsItsValue) {
  // The result is -((int32)(-(5:int32))), no longer a single literal. Constant evaluation has to
  // see through both minuses and the cast to arrive at 5.
  ExpressionImpl* rewritten = negative(makeNegate(constant(-5)));
  ASSERT_TRUE(isConstantExpr(rewritten));
  EXPECT_EQ(constantValue(rewritten), 5);
}

TEST(RewriteFunctors, ConstIndexTripleTakesTheConstantsTypesAndIsNotRewrittenTwice) {
  ExpressionImpl* subscript = element(array("a"), constant(4, BuiltIn::UInt8));
  ExpressionImpl* once = constIndex(subscript);
  // The subscript is edited in place: the same node comes back and only its index operand, number
  // 1, is new.
  ASSERT_EQ(once, subscript);
  ExpressionImpl* triple = subscript->getOperand(1);
  EXPECT_EQ(typesText(triple), "uint8");
  // On the second run the index is already a triple, so the very same node must still be there.
  // Wrapping it again would nest triples when a pipeline repeats the functor.
  EXPECT_EQ(constIndex(subscript)->getOperand(1), triple);
  // A sum turned into a subscript keeps the triple's own int32 type.
  EXPECT_EQ(typesText(arrayIndex(makeAdd(array("a"), constant(4, BuiltIn::UInt8)))->getOperand(1)), "int32");
}

TEST(RewriteFunctors, CastChainCollapsesInOnePassWithEveryTypeKept) {
  ExpressionImpl* x = var("x", BuiltIn::Int32);
  ExpressionImpl* chain = makeCast(makeCast(x, type(BuiltIn::Int16)), type(BuiltIn::Int8));
  // One run removes both casts. The types are listed from the inside out: int32 of x, then int16,
  // then int8.
  ExpressionImpl* result = graph(chain);
  EXPECT_EQ(render(result), "x");
  EXPECT_EQ(typesText(result), "int32,int16,int8");
  // The extra types must go on a clone, because x may also be used elsewhere and would otherwise
  // change its types there too.
  EXPECT_NE(result, x);
  EXPECT_EQ(typesText(x), "int32");  // the operand itself is not changed
}

TEST(RewriteFunctors, IndexThatFitsNoIntegerRaisesANamedError) {
  // None of these has a 64-bit integer value, and converting them anyway would be undefined in
  // C++. The error has to come before the conversion.
  for (double bad : {std::nan(""), 1e30, -1e30}) {
    try {
      constIndex(element(array("a"), constant(bad, BuiltIn::Double)));
      // Reached only when nothing was thrown; without it a missing error would pass unnoticed.
      ADD_FAILURE() << "no error for " << bad;
    } catch (const IrError& error) {
      EXPECT_EQ(error.message(), IrMessage::Internal);
      EXPECT_NE(std::string(error.what()).find("constant subscript index"), std::string::npos);
    }
  }
}

TEST(RewriteFunctors, SharedOperandsAreReusedNotCopied) {
  ExpressionImpl* p = var("p");
  ExpressionImpl* dot = arrowToDot(makeArrow(p, "f"));
  // Operand 0 of the member access is the dereference, whose operand 0 is the pointer.
  EXPECT_EQ(dot->getOperand(0)->getOperand(0), p);
  ExpressionImpl* c = var("c");
  ExpressionImpl* a = var("a");
  ExpressionImpl* phi = condToPhi(makeCond(c, a, var("b")));
  // Each phi operand pairs a value (operand 0) with its control (operand 1). The condition node
  // ends up below both controls, so a later change to it in place shows on both sides.
  EXPECT_EQ(phi->getOperand(0)->getOperand(0), a);
  EXPECT_EQ(phi->getOperand(0)->getOperand(1)->getOperand(0), c);
  EXPECT_EQ(phi->getOperand(1)->getOperand(1)->getOperand(0), c);
}

// -- Tags: every new node carries a composite stamped with the stage.

class RewriteTags : public ::testing::Test {
 protected:
  // Unlike the table, this passes the fixture's handler and goes through Through::Graph for all
  // functors, including those the table runs through Through::Tree.
  template <class F>
  ExpressionImpl* run(F* (*make)(), ExpressionImpl* expression) {
    return runFunctor(make(), expression, &handler, Through::Graph);
  }
  std::string tagOf(LObject* node) { return compositeText(handler, node); }

  // GoogleTest builds a new fixture for each test, so tags from one test are not seen in another.
  CodeTagHandler handler;
};

TEST_F(RewriteTags, ArrowToDotTagsDereferenceAndMemberFromTheArrow) {
  ExpressionImpl* arrow = makeArrow(var("p"), "f");
  Tag* arrowTag = tagged(handler, arrow);
  ExpressionImpl* dot = run(makeNormArrowToDot, arrow);
  EXPECT_EQ(tagOf(dot), compositeOf("NormArrowToDot", {arrowTag}));
  EXPECT_EQ(tagOf(dot->getOperand(0)), compositeOf("NormArrowToDot", {arrowTag}));
}

TEST_F(RewriteTags, ArrayIndexTagsTripleFromConstantAndSubscriptFromAllThree) {
  ExpressionImpl* a = array("a");
  ExpressionImpl* three = constant(3);
  // The constant is put first on purpose: the composite below still lists array, constant, sum, so
  // the order follows the roles of the nodes and not their places in the sum.
  ExpressionImpl* sum = makeAdd(three, a);
  Tag* arrayTag = tagged(handler, a);
  Tag* constTag = tagged(handler, three);
  Tag* sumTag = tagged(handler, sum);
  ExpressionImpl* subscript = run(makeNormArrayIndex, sum);
  EXPECT_EQ(tagOf(subscript), compositeOf("NormArrayIndex", {arrayTag, constTag, sumTag}));
  EXPECT_EQ(tagOf(subscript->getOperand(1)), compositeOf("NormArrayIndex", {constTag}));
}

TEST_F(RewriteTags, ConstIndexTagsTheTripleFromTheSubscript) {
  ExpressionImpl* subscript = element(array("a"), constant(1));
  Tag* subscriptTag = tagged(handler, subscript);
  run(makeNormConstIndex, subscript);
  // The subscript's tag is the source here, not one from the constant, which was given none.
  EXPECT_EQ(tagOf(subscript->getOperand(1)), compositeOf("NormConstIndex", {subscriptTag}));
}

TEST_F(RewriteTags, CondToPhiTagsControlsFromTheConditionAndThePhiFromTheConditional) {
  ExpressionImpl* c = var("c");
  ExpressionImpl* conditional = makeCond(c, var("a"), var("b"));
  Tag* conditionTag = tagged(handler, c);
  Tag* conditionalTag = tagged(handler, conditional);
  ExpressionImpl* phi = run(makeNormCondToPhi, conditional);
  EXPECT_EQ(tagOf(phi), compositeOf("NormCondToPhi", {conditionalTag}));
  for (std::size_t side = 0; side < 2; ++side) {
    // The pair joining a value to its control gets no tag; only the control inside it does, and it
    // takes the tag of the condition.
    EXPECT_EQ(tagOf(phi->getOperand(side)), "untagged");
    EXPECT_EQ(tagOf(phi->getOperand(side)->getOperand(1)), compositeOf("NormCondToPhi", {conditionTag}));
  }
}

// The scaled operand takes the tags of the factor (or shift count) and of
// the product (or shift) it is lifted from.
TEST_F(RewriteTags, CtrlTagsTheNewLimitAndTheScaledOperand) {
  using Scale = ExprBinaryImpl* (*)(ExpressionImpl*, ExpressionImpl*);
  const Scale forms[] = {makeMul, makeShiftLeft};
  for (Scale form : forms) {
    // The nodes are made anew for each form, since a run changes the comparison and replaces the
    // tag of x.
    ExpressionImpl* x = var("x");
    ExpressionImpl* factor = constant(2);
    ExpressionImpl* product = form(x, factor);
    ExpressionImpl* limit = constant(255);
    ExpressionImpl* comparison = makeGreater(product, limit);
    // The tags have to be recorded before the run: afterwards x carries a composite, and its first
    // tag could no longer be asked for.
    Tag* xTag = tagged(handler, x);
    Tag* factorTag = tagged(handler, factor);
    Tag* productTag = tagged(handler, product);
    Tag* limitTag = tagged(handler, limit);
    run(makeNormCtrl, control(comparison));
    // The comparison is edited in place, which is why the result of the run is not needed. Its
    // left operand is now x itself, not a clone.
    EXPECT_EQ(comparison->getOperand(0), x);
    EXPECT_EQ(tagOf(comparison->getOperand(1)), compositeOf("NormCtrl", {limitTag}));
    EXPECT_EQ(tagOf(x), compositeOf("NormCtrl", {factorTag, productTag, xTag}));
  }
}

TEST_F(RewriteTags, ZeroMinusTagsTheNegationOnlyAndZeroPlusTagsNothing) {
  ExpressionImpl* x = var("x", BuiltIn::Int8);
  ExpressionImpl* difference = makeSub(constant(0), x);
  Tag* differenceTag = tagged(handler, difference);
  ExpressionImpl* negation = run(makeNormZeroMinus, difference);
  // The stage name has no Norm prefix here, nor for the shift functor below, though the other
  // stages checked have one.
  EXPECT_EQ(tagOf(negation), compositeOf("ZeroMinus", {differenceTag}));
  EXPECT_EQ(typesText(negation), "int32");  // the promoted operand type

  ExpressionImpl* y = var("y");
  Tag* yTag = tagged(handler, y);
  // When the zero is simply dropped the surviving operand comes back as the same node, and its tag
  // must stay untouched because nothing new was made.
  EXPECT_EQ(run(makeNormZeroMinus, makeSub(y, constant(0))), y);
  EXPECT_EQ(run(makeNormZeroPlus, makeAdd(constant(0), y)), y);
  EXPECT_EQ(handler.getTagFor(y), yTag);
}

TEST_F(RewriteTags, LShiftTagsFactorCastAndProductFromTheShift) {
  // An int8 operand is used so that the factor needs a cast, giving three new nodes to check:
  // product, cast and factor.
  ExpressionImpl* shift = makeShiftLeft(var("x", BuiltIn::Int8), constant(3));
  Tag* shiftTag = tagged(handler, shift);
  ExpressionImpl* product = run(makeNormLShift, shift);
  ExpressionImpl* cast = product->getOperand(1);
  EXPECT_EQ(tagOf(product), compositeOf("LShift", {shiftTag}));
  EXPECT_EQ(tagOf(cast), compositeOf("LShift", {shiftTag}));
  EXPECT_EQ(tagOf(cast->getOperand(0)), compositeOf("LShift", {shiftTag}));
}

TEST_F(RewriteTags, NegativeTagsAllThreeNodesFromTheConstant) {
  ExpressionImpl* minusFive = constant(-5, BuiltIn::Int16);
  Tag* constTag = tagged(handler, minusFive);
  ExpressionImpl* cast = run(makeNormNegative, minusFive);
  EXPECT_EQ(tagOf(cast), compositeOf("NormNegative", {constTag}));
  EXPECT_EQ(tagOf(cast->getOperand(0)), compositeOf("NormNegative", {constTag}));
  EXPECT_EQ(tagOf(cast->getOperand(0)->getOperand(0)), compositeOf("NormNegative", {constTag}));
  // The minus has the constant's type, for the pipelines that propagate no
  // types after the rewrite.
  EXPECT_EQ(typesText(cast->getOperand(0)), "int16");
}

TEST_F(RewriteTags, GraphTagsTheCloneFromOperandThenCast) {
  ExpressionImpl* x = var("x");
  ExpressionImpl* cast = makeCast(x, type(BuiltIn::Int16));
  Tag* xTag = tagged(handler, x);
  Tag* castTag = tagged(handler, cast);
  ExpressionImpl* copy = run(makeNormGraph, cast);
  // The order inside the composite matters: the operand's tag comes first, then that of the cast
  // around it.
  EXPECT_EQ(tagOf(copy), compositeOf("NormGraph", {xTag, castTag}));
}

}  // namespace
