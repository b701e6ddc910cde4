/*
 * Flattens nested segment lists in two steps: a walk collects the element ranges of the innermost
 * pieces, then each range, sorted and without duplicates, is extracted from the root as one piece
 * of a new list. SubtreeContents tells the walk which subtrees hold no segment list. Its flags are
 * remembered by node, so expansions given the same object share them.
 */
#include "engine/passes/expand_expr.h"

#include <ostream>
#include <vector>

#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

std::uint8_t SubtreeContents::knownFlags(const ExpressionImpl* node) const { return flags_.get(node); }

void SubtreeContents::remember(const ExpressionImpl* node, std::uint8_t flags) { flags_.set(node, flags); }

std::uint8_t SubtreeContents::flagsOf(const ExpressionImpl* expression) {
  if (expression == nullptr) return 0;
  // Claiming both kinds makes the walks skip nothing. The flags may overstate what lies below a
  // node, but must not understate it.
  if (!speedShortcutsOn) return kSegment | kCall;
  const std::uint8_t known = knownFlags(expression);
  if (known != kUnknown) return known;
  // Own flags of a node: a call holds a call and hides what lies in it from
  // the range walk; an assignment counts as holding both.
  auto ownFlags = [](const ExpressionImpl* node) -> std::uint8_t {
    switch (node->getKind()) {
      case Kind::Seg:
        return kSegment;
      case Kind::Func:
        return kCall;
      case Kind::Assign:
        return kSegment | kCall;
      default:
        return 0;
    }
  };
  std::vector<Frame>& open = open_;
  open.assign(1, Frame{expression, 0, ownFlags(expression)});
  std::uint8_t result = 0;
  while (!open.empty()) {
    Frame& frame = open.back();
    if (frame.next < frame.node->getOperandCount()) {
      const ExpressionImpl* child = frame.node->getOperand(frame.next++);
      if (child == nullptr) continue;
      // What lies below a node without operands is the node itself.
      std::uint8_t below = child->getOperandCount() == 0 ? ownFlags(child) : knownFlags(child);
      if (below == kUnknown) {
        // The push may move the frames, so frame is not used after it. The child's flags reach its
        // parent when the child is popped.
        open.push_back({child, 0, ownFlags(child)});
        continue;
      }
      // Lists inside a call's arguments are masked out while nested calls still count: an argument
      // holding both adds only kCall.
      if (frame.node->getKind() == Kind::Func) below &= static_cast<std::uint8_t>(~kSegment);
      frame.flags |= below;
      continue;
    }
    const Frame done = frame;
    open.pop_back();
    remember(done.node, done.flags);
    result = done.flags;
    if (!open.empty()) {
      std::uint8_t below = done.flags;
      if (open.back().node->getKind() == Kind::Func) below &= static_cast<std::uint8_t>(~kSegment);
      open.back().flags |= below;
    }
  }
  return result;
}

ExpandExpr::ExpandExpr(ExpressionImpl* root, TagHandler* handler, SubtreeContents* contents)
    : Transform("ExpandExpr", handler), root_(root), contents_(contents), extractor_(handler) {}

void ExpandExpr::print(std::ostream& out) const { printObject(out, root_); }

void ExpandExpr::run() {
  RangeList ranges;
  collectRanges(root_, 0, 0, 0, ranges, true);
  ranges.removeIf([](const Range& range) { return range.isEmpty(); });
  ranges.sort();
  // Operands of one operator are numbered alike, so two lists both cut into 0-3 and 4-7 give each
  // range twice; a duplicate would add its elements to the result again.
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
    if (contents_ != nullptr && !contents_->mayHoldSegment(e)) return;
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
  // When windowParts fails, this list adds no range; if nothing else in the enclosing part does,
  // collectPartRanges records that part uncut.
  if (windowParts(*static_cast<ExprSegImpl*>(e), start, length, parts)) {
    collectPartRanges(parts, offset, out);
  }
}

void ExpandExpr::collectPartRanges(const std::vector<PiecePart>& parts, std::uint64_t running,
                                   RangeList& out) {
  // Two pieces of 4 elements, the second with a list of 2 and 2 as its source, give (0, 4), (4, 2)
  // and (6, 2) as start and length: the inner list is numbered from running, which is 4 by then.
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
    // The extracted expression holds just the window, so the piece starts at 0 in it, not at the
    // range's start.
    ExprSegOpndImpl* piece = makeSegOpnd(window.expression, 0, range.getLength());
    copyTags(piece, getTagHandler(), getName(), window.expression);
    pieces.push_back(piece);
  }
}

ExpandExpr* makeExpandExpr(ExpressionImpl* root, TagHandler* handler) {
  return Factory::instance()->create<ExpandExpr>(root, handler);
}

}  // namespace DVIR
