/*
 * Rewrites assignments so that narrow integer arithmetic, integer divisions and certain model
 * calls are computed into temporaries by separate statements. run gathers the expression
 * statements, lowerStatement passes each assignment to lowerAssignmentInto, and lowerExpression
 * picks a handler by operator or call, lowering the operands of a binary node first. A handler
 * emits its statements into the block it is given and puts its temporary into the node's slot, or
 * for acos and asin into the call's argument, so that the enclosing expression reads the result.
 */
#include "engine/passes/expression_lower.h"

#include <ostream>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/lowering_support.h"
#include "engine/transform/prefetch_ahead.h"

namespace DVIR {

namespace {

// Which casts a narrow operation puts on its operands.
enum class OperandCast { None, Int32, UInt32 };

Expression castOperand(ExpressionImpl* operand, OperandCast form) {
  switch (form) {
    case OperandCast::Int32:
      return cast(builtInTypeFor(BuiltIn::Int32), Expression(operand));
    case OperandCast::UInt32:
      return cast(builtInTypeFor(BuiltIn::UInt32), Expression(operand));
    default:
      return Expression(operand);
  }
}

// The type of operand i after inference; null when the node lacks it.
TObject* operandType(ExpressionImpl* node, std::size_t index, SymbolTable* scope) {
  if (index >= node->getOperandCount() || node->getOperand(index) == nullptr) return nullptr;
  return node->getOperand(index)->typeAfterInference(scope);
}

bool isSignedNarrow(const TObject* type) { return isSignedIntegerType(type) && !type->isInt32(); }
bool isUnsignedNarrow(const TObject* type) { return isUnsignedIntegerType(type) && !type->isUInt32(); }

// t = [(T)](a' op b'), with a' and b' the operands under the casts of the
// operand type's signedness.
struct NarrowForm {
  NodeKind kind;
  OperandCast signedOperands;
  bool signedResultCast;
  OperandCast unsignedOperands;
  bool unsignedResultCast;
};

const NarrowForm& narrowFormFor(NodeKind kind) {
  // An int8 sum becomes t = (int8)((int32)a + (int32)b), an int8 difference t = (int8)(a - b), and
  // a uint16 product t = a * b without casts.
  static const NarrowForm kForms[] = {
      {Kind::Add, OperandCast::Int32, true, OperandCast::UInt32, true},
      {Kind::Sub, OperandCast::None, true, OperandCast::UInt32, true},
      {Kind::Mul, OperandCast::None, true, OperandCast::None, false},
  };
  for (const NarrowForm& form : kForms) {
    if (form.kind == kind) return form;
  }
  // lowerNarrow takes the operator from the form, so a kind missing from the table would be built
  // as an addition. Its three callers pass listed kinds.
  return kForms[0];
}

}  // namespace

ExpressionLower::ExpressionLower(StatementImpl* root, SymbolTable* scope, TagHandler* handler)
    : Transform("ExpressionLower", handler), root_(root), scope_(scope) {}

void ExpressionLower::print(std::ostream& out) const { printObject(out, root_); }

void ExpressionLower::run() {
  spare_ = nullptr;
  // All slots are gathered before the first rewrite, so statements that lowering adds are not
  // visited by this loop.
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(root_, slots, [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  // The walk read every statement; by the time the loop comes back to one in
  // a large body it has left the cache: each is asked for some places ahead.
  for (std::size_t at = 0; at < slots.size(); ++at) {
    prefetchStatementCellsAhead(slots, at);
    lowerStatement(slots[at]);
  }
}

void ExpressionLower::lowerStatement(StatementImpl** slot) {
  if ((*slot)->getKind() != Kind::StatExpr) return;
  ExpressionImpl* assignment = static_cast<StatExprImpl*>(*slot)->getExpression();
  if (assignment == nullptr || assignment->getKind() != Kind::Assign) return;
  clampedCalls_.clear();
  if (spare_ == nullptr) spare_ = makeStatComp();
  const bool used = lowerAssignmentInto(
      spare_, slot, assignment,
      [this](ExpressionImpl** node, StatCompImpl* into) { lowerExpression(node, into); },
      getTagHandler(), getName());
  // A used block must not serve another assignment, so the next call makes a new one. An unused
  // block is kept, which saves creating one for each assignment that needs no lowering.
  if (used) spare_ = nullptr;
}

void ExpressionLower::lowerExpression(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* node = *slot;
  // Returning here also leaves the operands of a saturating node unlowered.
  if (node == nullptr || isSaturationOn(node)) return;
  if (node->isBinary()) {
    static const ArithmeticRules<ExpressionLower> rules{&ExpressionLower::lowerAdd, &ExpressionLower::lowerSub,
                                                        &ExpressionLower::lowerMul, &ExpressionLower::lowerDiv};
    // Operands come first: in (a + b) * c with int8 operands, slot 0 already holds the sum's
    // temporary when lowerMul reads it, and the sum's statement precedes the product's.
    lowerExpression(node->getOperandSlot(0), block);
    lowerExpression(node->getOperandSlot(1), block);
    rules.apply(this, slot, block);
  } else if (node->getKind() == Kind::BZFunc) {
    // The descent ends at a model call: its arguments are not passed to lowerExpression.
    lowerModelCall(slot, block);
  }
}

void ExpressionLower::lowerModelCall(ExpressionImpl** slot, StatCompImpl* block) {
  auto* call = static_cast<ExprBZFuncImpl*>(*slot);
  if (call->isSaturate()) {
    lowerSaturate(slot, block);
  } else if (call->isMin()) {
    lowerMin(slot, block);
  } else if (call->isMax()) {
    lowerMax(slot, block);
  } else if (call->isAcos() || call->isAsin()) {
    clampTrigArgument(slot, block);
  } else if (call->isSwitch()) {
    lowerSwitch(slot, block);
  }
}

void ExpressionLower::lowerAdd(ExpressionImpl** slot, StatCompImpl* block) {
  lowerNarrow(slot, block, Kind::Add);
}

void ExpressionLower::lowerSub(ExpressionImpl** slot, StatCompImpl* block) {
  lowerNarrow(slot, block, Kind::Sub);
}

void ExpressionLower::lowerMul(ExpressionImpl** slot, StatCompImpl* block) {
  lowerNarrow(slot, block, Kind::Mul);
}

void ExpressionLower::lowerNarrow(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind) {
  const NarrowForm& form = narrowFormFor(kind);
  ExpressionImpl* node = *slot;
  TObject* type = operandType(node, 0, scope_);
  // The first operand's type decides the form; this call only runs inference on the second.
  operandType(node, 1, scope_);
  const bool isSigned = isSignedNarrow(type);
  if (!isSigned && !isUnsignedNarrow(type)) return;
  const OperandCast operands = isSigned ? form.signedOperands : form.unsignedOperands;
  const bool resultCast = isSigned ? form.signedResultCast : form.unsignedResultCast;

  // While this scope is open, assigning to result emits a statement into the block instead of
  // rebinding the C++ variable. The early return stands before it, so a node that needs no
  // lowering emits nothing.
  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  Expression value(makeBinary(castOperand(node->getOperand(0), operands).getNode(),
                              castOperand(node->getOperand(1), operands).getNode(), form.kind));
  result = resultCast ? cast(type, value) : value;
  *slot = result.getNode();
}

void ExpressionLower::lowerDiv(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* node = *slot;
  TObject* type = operandType(node, 0, scope_);
  operandType(node, 1, scope_);
  const Expression a(node->getOperand(0));
  const Expression b(node->getOperand(1));
  // Signed types call a helper chosen by type and rounding mode, and unsigned ones get guarded
  // code that writes result. Any other type, such as floating point, matches neither branch and
  // keeps its division.
  if (isSignedIntegerType(type)) {
    const std::string helper = signedDivisionHelper(type, false, getRoundingMode(node));
    BlockScope scope(block);
    Expression result = newTemporary(type, scope_);
    result = Expression(helper, a, b);
    *slot = result.getNode();
  } else if (isUnsignedIntegerType(type)) {
    BlockScope scope(block);
    Expression result = newTemporary(type, scope_);
    emitGuardedUnsignedDivision(result, type, a, b, scope_);
    *slot = result.getNode();
  }
}

void ExpressionLower::lowerSaturate(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* call = *slot;
  if (call->getOperandCount() < 3) return;
  TObject* type = operandType(call, 0, scope_);
  operandType(call, 1, scope_);
  operandType(call, 2, scope_);
  const Expression x(call->getOperand(0));
  const Expression upper(call->getOperand(1));
  const Expression lower(call->getOperand(2));
  // Limits the type cannot pass need no test.
  bool checkUpper = true;
  bool checkLower = true;
  // For int8 with limits 127 and -100, the upper test goes because 127 >= 127, and the lower stays
  // because -128 < -100. What is emitted is: if x >= -100 then x, else -100. Non-integer types
  // keep both tests.
  if (isIntegerType(type)) {
    if (isConstantExpr(upper.getNode()) && constantValue(upper.getNode()) >= maxValueOf(type)) {
      checkUpper = false;
    }
    if (isConstantExpr(lower.getNode()) && minValueOf(type) >= constantValue(lower.getNode())) {
      checkLower = false;
    }
  }

  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  if (checkUpper && checkLower) {
    // The upper limit is tested first, so it wins if the limits cross. A NaN fails both
    // comparisons and passes through as x.
    beginIf(x >= upper);
    result = upper;
    beginElse();
    beginIf(x <= lower);
    result = lower;
    beginElse();
    result = x;
    endIf();
    endIf();
  } else if (checkUpper || checkLower) {
    beginIf(checkUpper ? x <= upper : x >= lower);
    result = x;
    beginElse();
    result = checkUpper ? upper : lower;
    endIf();
  } else {
    result = x;
  }
  *slot = result.getNode();
}

void ExpressionLower::lowerMin(ExpressionImpl** slot, StatCompImpl* block) { lowerChoice(slot, block, true); }

void ExpressionLower::lowerMax(ExpressionImpl** slot, StatCompImpl* block) { lowerChoice(slot, block, false); }

void ExpressionLower::lowerChoice(ExpressionImpl** slot, StatCompImpl* block, bool minimum) {
  ExpressionImpl* call = *slot;
  if (call->getOperandCount() < 2) return;
  TObject* type = operandType(call, 0, scope_);
  const Expression a(call->getOperand(0));
  const Expression b(call->getOperand(1));

  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  // A tie takes a. A comparison with NaN is false and takes b, so the maximum of (NaN, 3) is 3 but
  // that of (3, NaN) is NaN.
  beginIf(minimum ? a <= b : a >= b);
  result = a;
  beginElse();
  result = b;
  endIf();
  *slot = result.getNode();
}

void ExpressionLower::clampTrigArgument(ExpressionImpl** slot, StatCompImpl* block) {
  auto* call = static_cast<ExprBZFuncImpl*>(*slot);
  // A call reached twice in one assignment already has the clamped temporary as its argument; the
  // set, cleared for each assignment, prevents a second clamp.
  if (call->getOperandCount() < 1 || clampedCalls_.count(call) != 0) return;
  TObject* type = operandType(call, 0, scope_);
  const Expression x(call->getArgument(0));
  const Expression one = constant(1.0, type);

  BlockScope scope(block);
  Expression clamped = newTemporary(type, scope_);
  // acos and asin are defined on -1 to 1, so an argument such as 1.0000001 becomes 1. A NaN stays
  // NaN.
  beginIf(x >= one);
  clamped = one;
  beginElse();
  beginIf(x <= -one);
  clamped = -one;
  beginElse();
  clamped = x;
  endIf();
  endIf();
  call->setArgument(0, clamped.getNode());
  clampedCalls_.insert(call);
}

void ExpressionLower::lowerSwitch(ExpressionImpl** slot, StatCompImpl* block) {
  ExpressionImpl* call = *slot;
  if (call->getOperandCount() < 3) return;
  // Operand 0 is the condition, so the result takes its type from the first value.
  TObject* type = operandType(call, 1, scope_);
  const Expression condition(call->getOperand(0));
  const Expression a(call->getOperand(1));
  const Expression b(call->getOperand(2));

  BlockScope scope(block);
  Expression result = newTemporary(type, scope_);
  // The if statement gets its own copy of the condition, not the node the call holds.
  beginIf(condition.clone());
  result = a;
  beginElse();
  result = b;
  endIf();
  *slot = result.getNode();
}

ExpressionLower* makeExpressionLower(StatementImpl* root, SymbolTable* scope, TagHandler* handler) {
  return Factory::instance()->create<ExpressionLower>(root, scope, handler);
}

}  // namespace DVIR
