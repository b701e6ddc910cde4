/*
 * Gives the lowering passes their common frame: a block is kept on the stack while rules emit into
 * it, then closed with the original assignment. Handle assignments and if/else calls write to
 * whichever block is on top of that stack, so emission has to happen while the intended block is
 * there.
 */
#include "engine/passes/lowering_support.h"

#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

BlockScope::BlockScope(StatementImpl* block)
    : blockDepth_(blockStackDepth()), branchDepth_(branchStackDepth()) {
  blockStackPush(block);
}

// The first loop stops at this scope's own block, which the second one removes. With depth 3 on
// entry the block makes it 4: open branches are closed only while the depth exceeds 4, then the
// stack goes back to 3.
BlockScope::~BlockScope() {
  // Close what an interrupted rule left open, then take the block off.
  while (branchStackDepth() > branchDepth_ && blockStackDepth() > blockDepth_ + 1) popIfStatement();
  while (blockStackDepth() > blockDepth_) blockStackPop();
}

Expression newTemporary(TObject* type, SymbolTable* scope) {
  ExprVarImpl* temporary = scope->newTemporary();
  scope->declare(temporary->getName(), type);
  return Expression(temporary);
}

// The block must come in empty, since its emptiness afterwards tells whether anything was emitted.
// Slots are gathered before the first rule runs, so nodes that rules create get no visit of their
// own, and a parent's rule sees operands already lowered.
bool lowerAssignmentInto(StatCompImpl* block, StatementImpl** statementSlot,
                         ExpressionImpl* assignment, const SlotLowering& lowerSlot,
                         TagHandler* handler, const std::string& stage) {
  std::vector<ExpressionImpl**> slots;
  auto isExpression = [](const LObject* node) { return node->isExpression(); };
  collectExprSlotsIf(assignment->getOperand(1), slots, isExpression);
  slots.push_back(assignment->getOperandSlot(1));
  for (ExpressionImpl** slot : slots) lowerSlot(slot, block);
  // Rewrites in place stay in the assignment, which the statement holds.
  if (block->statements().empty()) return false;

  // Tagging comes before the append so that the walk covers the emitted statements and not the
  // assignment's own statement.
  std::vector<LObject*> made;
  collectNodesIf(block, made, isExpression);
  for (LObject* node : made) copyTagsIfUntagged(node, handler, stage, assignment);

  block->append(makeStatExpr(assignment));
  *statementSlot = block;
  return true;
}

// Holding b in a temporary evaluates it once, though the test and the division both use it. For a
// = 7, b = 2 the quotient is 3.
void emitGuardedUnsignedDivision(const Expression& result, TObject* type, const Expression& a,
                                 const Expression& b, SymbolTable* scope) {
  BuildInType* int32Type = builtInTypeFor(BuiltIn::Int32);
  BuildInType* uint32Type = builtInTypeFor(BuiltIn::UInt32);
  Expression divisor = newTemporary(int32Type, scope);
  Expression quotient = newTemporary(uint32Type, scope);
  divisor = b;
  beginIf(cast(uint32Type, divisor) == cast(uint32Type, constant(0, int32Type)));
  quotient = constant(4294967295.0, uint32Type);
  beginElse();
  quotient = cast(uint32Type, a) / cast(uint32Type, divisor);
  endIf();
  Expression target(result);
  target = cast(type, quotient);
}

// The type matters only without saturation: int16 with Floor gives "div_s16s32_floor", while
// saturating int8 with Floor gives "div_s32_sat_floor".
std::string signedDivisionHelper(const TObject* type, bool saturating, std::int32_t roundingMode) {
  std::string name = "div_s32_sat";
  if (!saturating) {
    name = type->isInt32() ? "div_s32" : type->isInt16() ? "div_s16s32" : "div_s8s32";
  }
  if (roundingMode == Rounding::Floor) name += "_floor";
  return name;
}

}  // namespace DVIR
