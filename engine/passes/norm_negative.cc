#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

bool NormNegative::rewrites(const ExpressionImpl* constant) {
  // -0 and NaN are not below zero.
  return static_cast<const ExprConstImpl*>(constant)->getValue() < 0;
}

void NormNegative::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* constant = *slot;
  if (constant->getKind() != Kind::Const || !rewrites(constant)) return;
  const double value = static_cast<ExprConstImpl*>(constant)->getValue();
  const char* stage = "NormNegative";
  TObject* type = constant->getType();
  ExpressionImpl* magnitude = makeConst(-value, type);
  copyTags(magnitude, handler, stage, constant);
  ExpressionImpl* negation = makeNegate(magnitude);
  // Typed as the constant: the initialize, start and init pipelines run no
  // type propagation after this pass, and an untyped negation would match
  // no typed one of the other side.
  negation->setType(type);
  copyTags(negation, handler, stage, constant);
  ExpressionImpl* typed = makeCast(negation, type);
  copyTags(typed, handler, stage, constant);
  *slot = typed;
}

NormNegative* makeNormNegative() { return Factory::instance()->create<NormNegative>(); }

}  // namespace DVIR
