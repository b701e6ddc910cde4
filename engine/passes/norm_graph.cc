#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

void NormGraph::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* cast = *slot;
  if (cast->getKind() != Kind::Cast || cast->getOperand(0) == nullptr) return;
  ExpressionImpl* operand = cast->getOperand(0);
  ExpressionImpl* copy = operand->clone();
  if (copy == nullptr) return;
  // The operand's types first, so the copy keeps its own type; the cast's
  // target types follow.
  ExpressionImpl::TypeList& types = copy->getTypes();
  types = operand->getTypes();
  types.insert(types.end(), cast->getTypes().begin(), cast->getTypes().end());
  copyTagsFromMany(copy, handler, "NormGraph", operand, cast);
  *slot = copy;
}

NormGraph* makeNormGraph() { return Factory::instance()->create<NormGraph>(); }

}  // namespace DVIR
