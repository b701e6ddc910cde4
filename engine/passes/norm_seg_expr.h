// NormSegExpr: the rewrite (a functor for the pass adapters of
// engine/transform/pass_adapters.h) that replaces a segment list of one piece
// covering its whole source by that source. The pipelines run it through a
// GraphIterator named "NormSegExpr" right after ExpandSegExpr
// (expand_seg_expr.h); the dimension analysis applies it to what it extracts.
#ifndef DORVA_ENGINE_PASSES_NORM_SEG_EXPR_H
#define DORVA_ENGINE_PASSES_NORM_SEG_EXPR_H

#include <cstdint>
#include <set>

#include "engine/ir/language_object.h"
#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;
class TagHandler;

class NormSegExpr : public Object {
 public:
  NormSegExpr() = default;
  NormSegExpr(const NormSegExpr&) = delete;
  NormSegExpr& operator=(const NormSegExpr&) = delete;

  // A one-piece list from element 0 whose count the source has, or whose
  // source does not tell its count, gives way to the source: the source
  // itself the first time this functor meets it, a clone afterwards, so that
  // no node ends up in two places. The node is tagged in the handler under
  // "NormSegExpr".
  void apply(ExpressionImpl** slot, TagHandler* handler);

  // The source it stores sat in a slot below, which it has already handled.
  static constexpr bool kOncePerSlot = true;
  // Only a segment list is rewritten.
  static constexpr NodeKind kRewrittenKind = Kind::Seg;

  // The number of elements the node determines; 0 when it does not.
  static std::uint64_t elementCount(const ExpressionImpl* node);

  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  std::set<const ExpressionImpl*, ObjectIdLess> seen_;
};

// A new factory-owned functor (null when creation fails).
NormSegExpr* makeNormSegExpr();

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_SEG_EXPR_H
