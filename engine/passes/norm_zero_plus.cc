/*
 * Replaces a sum that has a zero operand by its other operand; no node is created, so the tag
 * handler goes unused.
 */
#include "engine/ir/constants.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"

namespace DVIR {

void NormZeroPlus::apply(ExpressionImpl** slot, TagHandler*) {
  ExpressionImpl* sum = *slot;
  if (sum->getKind() != Kind::Add) return;
  // For 0 + 0 the right-hand zero remains.
  if (isZeroConstant(sum->getOperand(0))) {
    *slot = sum->getOperand(1);
  } else if (isZeroConstant(sum->getOperand(1))) {
    *slot = sum->getOperand(0);
  }
}

NormZeroPlus* makeNormZeroPlus() { return Factory::instance()->create<NormZeroPlus>(); }

}  // namespace DVIR
