/*
 * Turns the sum of an array and a constant, in either order, into a subscript of that array. Other
 * nodes, including sums with a variable offset, are left untouched.
 */
#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/factory.h"
#include "engine/ir/type.h"
#include "engine/passes/constant_index.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// Only the array predicate counts: a pointer plus a constant stays a sum.
bool isArrayTyped(const ExpressionImpl* node) {
  return node != nullptr && node->getType() != nullptr && node->getType()->isArray();
}

}  // namespace

void NormArrayIndex::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* sum = *slot;
  if (sum->getKind() != Kind::Add) return;
  ExpressionImpl* array = nullptr;
  ExpressionImpl* offset = nullptr;
  // The left operand is tried first; the second branch covers a constant written before the array.
  if (isArrayTyped(sum->getOperand(0)) && isConstantExpr(sum->getOperand(1))) {
    array = sum->getOperand(0);
    offset = sum->getOperand(1);
  } else if (isArrayTyped(sum->getOperand(1)) && isConstantExpr(sum->getOperand(0))) {
    array = sum->getOperand(1);
    offset = sum->getOperand(0);
  } else {
    return;
  }
  const char* stage = "NormArrayIndex";
  ExprIndexImpl* triple = makeConstantIndexTriple(offset);
  // The index takes its tags from the offset alone, while the new element also gathers those of
  // the array and the replaced sum.
  copyTags(triple, handler, stage, offset);
  ExprBracketsImpl* element = makeSubscript(array, triple);
  copyTagsFromMany(element, handler, stage, array, offset, sum);
  *slot = element;
}

NormArrayIndex* makeNormArrayIndex() { return Factory::instance()->create<NormArrayIndex>(); }

}  // namespace DVIR
