/*
 * Turns a conditional c ? a : b into a phi with one operand per branch, each guarded by a control
 * that pairs the condition with a branch code. The slot is overwritten last, once the phi is
 * complete.
 */
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// The phi operand of one branch's value; its control carries the
// condition's tags, the operand itself none.
ExprPhiOpndImpl* branchOperand(ExpressionImpl* value, ExpressionImpl* condition,
                               std::int32_t branchCode, TagHandler* handler) {
  ExprCtrlImpl* control = makeCtrl(condition, branchCode);
  copyTags(control, handler, "NormCondToPhi", condition);
  return makePhiOpnd(value, control);
}

}  // namespace

void NormCondToPhi::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* conditional = *slot;
  if (conditional->getKind() != Kind::Cond) return;
  // Both controls are built from this one condition; only the branch code tells them apart.
  ExpressionImpl* condition = conditional->getOperand(0);
  ExprPhiOpndImpl* thenSide = branchOperand(conditional->getOperand(1), condition, Branch::True, handler);
  ExprPhiOpndImpl* elseSide = branchOperand(conditional->getOperand(2), condition, Branch::False, handler);
  ExprPhiImpl* phi = makePhi();
  copyTags(phi, handler, "NormCondToPhi", conditional);
  // The true side goes in first: for c ? a : b the phi lists a, then b.
  phi->appendOperand(thenSide);
  phi->appendOperand(elseSide);
  *slot = phi;
}

NormCondToPhi* makeNormCondToPhi() { return Factory::instance()->create<NormCondToPhi>(); }

}  // namespace DVIR
