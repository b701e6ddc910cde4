// ExpandExpr: rewrites one expression that holds segment lists into one flat
// segment list whose pieces each compute one stretch of the whole value, cut
// at every boundary of the segment pieces nested in it. ExpandSegExpr
// (expand_seg_expr.h) runs it on assignments and call arguments; ranges and
// extraction are in range.h and extract_range.h.
#ifndef DORVA_ENGINE_PASSES_EXPAND_EXPR_H
#define DORVA_ENGINE_PASSES_EXPAND_EXPR_H

#include <cstdint>
#include <vector>

#include "engine/ir/object_id_table.h"
#include "engine/passes/extract_range.h"
#include "engine/passes/range.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExprSegImpl;
class ExprSegOpndImpl;
class ExpressionImpl;

// What lies below the expressions met, remembered over one run of
// ExpandSegExpr: whether a segment list may lie there outside calls, and
// whether a call may. The walks skip subexpressions that hold neither, which
// operands shared down a long chain would otherwise make them walk once per
// use. An assignment, whose right-hand side the expansion replaces, counts
// as holding both; the other nodes that hold neither are never changed by
// the expansion, so what is remembered of them stays true.
class SubtreeContents {
 public:
  bool mayHoldSegment(const ExpressionImpl* expression) { return (flagsOf(expression) & kSegment) != 0; }
  bool mayHoldCall(const ExpressionImpl* expression) { return (flagsOf(expression) & kCall) != 0; }

 private:
  static constexpr std::uint8_t kSegment = 1;
  static constexpr std::uint8_t kCall = 2;
  // Children first, without recursion: chains may be very deep.
  std::uint8_t flagsOf(const ExpressionImpl* expression);
  // The flags remembered for a node (kUnknown when none are).
  std::uint8_t knownFlags(const ExpressionImpl* node) const;
  void remember(const ExpressionImpl* node, std::uint8_t flags);

  static constexpr std::uint8_t kUnknown = 0xFF;
  // A node of the walk in flagsOf and the flags gathered below it so far.
  struct Frame {
    const ExpressionImpl* node;
    std::size_t next;
    std::uint8_t flags;
  };

  ObjectIdTable<std::uint8_t> flags_{kUnknown};
  // The walk's open nodes, kept from call to call so that a walk allocates
  // none.
  std::vector<Frame> open_;
};

class ExpandExpr : public Transform {
 public:
  // The root is not owned and is not changed; new nodes are tagged in the
  // handler under "ExpandExpr" (and "ExtractRange" for what they extract).
  // With `contents`, the range walk skips what holds no segment list.
  ExpandExpr(ExpressionImpl* root, TagHandler* handler, SubtreeContents* contents = nullptr);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Builds the result, or leaves it null when the root holds no segment
  // list.
  void run() override;

  // The new segment list (factory-owned), or null.
  ExprSegImpl* getResult() const { return result_; }
  const std::vector<ExprSegOpndImpl*>& getPieces() const { return pieces_; }

  // Appends to out the element ranges, in the numbering of the whole
  // expression from offset, of the segment pieces inside e. top: e is not
  // inside a segment list, so its own lists number from 0; below one, only
  // the window (start, length) of a list counts. Calls are not entered.
  void collectRanges(ExpressionImpl* e, std::uint64_t offset, std::uint64_t start,
                     std::uint64_t length, RangeList& out, bool top);
  // One piece per range: the extraction of that window of root.
  void buildSegments(ExpressionImpl* root, const RangeList& ranges,
                     std::vector<ExprSegOpndImpl*>& pieces);

 private:
  // For each piece and part: the ranges inside the part's source, or the
  // part itself when there are none. running advances by each part.
  void collectPartRanges(const std::vector<PiecePart>& parts, std::uint64_t running,
                         RangeList& out);

  ExpressionImpl* root_;
  SubtreeContents* contents_;
  // Built with the pass and the same handler; extractions make their own.
  ExtractRange extractor_;
  ExprSegImpl* result_ = nullptr;
  std::vector<ExprSegOpndImpl*> pieces_;
};

// A new factory-owned pass (null when creation fails).
ExpandExpr* makeExpandExpr(ExpressionImpl* root, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_EXPAND_EXPR_H
