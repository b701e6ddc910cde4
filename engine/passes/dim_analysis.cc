#include "engine/passes/dim_analysis.h"

#include <iterator>
#include <set>
#include <vector>

#include "engine/ir/expr_segment.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/extract_range.h"
#include "engine/passes/norm_seg_expr.h"
#include "engine/passes/range.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/tag_all_container.h"

namespace DVIR {

namespace {

const char* const kStage = "DimAnalysis";

Slice* sliceOf(const Range& range) { return static_cast<Slice*>(range.getValue()); }

// The side's ranges are the leading ranges of the bounds.
bool matchesBounds(const RangeList& side, const RangeList& bounds) {
  auto bound = bounds.begin();
  for (const Range& range : side) {
    if (bound == bounds.end() || !range.equals(*bound)) return false;
    ++bound;
  }
  return true;
}

// The side's ranges follow each other without a gap over the bounds' span.
bool coversBounds(const RangeList& side, const RangeList& bounds) {
  if (side.begin()->getStart() != bounds.begin()->getStart()) return false;
  const Range* previous = nullptr;
  for (const Range& range : side) {
    if (previous != nullptr && range.getStart() != previous->getEnd() + 1) return false;
    previous = &range;
  }
  return previous->getEnd() == std::prev(bounds.end())->getEnd();
}

// The side's whole value: one segment piece per assignment, in range order.
ExpressionImpl* assembleSide(const RangeList& side, TagHandler* handler) {
  ExprSegImpl* list = makeSeg();
  for (const Range& range : side) {
    ExpressionImpl* root = sliceOf(range)->getRoot();
    ExpressionImpl* piece = makeSegOpnd(root, 0, range.getLength());
    copyTags(piece, handler, kStage, root);
    list->appendOperand(piece);
    copyTags(list, handler, kStage, piece);
  }
  return list;
}

// The window of the side's value, with one-piece segment lists unwrapped;
// null when the window does not fit.
ExpressionImpl* extractWindow(ExpressionImpl* value, std::uint64_t offset, std::uint64_t length,
                              TagHandler* handler) {
  ExtractRange extraction(handler);
  const ExtractRange::Result window = extraction.extract(value, offset, length);
  if (!window.ok) return nullptr;
  StatExprImpl* statement = makeStatExpr(window.expression);
  NormSegExpr* unwrap = makeNormSegExpr();
  std::vector<ExpressionImpl**> slots;
  collectExprSlotsIf(statement, slots, [](const LObject*) { return true; });
  for (ExpressionImpl** slot : slots) unwrap->apply(slot, handler);
  return statement->getExpression();
}

}  // namespace

DimAnalysis::DimAnalysis(SliceMap* modelSlices, SliceMap* codeSlices)
    : name_(kStage), modelSlices_(modelSlices), codeSlices_(codeSlices) {}

void DimAnalysis::print(std::ostream&) const {}

void DimAnalysis::run() {
  if (modelSlices_->empty() || codeSlices_->empty()) return;
  bool aligned = true;
  for (const auto& entry : *modelSlices_) {
    if (codeSlices_->count(entry.first) == 0) {
      aligned = false;
      break;
    }
  }
  if (aligned) return;
  RangeList model;
  RangeList code;
  collectRanges(*modelSlices_, model);
  collectRanges(*codeSlices_, code);
  RangeList bounds;
  mergeRangeBounds(model, bounds);
  mergeRangeBounds(code, bounds);
  extractRanges(model, bounds, *modelSlices_, modelTagHandler());
  extractRanges(code, bounds, *codeSlices_, codeTagHandler());
}

void DimAnalysis::collectRanges(const SliceMap& slices, RangeList& out) const {
  for (const auto& entry : slices) {
    ExpressionImpl* root = entry.second->getRoot();
    if (root == nullptr || root->getKind() != Kind::Assign) continue;
    const ExpressionImpl* target = root->getOperand(0);
    if (target == nullptr || target->getKind() != Kind::Subscript) continue;
    const IndexRange index = constantIndexRange(target->getOperand(1));
    // An empty range would end before it starts and mark positions it
    // does not hold.
    if (index.valid && index.count != 0) out.append(Range(index.start, index.count, entry.second));
  }
  out.sort();
}

void extractRanges(const RangeList& side, const RangeList& bounds, SliceMap& slices, TagHandler* handler) {
  if (matchesBounds(side, bounds)) return;
  if (side.empty() || bounds.empty() || hasOverlappingRanges(side)) return;
  if (!coversBounds(side, bounds)) return;

  ExpressionImpl* value = assembleSide(side, handler);
  // The assembled value numbers its elements from the side's first range.
  const std::uint64_t origin = side.begin()->getStart();
  SliceMap rebuilt;
  std::set<const Slice*, ObjectIdLess> ranged;
  for (const Range& range : side) ranged.insert(sliceOf(range));
  for (const Range& bound : bounds) {
    const Range* same = nullptr;
    for (const Range& range : side) {
      if (range.equals(bound)) {
        same = &range;
        break;
      }
    }
    if (same != nullptr) {
      if (!rebuilt.emplace(sliceOf(*same)->getName(), sliceOf(*same)).second) return;
      continue;
    }
    ExpressionImpl* window = extractWindow(value, bound.getStart() - origin, bound.getLength(), handler);
    // A bound without a slice would leave its elements unverified.
    if (window == nullptr || window->getKind() != Kind::Assign) return;
    const std::string path = identifierPathOf(window->getOperand(0));
    Slice* slice = createSlice(window, path);
    if (slice == nullptr || !rebuilt.emplace(path, slice).second) return;
    if (TagAllContainer* tagging = slice->makeTagAllContainer(handler)) tagging->run();
  }
  // Slices without a range are neither cut nor dropped: pairing compares or
  // reports them.
  for (const auto& entry : slices) {
    if (ranged.count(entry.second) == 0 && !rebuilt.emplace(entry.first, entry.second).second) return;
  }
  slices.swap(rebuilt);
}

}  // namespace DVIR
