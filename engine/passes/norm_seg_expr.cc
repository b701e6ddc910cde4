/*
 * Replaces a segment list by the source of its single piece: apply checks the shape from the list
 * inwards, leaving the slot untouched at the first mismatch, and uses elementCount to compare the
 * piece with its source.
 */
#include "engine/passes/norm_seg_expr.h"

#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

void NormSegExpr::print(std::ostream&) const {}

void NormSegExpr::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* list = *slot;
  if (list == nullptr || list->getKind() != Kind::Seg || list->getOperandCount() != 1) return;
  ExpressionImpl* operand = list->getOperand(0);
  if (operand == nullptr || operand->getKind() != Kind::SegOpnd) return;
  auto* piece = static_cast<ExprSegOpndImpl*>(operand);
  if (piece->getStart() != 0) return;
  // A count of 0 means unknown and lets the piece pass; a piece of 4 over a source of 8 keeps its
  // list.
  const std::uint64_t sourceCount = elementCount(piece->getSource());
  if (sourceCount != 0 && sourceCount != piece->getCount()) return;

  ExpressionImpl* source = piece->getSource();
  // A null source counts as 0 and so passes the comparison above; it must stop here, before it
  // reaches the slot.
  if (source == nullptr) return;
  ExpressionImpl* replacement = seen_.insert(source).second ? source : source->clone();
  copyTagsFromMany(replacement, handler, "NormSegExpr", source, piece, list);
  *slot = replacement;
}

std::uint64_t NormSegExpr::elementCount(const ExpressionImpl* node) {
  if (node == nullptr) return 0;
  switch (node->getKind()) {
    case Kind::Seg: {
      std::uint64_t count = 0;
      // Pieces of 4 and 8 give 12.
      for (const ExpressionImpl* operand : node->getOperands()) count += elementCount(operand);
      return count;
    }
    case Kind::SegOpnd:
      return static_cast<const ExprSegOpndImpl*>(node)->getCount();
    case Kind::Subscript: {
      const ExpressionImpl* index = node->getOperandCount() > 1 ? node->getOperand(1) : nullptr;
      if (index == nullptr) return 0;
      if (isConstantExpr(index)) return 1;
      // The stride plays no part: 0 : 16 : 2 gives 16.
      if (index->getKind() == Kind::Index) return static_cast<const ExprIndexImpl*>(index)->getCount();
      return 0;
    }
    default:
      return 0;
  }
}

NormSegExpr* makeNormSegExpr() { return Factory::instance()->create<NormSegExpr>(); }

}  // namespace DVIR
