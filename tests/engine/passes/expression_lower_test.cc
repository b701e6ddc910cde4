/*
 * Checks how the ExpressionLower pass rewrites assignments whose right side needs helper
 * statements: clamps, minimum and maximum, switches, integer divisions and narrow arithmetic. Most
 * tests are tables of LoweringCase run by expectLowered, which builds y = expression in a fresh
 * body, runs the pass and compares the rendered statements and the list of temporaries. The pass
 * works in place on the statement tree and declares its temporaries in the scope it is given. The
 * last two tests build their bodies by hand to check where the new statements end up and which
 * tags they carry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/passes/expression_lower.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Body;

ExpressionImpl* constOf(double value, BuildInKind kind) { return makeConst(value, builtInTypeFor(kind)); }

// y = <what the builder makes in the body>, lowered.
struct LoweringCase {
  // The name only labels failures. The field build makes the right side inside the body it is
  // handed, lowered is the expected text of the body, and temporaries lists each expected
  // temporary with its type, or is empty when the assignment stays as it is.
  std::string name;
  std::function<ExpressionImpl*(Body&)> build;
  std::string lowered;
  std::string temporaries;
};

void expectLowered(const LoweringCase& c) {
  // A new body per case makes the temporaries count from t1 again.
  Body body;
  // The target is a double in all cases, so a temporary listed as i16 or u8 shows that its type
  // comes from the lowered expression and not from y.
  body.assign(body.var("y", BuiltIn::Double), c.build(body));
  // The pass has to leave the block stack as deep as it found it; a block left open would catch
  // statements appended by whoever builds next.
  const std::size_t depth = blockStackDepth();
  makeExpressionLower(body.root(), body.scope(), nullptr)->run();
  EXPECT_EQ(body.text(), c.lowered) << c.name;
  EXPECT_EQ(body.temporaries(), c.temporaries) << c.name;
  EXPECT_EQ(blockStackDepth(), depth) << c.name;
}

// Records a rounding mode on the quotient before lowering. In the cases below, integer divisions
// without a recorded mode call the helper ending in _floor, while Nearest, Zero and Ceiling give
// the name without that ending.
ExpressionImpl* divisionWithMode(ExpressionImpl* a, ExpressionImpl* b, std::int32_t mode) {
  ExpressionImpl* quotient = makeDiv(a, b);
  setMathMode(quotient, MathMode{mode, 0});
  return quotient;
}

// The uint16 division copies its divisor into t2, so that the test against zero and the division
// read the same value. A divisor of 0 sets t3 to 4294967295, which the cast to uint16 turns into
// 65535. For acos and asin the argument is clamped to -1..1 first and the call itself stays in the
// assignment.
TEST(ExpressionLower, EveryHelperOperationHasItsLoweredForm) {
  const std::vector<LoweringCase> cases = {
      {"saturate, both limits inside the type",
       [](Body& b) {
         // Both limits lie inside the int16 range, so both tests are needed: x = 150 takes the
         // first branch and gives 100, x = -150 the second and gives -100.
         return makeBZFuncCall("bz_saturate", {b.var("x", BuiltIn::Int16), constOf(100, BuiltIn::Int16),
                                               constOf(-100, BuiltIn::Int16)});
       },
       "{if (x >= 100:i16) {t1 = 100:i16;} else {if (x <= -100:i16) {t1 = -100:i16;} else {t1 = x;}} y = t1;}",
       "t1:i16"},
      {"saturate, limits the type cannot pass",
       [](Body& b) {
         // A uint8 runs from 0 to 255, so neither limit can change x and both tests drop out. The
         // copy into t1 remains.
         return makeBZFuncCall("bz_saturate",
                               {b.var("x", BuiltIn::UInt8), constOf(255, BuiltIn::Int32), constOf(0, BuiltIn::Int32)});
       },
       "{t1 = x; y = t1;}", "t1:u8"},
      {"saturate, upper limit only",
       [](Body& b) {
         // The lower limit 0 cannot be passed by a uint8, which leaves one test, written so that x
         // is kept when it holds: 80 stays 80 and 200 becomes 100.
         return makeBZFuncCall("bz_saturate",
                               {b.var("x", BuiltIn::UInt8), constOf(100, BuiltIn::Int32), constOf(0, BuiltIn::Int32)});
       },
       "{if (x <= 100:i32) {t1 = x;} else {t1 = 100:i32;} y = t1;}", "t1:u8"},
      {"saturate, lower limit only",
       [](Body& b) {
         // The upper limit 300 is beyond the largest uint8, so just the lower test is left: x = 3
         // gives 5.
         return makeBZFuncCall("bz_saturate",
                               {b.var("x", BuiltIn::UInt8), constOf(300, BuiltIn::Int32), constOf(5, BuiltIn::Int32)});
       },
       "{if (x >= 5:i32) {t1 = x;} else {t1 = 5:i32;} y = t1;}", "t1:u8"},
      {"saturate of a floating value keeps both tests",
       [](Body& b) {
         // A double can go beyond 1e300 in either direction, so neither test can be dropped,
         // however large the limits are.
         return makeBZFuncCall("bz_saturate", {b.var("x", BuiltIn::Double), constOf(1e300, BuiltIn::Double),
                                               constOf(-1e300, BuiltIn::Double)});
       },
       "{if (x >= 1e+300:f64) {t1 = 1e+300:f64;} else {if (x <= -1e+300:f64) {t1 = -1e+300:f64;} else {t1 = x;}} "
       "y = t1;}",
       "t1:f64"},
      {"minimum",
       [](Body& b) { return makeBZFuncCall("bz_min", {b.var("a", BuiltIn::Double), b.var("b", BuiltIn::Double)}); },
       "{if (a <= b) {t1 = a;} else {t1 = b;} y = t1;}", "t1:f64"},
      {"maximum",
       [](Body& b) { return makeBZFuncCall("bz_max", {b.var("a", BuiltIn::Int8), b.var("b", BuiltIn::Int8)}); },
       "{if (a >= b) {t1 = a;} else {t1 = b;} y = t1;}", "t1:i8"},
      {"switch",
       [](Body& b) {
         // The first argument is the condition; when it holds, the second is taken, otherwise the
         // third.
         return makeBZFuncCall("bz_switch",
                               {b.var("c", BuiltIn::Boolean), b.var("a", BuiltIn::Int16), b.var("b", BuiltIn::Int16)});
       },
       "{if (c) {t1 = a;} else {t1 = b;} y = t1;}", "t1:i16"},
      {"acos",
       [](Body& b) { return makeBZFuncCall("acos", {b.var("x", BuiltIn::Double)}); },
       "{if (x >= 1:f64) {t1 = 1:f64;} else {if (x <= (-1:f64)) {t1 = (-1:f64);} else {t1 = x;}} y = acos(t1);}",
       "t1:f64"},
      {"asin",
       [](Body& b) { return makeBZFuncCall("asin", {b.var("x", BuiltIn::Single)}); },
       "{if (x >= 1:f32) {t1 = 1:f32;} else {if (x <= (-1:f32)) {t1 = (-1:f32);} else {t1 = x;}} y = asin(t1);}",
       "t1:f32"},
      {"int16 division, no recorded rounding",
       [](Body& b) { return makeDiv(b.var("a", BuiltIn::Int16), b.var("b", BuiltIn::Int16)); },
       "{t1 = div_s16s32_floor(a, b); y = t1;}", "t1:i16"},
      {"int16 division rounding to nearest",
       [](Body& b) {
         return divisionWithMode(b.var("a", BuiltIn::Int16), b.var("b", BuiltIn::Int16), Rounding::Nearest);
       },
       "{t1 = div_s16s32(a, b); y = t1;}", "t1:i16"},
      {"int32 division",
       [](Body& b) { return makeDiv(b.var("a", BuiltIn::Int32), b.var("b", BuiltIn::Int32)); },
       "{t1 = div_s32_floor(a, b); y = t1;}", "t1:i32"},
      {"int32 division rounding to zero",
       [](Body& b) { return divisionWithMode(b.var("a", BuiltIn::Int32), b.var("b", BuiltIn::Int32), Rounding::Zero); },
       "{t1 = div_s32(a, b); y = t1;}", "t1:i32"},
      {"int8 division",
       [](Body& b) { return makeDiv(b.var("a", BuiltIn::Int8), b.var("b", BuiltIn::Int8)); },
       "{t1 = div_s8s32_floor(a, b); y = t1;}", "t1:i8"},
      {"char division rounding up",
       [](Body& b) { return divisionWithMode(b.var("a", BuiltIn::Char), b.var("b", BuiltIn::Char), Rounding::Ceiling); },
       "{t1 = div_s8s32(a, b); y = t1;}", "t1:c"},
      {"uint16 division guards against zero",
       [](Body& b) { return makeDiv(b.var("a", BuiltIn::UInt16), b.var("b", BuiltIn::UInt16)); },
       "{t2 = b; if ((u32)t2 == (u32)0:i32) {t3 = 4294967295:u32;} else {t3 = ((u32)a / (u32)t2);} t1 = (u16)t3; "
       "y = t1;}",
       "t1:u16 t2:i32 t3:u32"},
      {"floating division stays",
       [](Body& b) { return makeDiv(b.var("a", BuiltIn::Double), b.var("b", BuiltIn::Double)); },
       "y = (a / b);", ""},
      {"other model calls stay",
       [](Body& b) { return makeBZFuncCall("fabs", {b.var("a", BuiltIn::Double)}); }, "y = fabs(a);", ""},
  };
  for (const LoweringCase& c : cases) expectLowered(c);
}

// Types narrower than 32 bits compute in a wider type and are cast back to their own, so the
// result wraps as the narrow type does. For uint16, 65535 + 1 gives 65536, which the cast turns
// into 0; for uint8, 3 - 5 gives 4294967294 and then 254. Operations on 32-bit and floating
// values, and comparisons, need no temporary.
TEST(ExpressionLower, NarrowArithmeticGoesThroughATemporaryWithItsCasts) {
  auto binary = [](NodeKind kind, BuildInKind type) {
    // The kind and type are captured by value because the builder runs later, in expectLowered,
    // when the parameters of the outer lambda are gone.
    return [kind, type](Body& b) { return makeBinary(b.var("a", type), b.var("b", type), kind); };
  };
  const std::vector<LoweringCase> cases = {
      {"int16 sum", binary(Kind::Add, BuiltIn::Int16), "{t1 = (i16)((i32)a + (i32)b); y = t1;}", "t1:i16"},
      {"uint16 sum", binary(Kind::Add, BuiltIn::UInt16), "{t1 = (u16)((u32)a + (u32)b); y = t1;}", "t1:u16"},
      {"int8 difference", binary(Kind::Sub, BuiltIn::Int8), "{t1 = (i8)(a - b); y = t1;}", "t1:i8"},
      {"uint8 difference", binary(Kind::Sub, BuiltIn::UInt8), "{t1 = (u8)((u32)a - (u32)b); y = t1;}", "t1:u8"},
      {"char product", binary(Kind::Mul, BuiltIn::Char), "{t1 = (c)(a * b); y = t1;}", "t1:c"},
      {"uint8 product", binary(Kind::Mul, BuiltIn::UInt8), "{t1 = (a * b); y = t1;}", "t1:u8"},
      {"int32 sum", binary(Kind::Add, BuiltIn::Int32), "y = (a + b);", ""},
      {"uint32 product", binary(Kind::Mul, BuiltIn::UInt32), "y = (a * b);", ""},
      {"floating sum", binary(Kind::Add, BuiltIn::Single), "y = (a + b);", ""},
      {"comparison", binary(Kind::Less, BuiltIn::Int16), "y = (a < b);", ""},
  };
  for (const LoweringCase& c : cases) expectLowered(c);
}

TEST(ExpressionLower, InnerNodesComeFirstAndSaturatingNodesAreLeftToMathModeLowering) {
  const std::vector<LoweringCase> cases = {
      {"nested minimum of a maximum",
       [](Body& b) {
         // The maximum has to be finished in t1 before the minimum reads it. With a = 3, b = 7 and
         // c = 5, t1 becomes 7 and t2 becomes 5.
         ExpressionImpl* inner = makeBZFuncCall("bz_max", {b.var("a", BuiltIn::Int16), b.var("b", BuiltIn::Int16)});
         return makeBZFuncCall("bz_min", {inner, b.var("c", BuiltIn::Int16)});
       },
       "{if (a >= b) {t1 = a;} else {t1 = b;} if (t1 <= c) {t2 = t1;} else {t2 = c;} y = t2;}", "t1:i16 t2:i16"},
      {"saturating product over a narrow sum",
       [](Body& b) {
         ExpressionImpl* product = makeMul(makeAdd(b.var("a", BuiltIn::Int16), b.var("b", BuiltIn::Int16)),
                                           b.var("c", BuiltIn::Int16));
         // The mark is what keeps the int16 product in the assignment; without it the product
         // would move into a temporary with a cast, like the "char product" case. The sum below it
         // carries no mark and is lowered as usual.
         setSaturation(product, 1);
         return product;
       },
       "{t1 = (i16)((i32)a + (i32)b); y = (t1 * c);}", "t1:i16"},
      {"acos inside a sum is clamped once",
       [](Body& b) { return makeAdd(makeBZFuncCall("acos", {b.var("x", BuiltIn::Double)}), constOf(1, BuiltIn::Double)); },
       "{if (x >= 1:f64) {t1 = 1:f64;} else {if (x <= (-1:f64)) {t1 = (-1:f64);} else {t1 = x;}} "
       "y = (acos(t1) + 1:f64);}",
       "t1:f64"},
  };
  for (const LoweringCase& c : cases) expectLowered(c);
}

TEST(ExpressionLower, AssignmentsThatEmitStatementsBecomeBlocksWhereverTheyStand) {
  Body body;
  ExprVarImpl* a = body.var("a", BuiltIn::Int16);
  ExprVarImpl* b = body.var("b", BuiltIn::Int16);
  body.assign(body.var("y", BuiltIn::Int16), makeAdd(a, b));
  // A call statement with nothing to lower stays as it is. It shares the node a with the sum
  // before it and still prints f(a), so the casts of the lowered sum wrap the operand and do not
  // alter it.
  body.root()->append(makeStatExpr(makeFuncCall("f", {a})));
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(body.var("c", BuiltIn::Boolean));
  StatCompImpl* thenBranch = makeStatComp();
  // The new statements have to stay inside the branch, since placed before the if they would run
  // whatever c is. The temporary is t2 because the count goes on through the whole body.
  thenBranch->append(makeStatExpr(makeAssign(body.var("z", BuiltIn::Int16), makeMul(a, b))));
  branch->setThen(thenBranch);
  body.root()->append(branch);
  // A plain copy emits no statements, so it gets no block around it.
  body.assign(body.var("w", BuiltIn::Double), body.var("v", BuiltIn::Double));

  makeExpressionLower(body.root(), body.scope(), nullptr)->run();
  EXPECT_EQ(body.text(),
            "{t1 = (i16)((i32)a + (i32)b); y = t1;} f(a); if (c) {{t2 = (i16)(a * b); z = t2;}} w = v;");
}

TEST(ExpressionLower, TagsWhatItMakesFromTheAssignment) {
  CodeTagHandler handler;
  Body body;
  ExprVarImpl* a = body.var("a", BuiltIn::Int16);
  ExprAssignImpl* assignment = body.assign(body.var("y", BuiltIn::Int16), makeAdd(a, body.var("b", BuiltIn::Int16)));
  // The tags must exist before the pass runs, because what it makes is tagged from the assignment.
  // The tag of a is kept to check afterwards that the operand still has the very same one.
  handler.tagAllExpressions(body.root(), nullptr);
  Tag* operandTag = handler.getTagFor(a);
  ExpressionLower* pass = makeExpressionLower(body.root(), body.scope(), &handler);
  EXPECT_EQ(pass->getName(), "ExpressionLower");
  pass->run();

  // The pass keeps the assignment node to y and replaces its right side, so operand 1 is now the
  // variable t1.
  ExpressionImpl* temporary = assignment->getOperand(1);
  ASSERT_EQ(temporary->getKind(), Kind::Var);
  ASSERT_NE(handler.getTagFor(temporary), nullptr);
  // The temporary names the pass as its stage, which tells nodes made by lowering from those
  // tagged at the start.
  EXPECT_EQ(handler.getTagFor(temporary)->getStage(), transformStageId("ExpressionLower"));
  EXPECT_EQ(handler.getTagFor(a), operandTag);
  // The statement "t = (int16)(...)": casts keep what they have (nothing).
  auto* block = static_cast<StatCompImpl*>(body.root()->statements().front());
  auto* first = static_cast<StatExprImpl*>(block->statements().front());
  EXPECT_FALSE(handler.hasTagFor(first->getExpression()->getOperand(1)));
  EXPECT_TRUE(handler.hasTagFor(first->getExpression()));
}

}  // namespace
