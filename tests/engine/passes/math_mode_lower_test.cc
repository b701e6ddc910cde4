/*
 * Checks the pass that turns a saturating assignment into explicit clamps: the tests build a small
 * body from nodes, run the pass and mostly compare the rendered text with the expected text.
 * Saturating carries one such body; assign builds and marks the statement, lowered runs the pass
 * and returns the text, so assign has to come first and any change of mode goes between the two.
 * Table rows each get a new fixture, which is why the temporaries in an expected text start again
 * at t1. Other checks cover what the text cannot show: flags left on nodes, stage tags, and the
 * block and branch stacks after an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/passes/math_mode_lower.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Body;

ExpressionImpl* constOf(double value, BuildInKind kind) { return makeConst(value, builtInTypeFor(kind)); }

// y = value in a body, marked saturating as the model reader marks a
// saturating block's statements.
struct Saturating {
  // Supplies both the tree and the scope handed to the pass, and lists the temporaries the run
  // added.
  Body body;
  // Null until assign has run. The node survives the lowering, so a test can read the value that
  // took the old one's place through operand 1.
  ExprAssignImpl* assignment = nullptr;

  ExprVarImpl* var(const std::string& name, BuildInKind kind) { return body.var(name, kind); }
  // The clamp follows the types inside the value, not the type of y: with the default double
  // target an int16 sum is still held to -32768..32767.
  void assign(ExpressionImpl* value, BuildInKind target = BuiltIn::Double) {
    assignment = body.assign(body.var("y", target), value);
    // Works on what the body already contains, so it has to come after the statement is added.
    setSaturationBelow(body.root(), 1);
  }
  std::string lowered(bool blockReduction = false, TagHandler* handler = nullptr) {
    // Compares with the depth found on entry, so the check does not depend on an empty stack. An
    // exception from run skips the comparison; a test that expects one has to check the depth
    // itself.
    const std::size_t depth = blockStackDepth();
    makeMathModeLower(body.root(), body.scope(), blockReduction, handler)->run();
    EXPECT_EQ(blockStackDepth(), depth);
    return body.text();
  }
};

// One row of the operator table. Both operands have the given type, and an empty list of
// temporaries marks a row the pass leaves as it was.
struct OperatorCase {
  NodeKind kind;
  BuildInKind type;
  std::string lowered;
  std::string temporaries;
};

// Two strategies show in the table. Narrow types mostly compute in a 32-bit temporary and clamp
// before narrowing: int16 30000 + 10000 gives t2 = 40000, which becomes 32767. 32-bit sums and
// differences have no wider temporary, so the wrapped result is recognised afterwards: uint32 3 -
// 5 wraps to 4294967294, which is greater than a, and becomes 0. 32-bit products and signed
// quotients go to helper functions instead.
TEST(MathModeLower, EachOperatorAndTypeHasItsClampedForm) {
  // The minimum is written as a subtraction because 2147483648 does not fit in int32, so it cannot
  // be negated as an int32 literal.
  const std::string int32Minimum = "(i32)((-2147483647:i32) - 1:i32)";
  // The text is compared exactly, including casts, constant types and the numbering of
  // temporaries. A change in the order in which the pass creates temporaries therefore changes
  // these rows even when the computed values stay the same.
  const std::vector<OperatorCase> cases = {
      {Kind::Add, BuiltIn::Int32,
       "{t1 = (a + b); if ((a < 0:i32) && ((b < 0:i32) && (t1 >= 0:i32))) {t1 = " + int32Minimum +
           ";} else {if ((a > 0:i32) && ((b > 0:i32) && (t1 <= 0:i32))) {t1 = 2147483647:i32;}} y = t1;}",
       "t1:i32"},
      {Kind::Add, BuiltIn::Int16,
       "{t2 = ((i32)a + (i32)b); if (t2 > 32767:i32) {t2 = 32767:i32;} else {if (t2 < -32768:i32) "
       "{t2 = -32768:i32;}} t1 = (i16)t2; y = t1;}",
       "t1:i16 t2:i32"},
      {Kind::Add, BuiltIn::UInt32, "{t1 = (a + b); if (t1 < a) {t1 = 4294967295:u32;} y = t1;}", "t1:u32"},
      {Kind::Add, BuiltIn::UInt8, "{t2 = (a + b); if (t2 > 255:u8) {t2 = 255:u8;} t1 = (u8)t2; y = t1;}",
       "t1:u8 t2:u32"},
      {Kind::Sub, BuiltIn::Int32,
       "{t1 = (a - b); if ((a < 0:i32) && ((b >= 0:i32) && (t1 >= 0:i32))) {t1 = " + int32Minimum +
           ";} else {if ((a >= 0:i32) && ((b < 0:i32) && (t1 < 0:i32))) {t1 = 2147483647:i32;}} y = t1;}",
       "t1:i32"},
      {Kind::Sub, BuiltIn::Int8,
       "{t2 = ((i32)a - (i32)b); if (t2 > 127:i32) {t2 = 127:i32;} else {if (t2 < -128:i32) {t2 = -128:i32;}} "
       "t1 = (i8)t2; y = t1;}",
       "t1:i8 t2:i32"},
      {Kind::Sub, BuiltIn::UInt32, "{t1 = (a - b); if (t1 > a) {t1 = 0:u32;} y = t1;}", "t1:u32"},
      {Kind::Sub, BuiltIn::UInt16,
       "{t3 = (u32)a; t2 = (t3 - (u32)b); if (t2 > t3) {t2 = 0:u32;} if (t2 > 65535:u32) {t2 = 65535:u32;} "
       "t1 = (u16)t2; y = t1;}",
       "t1:u16 t2:u32 t3:u32"},
      {Kind::Mul, BuiltIn::Int32, "{t1 = mul_s32_s32_s32_sat(a, b); y = t1;}", "t1:i32"},
      {Kind::Mul, BuiltIn::UInt32, "{t1 = mul_u32_u32_u32_sat(a, b); y = t1;}", "t1:u32"},
      {Kind::Mul, BuiltIn::Char,
       "{t2 = ((i32)a * (i32)b); if (t2 > 127:i32) {t2 = 127:i32;} else {if (t2 < -128:i32) {t2 = -128:i32;}} "
       "t1 = (c)t2; y = t1;}",
       "t1:c t2:i32"},
      {Kind::Mul, BuiltIn::UChar,
       "{t2 = ((u32)a * (u32)b); if ((u32)t2 > 255:uc) {t2 = 255:uc;} t1 = (uc)t2; y = t1;}", "t1:uc t2:u32"},
      {Kind::Mul, BuiltIn::UInt16, "{t2 = (a * b); if (t2 > 65535:u16) {t2 = 65535:u16;} t1 = (u16)t2; y = t1;}",
       "t1:u16 t2:u32"},
      {Kind::Div, BuiltIn::Int32, "{t1 = div_s32_sat_floor((i32)a, (i32)b); t2 = t1; y = t2;}", "t1:i32 t2:i32"},
      {Kind::Div, BuiltIn::Int16,
       "{t1 = div_s32_sat_floor((i32)a, (i32)b); t3 = t1; if (t3 > 32767:i32) {t3 = 32767:i32;} else "
       "{if (t3 < -32768:i32) {t3 = -32768:i32;}} t2 = (i16)t3; y = t2;}",
       "t1:i32 t2:i16 t3:i32"},
      {Kind::Div, BuiltIn::UInt16,
       "{t2 = b; if ((u32)t2 == (u32)0:i32) {t3 = 4294967295:u32;} else {t3 = ((u32)a / (u32)t2);} "
       "t1 = (u16)t3; y = t1;}",
       "t1:u16 t2:i32 t3:u32"},
      {Kind::Add, BuiltIn::Double, "y = (a + b);", ""},
      {Kind::Mul, BuiltIn::Boolean, "y = (a * b);", ""},
  };
  // A new fixture for each row keeps temporaries and marks of one row out of the next.
  for (const OperatorCase& c : cases) {
    Saturating s;
    s.assign(makeBinary(s.var("a", c.type), s.var("b", c.type), c.kind));
    EXPECT_EQ(s.lowered(), c.lowered) << nodeKindName(c.kind) << " " << builtInTypeName(c.type);
    EXPECT_EQ(s.body.temporaries(), c.temporaries) << nodeKindName(c.kind) << " " << builtInTypeName(c.type);
  }
}

// Uses a bare Body, so nothing marks the statement as saturating. The same int16 sum is widened
// and clamped in the operator table; here even block reduction being on must not start a rewrite.
TEST(MathModeLower, AnAssignmentWithoutSaturationIsNotTouched) {
  Body body;
  body.assign(body.var("y", BuiltIn::Int16), makeAdd(body.var("a", BuiltIn::Int16), body.var("b", BuiltIn::Int16)));
  makeMathModeLower(body.root(), body.scope(), true, nullptr)->run();
  EXPECT_EQ(body.text(), "y = (a + b);");
}

// A variable dividend takes the saturating helper on int32 for the types listed, while a constant
// one takes a helper without sat, named after the dividend's width. Floor rounding adds the _floor
// suffix and the other roundings in the table share the plain name. For example, a constant int16
// dividend with floor rounding calls div_s16s32_floor.
TEST(MathModeLower, SignedDivisionCallsTheHelperOfItsDividendAndRounding) {
  struct Case {
    BuildInKind type;
    bool constantDividend;
    std::int32_t rounding;
    std::string helper;
  };
  const std::vector<Case> cases = {
      {BuiltIn::Int32, false, Rounding::Floor, "div_s32_sat_floor"},
      {BuiltIn::Int32, false, Rounding::Zero, "div_s32_sat"},
      {BuiltIn::Int32, true, Rounding::Floor, "div_s32_floor"},
      {BuiltIn::Int32, true, Rounding::Nearest, "div_s32"},
      {BuiltIn::Int16, true, Rounding::Floor, "div_s16s32_floor"},
      {BuiltIn::Int16, true, Rounding::Round, "div_s16s32"},
      {BuiltIn::Int16, false, Rounding::Convergent, "div_s32_sat"},
      {BuiltIn::Int8, true, Rounding::Floor, "div_s8s32_floor"},
      {BuiltIn::Char, true, Rounding::Ceiling, "div_s8s32"},
  };
  for (const Case& c : cases) {
    Saturating s;
    // The constant has the case's type, because that type picks the helper.
    ExpressionImpl* dividend = c.constantDividend ? constOf(10, c.type) : s.var("a", c.type);
    ExpressionImpl* quotient = makeDiv(dividend, s.var("b", c.type));
    s.assign(quotient);
    // Follows assign, which marks the whole body, and sets the rounding together with the same 1
    // that assign uses, so the quotient is still saturating when the pass reads it.
    setMathMode(quotient, MathMode{c.rounding, 1});
    const std::string text = s.lowered();
    const std::string dividendText = c.constantDividend ? "10:" + passfixtures::shortType(builtInTypeFor(c.type)) : "a";
    // Only the call is searched for, since the statements around it differ from case to case. Both
    // arguments are cast to int32 whatever their type, as in div_s32_sat((i32)a, (i32)b).
    EXPECT_NE(text.find("t1 = " + c.helper + "((i32)" + dividendText + ", (i32)b);"), std::string::npos) << text;
    // A constant dividend needs no clamp afterwards.
    EXPECT_EQ(text.find("if ") == std::string::npos, c.constantDividend || c.type == BuiltIn::Int32) << text;
  }
}

// The inclusive form needs a product with exactly one constant factor, on either side, that is a
// positive power of two; 1 counts as 2 to the power 0. The values 3, 0 and -4 fail that test, as
// do two constant factors and a sum. The choice does not alter the result: at t2 = -32768 the
// inclusive branch assigns -32768 again.
TEST(MathModeLower, BlockReductionMakesTheLowerClampOfAProductByAPowerOfTwoInclusive) {
  struct Case {
    std::string name;
    bool blockReduction;
    std::function<ExpressionImpl*(Saturating&)> value;
    bool inclusive;
  };
  // Both helpers make a new node on each call, so cases do not share nodes. The variable also
  // needs the fixture, because it is created in that fixture's body.
  auto a = [](Saturating& s) { return s.var("a", BuiltIn::Int16); };
  auto c = [](double value) { return constOf(value, BuiltIn::Int16); };
  const std::vector<Case> cases = {
      {"a * 4", true, [&](Saturating& s) { return makeMul(a(s), c(4)); }, true},
      {"4 * a", true, [&](Saturating& s) { return makeMul(c(4), a(s)); }, true},
      {"a * 1", true, [&](Saturating& s) { return makeMul(a(s), c(1)); }, true},
      {"a * 4 without block reduction", false, [&](Saturating& s) { return makeMul(a(s), c(4)); }, false},
      {"a * 3", true, [&](Saturating& s) { return makeMul(a(s), c(3)); }, false},
      {"a * 0", true, [&](Saturating& s) { return makeMul(a(s), c(0)); }, false},
      {"a * -4", true, [&](Saturating& s) { return makeMul(a(s), c(-4)); }, false},
      {"2 * 4", true, [&](Saturating&) { return makeMul(c(2), c(4)); }, false},
      {"a + 4", true, [&](Saturating& s) { return makeAdd(a(s), c(4)); }, false},
  };
  for (const Case& k : cases) {
    Saturating s;
    s.assign(k.value(s));
    const std::string text = s.lowered(k.blockReduction);
    // t2 is the int32 temporary that holds the full product; t1 takes the narrowed value after the
    // clamp.
    EXPECT_NE(text.find(k.inclusive ? "if (t2 <= -32768:i32)" : "if (t2 < -32768:i32)"), std::string::npos)
        << k.name << ": " << text;
  }
}

// Block reduction is on, the setting in which the value of a constant factor decides the form of
// the clamp. A NaN has no place in that choice and must end in an error rather than in lowered
// code.
TEST(MathModeLower, AFactorThatIsNotANumberStopsTheLoweringWithAMessage) {
  Saturating s;
  s.assign(makeMul(s.var("a", BuiltIn::Int16), constOf(std::nan(""), BuiltIn::Int16)));
  // Taken before the run because the depth check inside lowered is not reached once the pass
  // throws.
  const std::size_t depth = blockStackDepth();
  const std::size_t branches = branchStackDepth();
  try {
    s.lowered(true);
    // FAIL leaves the test at once, so the stack checks below run only after the expected
    // exception.
    FAIL() << "no error raised";
  } catch (const IrError& error) {
    EXPECT_EQ(error.message(), IrMessage::Internal);
    EXPECT_NE(std::string(error.what()).find("nan"), std::string::npos) << error.what();
  }
  // Unwinding has to take back whatever the pass pushed. The depths are read through free
  // functions, not through the pass object, so a level left behind would still be there for later
  // code.
  EXPECT_EQ(blockStackDepth(), depth);
  EXPECT_EQ(branchStackDepth(), branches);
}

// One row of the negation and absolute value table; an empty list of temporaries again stands for
// a node left in place.
struct UnaryCase {
  std::string name;
  NodeKind kind;
  BuildInKind operand;
  std::string lowered;
  std::string temporaries;
};

// The one value at risk is the minimum, whose magnitude does not fit. For int32 it is tested
// before negating, because -(-2147483648) overflows. For int16 the negation is done in int32,
// where -(-32768) = 32768 is representable and becomes 32767. The int8 absolute value negates
// first and then picks by sign: -128 gives t2 = 128, clamped to 127, while 5 is passed through as
// a.
TEST(MathModeLower, NegationAndAbsoluteValueOfSignedOperands) {
  const std::vector<UnaryCase> cases = {
      {"-int32", Kind::Negate, BuiltIn::Int32,
       "{t1 = a; if (t1 <= (i32)((-2147483647:i32) - 1:i32)) {t1 = 2147483647:i32;} else {t1 = (-a);} y = t1;}",
       "t1:i32"},
      {"-int16", Kind::Negate, BuiltIn::Int16,
       "{t2 = (-a); if (t2 > 32767:i16) {t2 = 32767:i16;} else {if (t2 <= -32768:i16) {t2 = -32768:i16;}} "
       "t1 = (i16)t2; y = t1;}",
       "t1:i16 t2:i32"},
      {"-uint16", Kind::Negate, BuiltIn::UInt16, "y = (-a);", ""},
      {"abs int8", Kind::Abs, BuiltIn::Int8,
       "{t2 = (-(i32)a); if (t2 > 127:i8) {t2 = 127:i8;} else {if (t2 < -128:i32) {t2 = -128:i32;}} "
       "if ((i32)a < 0:i32) {t1 = (i8)t2;} else {t1 = a;} y = t1;}",
       "t1:i8 t2:i32"},
      // An unsigned or floating operand is its own magnitude's business:
      // the int32 detour would not give its absolute value.
      {"abs uint8", Kind::Abs, BuiltIn::UInt8, "y = abs(a);", ""},
      {"abs double", Kind::Abs, BuiltIn::Double, "y = abs(a);", ""},
  };
  for (const UnaryCase& c : cases) {
    Saturating s;
    ExpressionImpl* operand = s.var("a", c.operand);
    // The cast gives both arms of the conditional one common pointer type.
    ExpressionImpl* node = c.kind == Kind::Abs ? static_cast<ExpressionImpl*>(makeAbs(operand)) : makeNegate(operand);
    s.assign(node);
    EXPECT_EQ(s.lowered(), c.lowered) << c.name;
    EXPECT_EQ(s.body.temporaries(), c.temporaries) << c.name;
    // A replaced node keeps its mark; one left in place loses it.
    EXPECT_EQ(isSaturationOn(node), !c.temporaries.empty()) << c.name;
  }
}

// One row of the cast table: a value of the source type cast to the target type.
struct CastCase {
  BuildInKind source;
  BuildInKind target;
  std::string lowered;
  std::string temporaries;
};

// Only a bound the source can cross is tested: uint16 to int16 has an upper clamp alone, int8 to
// uint32 a lower one alone, and widening casts stay as they are. Floating sources are compared
// with the first value above the range, since 2147483648 is exact in single precision and
// 2147483647 is not. So 3e9 fails a < 2147483648 and gives 2147483647, while 2147483647.5 passes
// and is truncated by the cast.
TEST(MathModeLower, CastsThatCanLoseValuesAreClamped) {
  const std::vector<CastCase> cases = {
      {BuiltIn::Int32, BuiltIn::Int16,
       "{t2 = a; if (t2 > 32767:i32) {t2 = 32767:i32;} else {if (t2 < -32768:i32) {t2 = -32768:i32;}} "
       "t1 = (i16)t2; y = t1;}",
       "t1:i16 t2:i32"},
      {BuiltIn::Int16, BuiltIn::Int32, "y = (i32)a;", ""},
      {BuiltIn::UInt8, BuiltIn::Int32, "y = (i32)a;", ""},
      {BuiltIn::UInt16, BuiltIn::UInt32, "y = (u32)a;", ""},
      {BuiltIn::UInt16, BuiltIn::Int16, "{t2 = a; if (t2 > 32767:u32) {t2 = 32767:u32;} t1 = (i16)t2; y = t1;}",
       "t1:i16 t2:u16"},
      {BuiltIn::UInt32, BuiltIn::Int32,
       "{t2 = a; if (t2 > 2147483647:u32) {t2 = 2147483647:u32;} t1 = (i32)t2; y = t1;}", "t1:i32 t2:u32"},
      {BuiltIn::UInt32, BuiltIn::UInt8, "{t2 = a; if (t2 > 255:u32) {t2 = 255:u32;} t1 = (u8)t2; y = t1;}",
       "t1:u8 t2:u32"},
      {BuiltIn::Int8, BuiltIn::UInt32, "{t2 = (i8)a; if (t2 < 0:i32) {t2 = 0:i32;} t1 = (u32)t2; y = t1;}",
       "t1:u32 t2:i8"},
      {BuiltIn::Int32, BuiltIn::UInt16,
       "{t2 = a; if (t2 < 0:i32) {t2 = 0:i32;} else {if (t2 > 65535:i32) {t2 = 65535:i32;}} t1 = (u16)t2; "
       "y = t1;}",
       "t1:u16 t2:i32"},
      {BuiltIn::Double, BuiltIn::Int32,
       "{if (a < 2147483648:f32) {if (a >= (-2147483648:f32)) {t1 = (i32)a;} else "
       "{t1 = (i32)((-2147483647:i32) - 1:i32);}} else {t1 = 2147483647:i32;} y = t1;}",
       "t1:i32"},
      {BuiltIn::Double, BuiltIn::UInt32,
       "{if (a < 4294967296:f32) {if (a >= 0:u32) {t1 = (u32)a;} else {t1 = 0:u32;}} else "
       "{t1 = 4294967295:u32;} y = t1;}",
       "t1:u32"},
      {BuiltIn::Single, BuiltIn::Int16,
       "{if (a < 32768:f32) {if (a >= -32768:i32) {t1 = (i16)a;} else {t1 = -32768:i32;}} else "
       "{t1 = 32767:i16;} y = t1;}",
       "t1:i16"},
      {BuiltIn::Double, BuiltIn::UInt8,
       "{if (a < 256:f64) {if (a >= 0:u8) {t1 = (u8)a;} else {t1 = 0:u8;}} else {t1 = 255:u8;} y = t1;}",
       "t1:u8"},
      {BuiltIn::Int32, BuiltIn::Double, "y = (f64)a;", ""},
  };
  for (const CastCase& c : cases) {
    Saturating s;
    s.assign(makeCast(s.var("a", c.source), builtInTypeFor(c.target)));
    const std::string label = builtInTypeName(c.source) + " to " + builtInTypeName(c.target);
    EXPECT_EQ(s.lowered(), c.lowered) << label;
    EXPECT_EQ(s.body.temporaries(), c.temporaries) << label;
  }
}

// The inner sum must be clamped before the product uses it. With a = 30000, b = 10000 and c = -1,
// t1 becomes 32767 and y is -32767; clamping only at the end would turn -40000 into -32768.
TEST(MathModeLower, NestedOperatorsLowerInnerFirstAndClearEveryFlag) {
  Saturating s;
  ExpressionImpl* sum = makeAdd(s.var("a", BuiltIn::Int16), s.var("b", BuiltIn::Int16));
  ExpressionImpl* product = makeMul(sum, s.var("c", BuiltIn::Int16));
  s.assign(product, BuiltIn::Int16);
  EXPECT_EQ(s.lowered(),
            "{t2 = ((i32)a + (i32)b); if (t2 > 32767:i32) {t2 = 32767:i32;} else {if (t2 < -32768:i32) "
            "{t2 = -32768:i32;}} t1 = (i16)t2; t4 = ((i32)t1 * (i32)c); if (t4 > 32767:i32) {t4 = 32767:i32;} "
            "else {if (t4 < -32768:i32) {t4 = -32768:i32;}} t3 = (i16)t4; y = t3;}");
  // The assignment keeps its own mark, while t3, now its value, carries none.
  EXPECT_TRUE(isSaturationOn(s.assignment));
  EXPECT_EQ(getSaturation(s.assignment->getOperand(1)), 0);
  EXPECT_EQ(getSaturation(sum), 1);  // replaced nodes keep their entries
  // A saturating assignment whose value is not lowered loses only the flags
  // of what the pass reached.
  Saturating floating;
  ExpressionImpl* real = makeAdd(floating.var("a", BuiltIn::Double), floating.var("b", BuiltIn::Double));
  floating.assign(real);
  floating.lowered();
  // The double sum stays in the tree, so its flag is cleared in place, unlike the replaced sum
  // above.
  EXPECT_EQ(getSaturation(real), 0);
  EXPECT_TRUE(isSaturationOn(floating.assignment));
}

// An int32 product is replaced by a temporary that did not exist when the tree was tagged, so a
// tag found on it must come from the pass. The operand is reused and has to keep the tag it had.
TEST(MathModeLower, TagsTheNewNodesFromTheAssignment) {
  CodeTagHandler handler;
  Saturating s;
  ExprVarImpl* a = s.var("a", BuiltIn::Int32);
  s.assign(makeMul(a, s.var("b", BuiltIn::Int32)));
  handler.tagAllExpressions(s.body.root(), nullptr);
  // Read before the run, to be compared with the tag found afterwards.
  Tag* operandTag = handler.getTagFor(a);
  s.lowered(false, &handler);
  ExpressionImpl* temporary = s.assignment->getOperand(1);
  // Stops here on a missing tag, because the next check dereferences it.
  ASSERT_NE(handler.getTagFor(temporary), nullptr);
  EXPECT_EQ(handler.getTagFor(temporary)->getStage(), transformStageId("MathModeLower"));
  EXPECT_EQ(handler.getTagFor(a), operandTag);
}

}  // namespace
