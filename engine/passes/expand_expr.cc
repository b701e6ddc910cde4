#include "engine/passes/expand_expr.h"

#include <ostream>

#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

ExpandExpr::ExpandExpr(ExpressionImpl* root, TagHandler* handler)
    : Transform("ExpandExpr", handler), root_(root), extractor_(handler) {}

void ExpandExpr::print(std::ostream& out) const { printObject(out, root_); }

void ExpandExpr::run() {
  RangeList ranges;
  collectRanges(root_, 0, 0, 0, ranges, true);
  ranges.removeIf([](const Range& range) { return range.isEmpty(); });
  ranges.sort();
  ranges.unique();
  buildSegments(root_, ranges, pieces_);
  if (pieces_.empty()) return;
  result_ = makeSeg();
  std::vector<LObject*> sources;
  for (ExprSegOpndImpl* piece : pieces_) {
    result_->appendOperand(piece);
    sources.push_back(piece);
  }
  copyTagsFromVector(result_, getTagHandler(), getName(), sources);
}

void ExpandExpr::collectRanges(ExpressionImpl* e, std::uint64_t offset, std::uint64_t start,
                               std::uint64_t length, RangeList& out, bool top) {
  if (e == nullptr || e->getKind() == Kind::Func) return;
  if (e->getKind() != Kind::Seg) {
    for (ExpressionImpl* operand : e->getOperands()) collectRanges(operand, offset, start, length, out, top);
    return;
  }
  std::vector<PiecePart> parts;
  if (top) {
    for (ExpressionImpl* operand : e->getOperands()) {
      if (operand == nullptr || operand->getKind() != Kind::SegOpnd) continue;
      auto* piece = static_cast<ExprSegOpndImpl*>(operand);
      parts.push_back({piece, piece->getStart(), piece->getCount()});
    }
    collectPartRanges(parts, 0, out);
    return;
  }
  if (length == 0) return;
  if (windowParts(*static_cast<ExprSegImpl*>(e), start, length, parts)) {
    collectPartRanges(parts, offset, out);
  }
}

void ExpandExpr::collectPartRanges(const std::vector<PiecePart>& parts, std::uint64_t running,
                                   RangeList& out) {
  for (const PiecePart& part : parts) {
    RangeList inner;
    collectRanges(part.piece->getSource(), running, part.start, part.length, inner, false);
    if (inner.empty()) {
      out.append(Range(running, part.length));
    } else {
      out.appendAll(inner);
    }
    running += part.length;
  }
}

void ExpandExpr::buildSegments(ExpressionImpl* root, const RangeList& ranges,
                               std::vector<ExprSegOpndImpl*>& pieces) {
  for (const Range& range : ranges) {
    ExtractRange extractor(getTagHandler());
    ExtractRange::Result window = extractor.extract(root, range.getStart(), range.getLength());
    ExprSegOpndImpl* piece = makeSegOpnd(window.expression, 0, range.getLength());
    copyTags(piece, getTagHandler(), getName(), window.expression);
    pieces.push_back(piece);
  }
}

ExpandExpr* makeExpandExpr(ExpressionImpl* root, TagHandler* handler) {
  return Factory::instance()->create<ExpandExpr>(root, handler);
}

}  // namespace DVIR
