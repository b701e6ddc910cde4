/*
 * Rewrites a difference with a zero operand through its slot: 0 - x becomes -x, and x - 0 becomes
 * x.
 */
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

void NormZeroMinus::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* difference = *slot;
  if (difference->getKind() != Kind::Sub) return;
  ExpressionImpl* subtrahend = difference->getOperand(1);
  // The left operand is tested first, so 0 - 0 becomes a negated zero.
  if (isZeroConstant(difference->getOperand(0))) {
    ExprUnaryImpl* negation = makeNegate(subtrahend);
    // As in C, a narrow integer operand is promoted before it is negated.
    negation->setType(promotedType(subtrahend->getType()));
    copyTags(negation, handler, "ZeroMinus", difference);
    *slot = negation;
  } else if (isZeroConstant(subtrahend)) {
    *slot = difference->getOperand(0);
  }
}

NormZeroMinus* makeNormZeroMinus() { return Factory::instance()->create<NormZeroMinus>(); }

}  // namespace DVIR
