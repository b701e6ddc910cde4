/*
 * Replaces a constant subscript index with an index triple, so the 3 in a[3] becomes a triple
 * built from 3, while the subscript node keeps its slot.
 */
#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/factory.h"
#include "engine/passes/constant_index.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

void NormConstIndex::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* subscript = *slot;
  if (subscript->getKind() != Kind::Subscript) return;
  ExpressionImpl* index = subscript->getOperand(1);
  // A triple is not a constant expression, so a second run finds nothing.
  if (!isConstantExpr(index)) return;
  ExprIndexImpl* triple = makeConstantIndexTriple(index);
  triple->getTypes() = index->getTypes();
  // The tags come from the whole subscript, whereas the types above come from the index alone.
  copyTags(triple, handler, "NormConstIndex", subscript);
  subscript->setOperand(1, triple);
}

NormConstIndex* makeNormConstIndex() { return Factory::instance()->create<NormConstIndex>(); }

}  // namespace DVIR
