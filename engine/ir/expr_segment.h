// Segment lists: a value assembled from pieces laid end to end, each piece
// selecting count elements of a source from element start. Elements are
// numbered from 0 at the first element of the first piece.
#ifndef DORVA_ENGINE_IR_EXPR_SEGMENT_H
#define DORVA_ENGINE_IR_EXPR_SEGMENT_H

#include <cstdint>

#include "engine/ir/expression_impl.h"

namespace DVIR {

// The pieces (ExprSegOpndImpl) are appended after creation.
class ExprSegImpl : public ExprWithOperandsImpl {
 public:
  ExprSegImpl();

  // From piece `piece`, skips whole pieces while `remaining` exceeds their
  // count, subtracting each count; true when a piece holding `remaining`
  // elements is reached (piece is left at it), false when the pieces run out.
  bool findOperand(std::uint64_t& piece, std::uint64_t& remaining) const;
  // From piece `first`, skips whole pieces while `offset` is at least their
  // count; false when the pieces run out. At the piece holding the offset,
  // a `length` reaching past its end is cut to what the piece holds and
  // `last` becomes first + 1 (the rest continues in the next piece);
  // otherwise `last` becomes first.
  bool clipToOperand(std::uint64_t& first, std::uint64_t& last, std::uint64_t& offset,
                     std::uint64_t& length) const;

  void print(std::ostream& out) const override;
  // The first piece's type; left as it is before a piece was appended.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;

 private:
  // Count of piece i (0 for a piece that is not a segment piece).
  std::uint64_t pieceCount(std::uint64_t piece) const;
};

// count elements of the source from element start.
class ExprSegOpndImpl : public ExprWithOperandsImpl {
 public:
  ExprSegOpndImpl(ExpressionImpl* source, std::uint64_t start, std::uint64_t count);

  ExpressionImpl* getSource() const { return getOperand(0); }
  std::uint64_t getStart() const { return start_; }
  std::uint64_t getCount() const { return count_; }

  void print(std::ostream& out) const override;
  // The source's type.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Equal start and count.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  std::uint64_t start_;
  std::uint64_t count_;
};

// Creation functions; each returns a new factory-owned node.
ExprSegImpl* makeSeg();
ExprSegOpndImpl* makeSegOpnd(ExpressionImpl* source, std::uint64_t start, std::uint64_t count);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_SEGMENT_H
