/*
 * Rewrites the arithmetic of saturating assignments into explicit statements on temporaries. The
 * pass first collects the slots of the matching assignment statements, then works through each
 * right-hand side, lowering operands before the binary operator or cast that uses them. A rule
 * picked by operator and operand type emits its statements into a shared block and puts the
 * temporary with the result into the node's slot, where the parent's rule reads it as an operand.
 * Assigning to an Expression emits a statement, while the other operators only build trees. An
 * operator or type without a rule leaves its node in place.
 */
#include "engine/passes/math_mode_lower.h"

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/checked_convert.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/utilities.h"
#include "engine/passes/lowering_support.h"

namespace DVIR {

namespace {

BuildInType* int32Type() { return builtInTypeFor(BuiltIn::Int32); }
BuildInType* uint32Type() { return builtInTypeFor(BuiltIn::UInt32); }

bool isSignedNarrow(const TObject* type) { return isSignedIntegerType(type) && !type->isInt32(); }
bool isUnsignedNarrow(const TObject* type) { return isUnsignedIntegerType(type) && !type->isUInt32(); }
bool isNarrower(const TObject* type, const TObject* than) {
  // The downcast is unchecked, so the type must be a built-in one. The caller, lowerIntegerCast,
  // is reached only after lowerCast has found both types to be integers.
  return static_cast<const BuildInType*>(type)->isNarrowerThan(than);
}

Expression compare(const Expression& left, const Expression& right, NodeKind kind) {
  return Expression(makeBinary(left.getNode(), right.getNode(), kind));
}

// if (test) target = limit
void clampIf(const Expression& test, Expression& target, const Expression& limit) {
  // The assignment is itself an emitted statement, so it has to stand between beginIf and endIf to
  // land in the branch. The target must be assignable, in practice a temporary.
  beginIf(test);
  target = limit;
  endIf();
}

// if (w > max) w = max else { if (w <lowerTest> min) w = min }
void clampAboveThenBelow(Expression& w, const Expression& max, const Expression& min,
                         NodeKind lowerTest) {
  // The second test sits in the else branch, since a value above max cannot also be below min.
  // Passing LessEqual instead of Less does not change the value, because at w == min the
  // assignment stores what w already holds. Only the shape of the tree differs, and that is what
  // gets compared with the code.
  beginIf(w > max);
  w = max;
  beginElse();
  clampIf(compare(w, min, lowerTest), w, min);
  endIf();
}

// if (w < min) w = min else { if (w > max) w = max }
void clampBelowThenAbove(Expression& w, const Expression& min, const Expression& max) {
  // Same result as clampAboveThenBelow with the tests in the other order. The two are not
  // interchangeable, because the emitted statements differ.
  beginIf(w < min);
  w = min;
  beginElse();
  clampIf(w > max, w, max);
  endIf();
}

// The tests of an int32 overflow: (a <a> 0) && ((b <b> 0) && (r <r> 0)).
struct OverflowTest {
  NodeKind a;
  NodeKind b;
  NodeKind r;
};

// For a sum and a difference: the test that yields the minimum, then the
// test that yields the maximum.
struct OverflowRule {
  NodeKind kind;
  OverflowTest toMinimum;
  OverflowTest toMaximum;
};

const OverflowRule& overflowRuleFor(NodeKind kind) {
  // Overflow shows in the signs. For a sum, both operands share a sign that the result lacks:
  // 2147483647 + 1 wraps to -2147483648, so a > 0, b > 0 and r <= 0 select the maximum. For a
  // difference the operands differ in sign, and a = 0 must count as well: 0 - (-2147483648) wraps
  // to -2147483648, which a >= 0, b < 0 and r < 0 catch.
  static const OverflowRule kRules[] = {
      {Kind::Add, {Kind::Less, Kind::Less, Kind::GreaterEqual}, {Kind::Greater, Kind::Greater, Kind::LessEqual}},
      {Kind::Sub, {Kind::Less, Kind::GreaterEqual, Kind::GreaterEqual}, {Kind::GreaterEqual, Kind::Less, Kind::Less}},
  };
  // Rows are picked by position, so their order in the table matters. A kind other than Sub gets
  // the row for sums.
  return kind == Kind::Sub ? kRules[1] : kRules[0];
}

Expression overflowTest(const OverflowTest& test, const Expression& a, const Expression& b,
                        const Expression& r, const Expression& zero) {
  // The parentheses group the last two tests first. Regrouping keeps the truth value but changes
  // the tree.
  return compare(a, zero, test.a) && (compare(b, zero, test.b) && compare(r, zero, test.r));
}

Expression binaryOf(const Expression& a, const Expression& b, NodeKind kind) {
  return Expression(makeBinary(a.getNode(), b.getNode(), kind));
}

}  // namespace

MathModeLower::MathModeLower(StatementImpl* root, SymbolTable* scope, bool blockReduction,
                             TagHandler* handler)
    : Transform("MathModeLower", handler), root_(root), scope_(scope), blockReduction_(blockReduction) {}

void MathModeLower::print(std::ostream& out) const { printObject(out, root_); }

void MathModeLower::run() {
  // Only saturating assignments are lowered: where no node was ever marked
  // saturating, the walk would find none.
  if (speedShortcutsOn && !mayAnySaturate()) return;
  // Slots are gathered before anything is rewritten, so the walk does not run over the blocks that
  // lowering puts into the tree.
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(root_, slots, [](const LObject* node) {
    if (node->getKind() != Kind::StatExpr) return false;
    const ExpressionImpl* expression = static_cast<const StatExprImpl*>(node)->getExpression();
    // The null test comes first because a statement may carry no expression. The saturation mark
    // is read from the assignment node, not from the operators below it.
    return expression != nullptr && expression->getKind() == Kind::Assign && isSaturationOn(expression);
  });
  for (StatementImpl** slot : slots) lowerAssignment(slot);
}

void MathModeLower::lowerAssignment(StatementImpl** slot) {
  // The block starts empty and receives the statements of all nodes of this one assignment, in the
  // order the callback emits them.
  StatCompImpl* block = makeStatComp();
  ExpressionImpl* assignment = static_cast<StatExprImpl*>(*slot)->getExpression();
  lowerAssignmentInto(
      block, slot, assignment,
      [this](ExpressionImpl** node, StatCompImpl* into) { lowerExpression(node, into); },
      getTagHandler(), getName());
}

void MathModeLower::lowerExpression(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* node = *slot;
  if (node == nullptr) return;
  if (node->isBinary()) {
    static const ArithmeticRules<MathModeLower> rules{&MathModeLower::lowerAdd, &MathModeLower::lowerSub,
                                                      &MathModeLower::lowerMul, &MathModeLower::lowerDiv};
    // Both operands go first: their statements must precede the one that reads their temporaries,
    // and the rule then sees the temporaries through the operand slots. For (a + b) * c the
    // statements of the sum come before those of the product.
    lowerExpression(node->getOperandSlot(0), block);
    lowerExpression(node->getOperandSlot(1), block);
    rules.apply(this, slot, block);
  } else if (node->getKind() == Kind::Negate) {
    lowerNegate(slot, block);
  } else if (node->getKind() == Kind::Cast) {
    // The operand is lowered before the cast, so the source type that lowerCast reads is that of
    // the operand's final form.
    lowerExpression(node->getOperandSlot(0), block);
    lowerCast(slot, block);
  } else if (node->getKind() == Kind::Abs) {
    lowerAbs(slot, block);
  }
  // Reads the slot again instead of using node, since a rule may have replaced its content by a
  // temporary. Leaves and nodes without a rule are unmarked too.
  setSaturation(*slot, 0);
}

TObject* MathModeLower::operandType(const ExpressionImpl* node) const {
  // A null result tells the rules that there is no type to choose by. For a binary node the first
  // operand alone decides, and for a cast this is the source type.
  if (node->getOperandCount() == 0 || node->getOperand(0) == nullptr) return nullptr;
  return node->getOperand(0)->typeAfterInference(scope_);
}

bool MathModeLower::isReducedProduct(const ExpressionImpl* product) const {
  if (!blockReduction_ || product->getKind() != Kind::Mul) return false;
  const bool leftConstant = isConstantExpr(product->getOperand(0));
  const bool rightConstant = isConstantExpr(product->getOperand(1));
  // Exactly one operand must be constant: two constants or two variables do not qualify.
  if (leftConstant == rightConstant) return false;
  const std::int32_t factor = checkedToInt32(
      constantValue(product->getOperand(leftConstant ? 0 : 1)), "constant factor of a saturating product");
  // Testing factor > 0 before the conversion keeps out zero and negative factors. Without it
  // -2147483648 would become 2147483648 as unsigned, which is a power of two. A factor of 8
  // qualifies, 6 does not.
  return factor > 0 && isPowerOfTwo(static_cast<std::uint32_t>(factor));
}

void MathModeLower::lowerAdd(ExpressionImpl** slot, StatCompImpl* block) {
  lowerSumOrDifference(slot, block, Kind::Add);
}

void MathModeLower::lowerSub(ExpressionImpl** slot, StatCompImpl* block) {
  lowerSumOrDifference(slot, block, Kind::Sub);
}

void MathModeLower::lowerSumOrDifference(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind) {
  // Int32 and uint32 have no wider temporary here, so their overflow is detected after the fact.
  // Narrower types are computed in 32 bits and clamped. Unsigned narrow differences have their own
  // rule because they can wrap below zero, which a single upper clamp would turn into the maximum.
  // Floating types match no branch and stay as they are.
  TObject* type = operandType(*slot);
  if (type == nullptr) return;
  if (type->isInt32()) {
    lowerInt32Overflow(slot, block, kind);
  } else if (isSignedNarrow(type)) {
    lowerThroughInt32(slot, block, type, kind);
  } else if (type->isUInt32()) {
    lowerUInt32Wrap(slot, block, kind);
  } else if (isUnsignedNarrow(type) && kind == Kind::Add) {
    lowerUnsignedNarrow(slot, block, type, kind, false);
  } else if (isUnsignedNarrow(type)) {
    lowerUnsignedNarrowDifference(slot, block, type);
  }
}

void MathModeLower::lowerUnsignedNarrowDifference(ExpressionImpl** slot, StatCompImpl* block, TObject* type) {
  // w2 = (uint32)a; w1 = w2 - (uint32)b; a wrapped difference becomes 0,
  // then the type's maximum bounds it.
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  // While this scope lives, emitted statements go to the given block.
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  Expression difference = newTemporary(uint32Type(), scope_);
  Expression minuend = newTemporary(uint32Type(), scope_);
  // The minuend gets its own uint32 temporary because the wrap test below has to compare against
  // the widened value.
  minuend = cast(uint32Type(), a);
  difference = minuend - cast(uint32Type(), b);
  // For uint8 operands 5 and 7 the difference wraps to 4294967294, which is above the minuend 5,
  // so it becomes 0. For 7 and 5 it is 2 and stays.
  clampIf(difference > minuend, difference, constant(0, uint32Type()));
  const Expression max = constant(maxValueOf(type), uint32Type());
  clampIf(difference > max, difference, max);
  result = cast(type, difference);
  *slot = result.getNode();
}

void MathModeLower::lowerMul(ExpressionImpl** slot, StatCompImpl* block) {
  // The 32-bit products go to helpers, since the temporaries used here offer no wider type to
  // clamp in. The two unsigned narrow types differ only in whether casts are written around the
  // operands.
  TObject* type = operandType(*slot);
  if (type == nullptr) return;
  if (type->isInt32()) {
    lowerHelperProduct(slot, block, type, "mul_s32_s32_s32_sat");
  } else if (isSignedNarrow(type)) {
    lowerThroughInt32(slot, block, type, Kind::Mul);
  } else if (type->isUInt32()) {
    lowerHelperProduct(slot, block, type, "mul_u32_u32_u32_sat");
  } else if (type->isUInt8()) {
    lowerUnsignedNarrow(slot, block, type, Kind::Mul, true);
  } else if (type->isUInt16()) {
    lowerUnsignedNarrow(slot, block, type, Kind::Mul, false);
  }
}

void MathModeLower::lowerDiv(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* node = *slot;
  TObject* type = operandType(node);
  const Expression a(node->getOperand(0));
  const Expression b(node->getOperand(1));
  if (isSignedIntegerType(type)) {
    // A constant dividend changes both the choice of helper and the statements after the call: the
    // quotient is then assigned without a clamp.
    const bool constantDividend = isConstantExpr(a.getNode());
    const std::string helper = signedDivisionHelper(type, !constantDividend, getRoundingMode(node));
    BlockScope scope(block);
    Expression quotient = newTemporary(int32Type(), scope_);
    Expression result = newTemporary(type, scope_);
    // Builds a call of the named helper. The rounding mode was read from the original node, which
    // the slot gives up at the end.
    quotient = Expression(helper, cast(int32Type(), a), cast(int32Type(), b));
    if (type->isInt32() || constantDividend) {
      result = quotient;
    } else {
      // A narrow quotient can leave its type in one case: for int8, -128 / -1 is 128, which the
      // clamp turns into 127.
      Expression wide = newTemporary(int32Type(), scope_);
      wide = quotient;
      clampAboveThenBelow(wide, constant(maxValueOf(type), int32Type()),
                          constant(minValueOf(type), int32Type()), Kind::Less);
      result = cast(type, wide);
    }
    *slot = result.getNode();
  } else if (isUnsignedIntegerType(type)) {
    BlockScope scope(block);
    Expression result = newTemporary(type, scope_);
    // No clamp follows, as an unsigned quotient by a nonzero divisor is not above its dividend.
    emitGuardedUnsignedDivision(result, type, a, b, scope_);
    *slot = result.getNode();
  }
}

void MathModeLower::lowerNegate(ExpressionImpl** slot, StatCompImpl* block) {
  TObject* type = operandType(*slot);
  const Expression a((*slot)->getOperand(0));
  if (type == nullptr) return;
  if (type->isInt32()) {
    // The minimum has no negation: it becomes the maximum.
    BlockScope scope(block);
    Expression result = newTemporary(type, scope_);
    const Expression one = constant(1, int32Type());
    const Expression max = constant(maxValueOf(type), int32Type());
    // The operand is stored first so that the test reads the temporary. The same temporary then
    // takes the final value in either branch.
    result = a;
    // The minimum is written as -2147483647 - 1, so that each literal in it fits int32.
    beginIf(result <= cast(int32Type(), (-max) - one));
    result = max;
    beginElse();
    result = -a;
    endIf();
    *slot = result.getNode();
  } else if (isSignedNarrow(type)) {
    BlockScope scope(block);
    Expression result = newTemporary(type, scope_);
    Expression wide = newTemporary(int32Type(), scope_);
    // The int32 temporary has room for the one value that does not fit: for int8, an operand of
    // -128 gives 128, clamped to 127.
    wide = -a;
    clampAboveThenBelow(wide, constant(maxValueOf(type), type), constant(minValueOf(type), type),
                        Kind::LessEqual);
    result = cast(type, wide);
    *slot = result.getNode();
  }
}

void MathModeLower::lowerAbs(ExpressionImpl** slot, StatCompImpl* block) {
  TObject* type = operandType(*slot);
  // Only a signed operand has a magnitude to clamp; for the others the
  // int32 detour would not give the absolute value.
  if (!isSignedIntegerType(type)) return;
  const Expression a((*slot)->getOperand(0));
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  Expression wide = newTemporary(int32Type(), scope_);
  // Negates in int32 and clamps before looking at the sign. For an int8 operand of -128, wide is
  // 128 and becomes 127.
  wide = -cast(int32Type(), a);
  clampAboveThenBelow(wide, constant(maxValueOf(type), type), constant(minValueOf(type), int32Type()),
                      Kind::Less);
  // The clamped negation is used only for a negative operand; otherwise the operand is its own
  // magnitude, and the value in wide is ignored.
  beginIf(cast(int32Type(), a) < constant(0, int32Type()));
  result = cast(type, wide);
  beginElse();
  result = a;
  endIf();
  *slot = result.getNode();
}

void MathModeLower::lowerCast(ExpressionImpl** slot, StatCompImpl* block) {
  TObject* source = operandType(*slot);
  TObject* target = (*slot)->typeAfterInference(scope_);
  if (source == nullptr || target == nullptr) return;
  // Casts from an integer to a floating type, or between floating types, match neither branch and
  // are left alone.
  if ((source->isDouble() || source->isSingle()) && isIntegerType(target)) {
    lowerFloatingCast(slot, block, source, target);
  } else if (isIntegerType(source) && isIntegerType(target)) {
    lowerIntegerCast(slot, block, source, target);
  }
}

void MathModeLower::lowerIntegerCast(ExpressionImpl** slot, StatCompImpl* block, TObject* source,
                                     TObject* target) {
  const bool signedSource = isSignedIntegerType(source);
  const bool signedTarget = isSignedIntegerType(target);
  const bool narrowing = isNarrower(target, source);
  const bool sameWidth = static_cast<const BuildInType*>(target)->isSameWidth(source);
  // Casts that keep every value are not lowered.
  if (signedSource == signedTarget && !narrowing) return;
  // A wider signed target holds every unsigned source value, as with uint8 to int16. At the same
  // width it does not: 200 as uint8 is above the int8 maximum of 127, so that cast goes on.
  if (!signedSource && signedTarget && !narrowing && !sameWidth) return;

  const Expression a((*slot)->getOperand(0));
  BlockScope scope(block);
  Expression result = newTemporary(target, scope_);
  // The temporary has the source type, so the value is clamped before it is converted and the last
  // cast meets only values that fit.
  Expression wide = newTemporary(source, scope_);
  if (signedSource && signedTarget) {
    wide = a;
    clampAboveThenBelow(wide, constant(maxValueOf(target), int32Type()),
                        constant(minValueOf(target), int32Type()), Kind::Less);
  } else if (!signedSource && !signedTarget) {
    wide = a;
    const Expression max = constant(maxValueOf(target), uint32Type());
    clampIf(wide > max, wide, max);
  } else if (signedSource && narrowing) {
    wide = a;
    // Both limits can be passed here: from int32 to uint8, -5 becomes 0 and 300 becomes 255.
    clampBelowThenAbove(wide, constant(minValueOf(target), int32Type()),
                        constant(maxValueOf(target), int32Type()));
  } else if (signedSource) {
    wide = cast(source, a);
    const Expression min = constant(minValueOf(target), int32Type());
    // The target is at least as wide as the source, so its maximum cannot be exceeded and only
    // negative values need a clamp.
    clampIf(wide < min, wide, min);
  } else {
    wide = a;
    const Expression max = constant(maxValueOf(target), uint32Type());
    // An unsigned source has no negative values, so the upper limit is enough.
    clampIf(wide > max, wide, max);
  }
  result = cast(target, wide);
  *slot = result.getNode();
}

void MathModeLower::lowerFloatingCast(ExpressionImpl** slot, StatCompImpl* block, TObject* source,
                                      TObject* target) {
  const Expression a((*slot)->getOperand(0));
  BuildInType* single = builtInTypeFor(BuiltIn::Single);
  BlockScope scope(block);
  Expression result = newTemporary(target, scope_);
  // The bound is the maximum plus one, tested with a strict less-than. For int8 it is 128: 127.9
  // passes and truncates to 127, while 128.0 is replaced by the maximum. For the 32-bit types the
  // bounds are powers of two, which single represents exactly, unlike 4294967295 or 2147483647.
  const Expression upper = target->isUInt32()  ? constant(4294967296.0, single)
                           : target->isInt32() ? constant(2147483648.0, single)
                                               : constant(maxValueOf(target) + 1, source);
  const Expression lower = target->isInt32()         ? -upper
                           : isSignedNarrow(target) ? constant(minValueOf(target), int32Type())
                                                    : constant(minValueOf(target), target);
  const Expression max = constant(maxValueOf(target), target);
  // For int32 the bound is a floating constant, so the value to assign is built separately as an
  // integer. The other types assign the bound itself.
  const Expression low = target->isInt32() ? cast(int32Type(), (-max) - constant(1, target)) : lower;
  // The cast stands inside both tests, so it is reached only by values in range. A NaN fails the
  // first comparison and gets the maximum.
  beginIf(a < upper);
  beginIf(a >= lower);
  result = cast(target, a);
  beginElse();
  result = low;
  endIf();
  // The inner if has just been closed, so this else belongs to the test against the upper bound.
  beginElse();
  result = max;
  endIf();
  *slot = result.getNode();
}

void MathModeLower::lowerInt32Overflow(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind) {
  const OverflowRule& rule = overflowRuleFor(kind);
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  BlockScope scope(block);
  Expression result = newTemporary(int32Type(), scope_);
  const Expression zero = constant(0, int32Type());
  const Expression one = constant(1, int32Type());
  const Expression max = constant(maxValueOf(int32Type()), int32Type());
  // The operation is emitted first, since the sign tests read its wrapped result from the
  // temporary.
  result = binaryOf(a, b, kind);
  beginIf(overflowTest(rule.toMinimum, a, b, result, zero));
  result = cast(int32Type(), (-max) - one);
  beginElse();
  clampIf(overflowTest(rule.toMaximum, a, b, result, zero), result, max);
  endIf();
  *slot = result.getNode();
}

void MathModeLower::lowerUInt32Wrap(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind) {
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  BlockScope scope(block);
  Expression result = newTemporary(uint32Type(), scope_);
  result = binaryOf(a, b, kind);
  // A sum that wrapped is below a; a difference that wrapped is above it.
  if (kind == Kind::Add) {
    // For example 4294967295 + 2 wraps to 1, which is below the first operand, so the maximum
    // replaces it.
    clampIf(result < a, result, constant(maxValueOf(uint32Type()), uint32Type()));
  } else {
    // For example 3 - 5 wraps to 4294967294, which is above 3, so 0 replaces it.
    clampIf(result > a, result, constant(0, uint32Type()));
  }
  *slot = result.getNode();
}

void MathModeLower::lowerThroughInt32(ExpressionImpl** slot, StatCompImpl* block, TObject* type,
                                      NodeKind kind) {
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  Expression wide = newTemporary(int32Type(), scope_);
  // Only builds the tree; the assignment to wide emits it. The node is kept at hand because
  // isReducedProduct inspects it below.
  const Expression value = binaryOf(cast(int32Type(), a), cast(int32Type(), b), kind);
  wide = value;
  // Int32 is wide enough for these types: the largest int16 product, -32768 * -32768, is
  // 1073741824. For int8, 100 * 2 gives 200 and ends as 127. Sums and differences always take the
  // strict lower test, since isReducedProduct accepts products only.
  clampAboveThenBelow(wide, constant(maxValueOf(type), int32Type()), constant(minValueOf(type), int32Type()),
                      isReducedProduct(value.getNode()) ? Kind::LessEqual : Kind::Less);
  result = cast(type, wide);
  *slot = result.getNode();
}

void MathModeLower::lowerUnsignedNarrow(ExpressionImpl** slot, StatCompImpl* block, TObject* type,
                                        NodeKind kind, bool castOperands) {
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  Expression wide = newTemporary(uint32Type(), scope_);
  const Expression max = constant(maxValueOf(type), type);
  // Both branches clamp at the top only, as unsigned sums and products have no lower limit to
  // pass. With uint8, 200 * 2 gives 400 and ends as 255. The extra casts shape the tree, including
  // one on a temporary that is uint32 already.
  if (castOperands) {
    wide = binaryOf(cast(uint32Type(), a), cast(uint32Type(), b), kind);
    clampIf(cast(uint32Type(), wide) > max, wide, max);
  } else {
    wide = binaryOf(a, b, kind);
    clampIf(wide > max, wide, max);
  }
  result = cast(type, wide);
  *slot = result.getNode();
}

void MathModeLower::lowerHelperProduct(ExpressionImpl** slot, StatCompImpl* block, TObject* type,
                                       const char* helper) {
  const Expression a((*slot)->getOperand(0));
  const Expression b((*slot)->getOperand(1));
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  // No clamp is emitted, so keeping the product in range is left to the called helper.
  result = Expression(helper, a, b);
  *slot = result.getNode();
}

MathModeLower* makeMathModeLower(StatementImpl* root, SymbolTable* scope, bool blockReduction,
                                 TagHandler* handler) {
  return Factory::instance()->create<MathModeLower>(root, scope, blockReduction, handler);
}

}  // namespace DVIR
