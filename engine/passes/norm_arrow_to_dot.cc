/*
 * Rewrites an arrow access p->f as (*p).f by building a dereference and a dot, then storing the
 * dot in the slot that held the arrow.
 */
#include "engine/ir/expr_access.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

void NormArrowToDot::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* arrow = *slot;
  if (arrow->getKind() != Kind::Arrow) return;
  const char* stage = "NormArrowToDot";
  ExprDerefImpl* pointee = makeDeref(arrow->getOperand(0));
  // The dereference has no counterpart in the old tree, so it takes the arrow's tags just as the
  // dot does.
  copyTags(pointee, handler, stage, arrow);
  ExprDotImpl* member = makeDot(pointee, static_cast<ExprArrowImpl*>(arrow)->getFieldName());
  copyTags(member, handler, stage, arrow);
  *slot = member;
}

NormArrowToDot* makeNormArrowToDot() { return Factory::instance()->create<NormArrowToDot>(); }

}  // namespace DVIR
