/*
 * Cuts an expression down to one window of its elements by recursion: a node is cloned, handled by
 * its kind, and its operands go back through extract. A subscript or segment list that cannot be
 * cut reports failure along with its uncut clone, and the enclosing node then wraps that clone in
 * a segment operand that picks the window out. Replacements go into clones, so the input keeps its
 * own operands.
 */
#include "engine/passes/extract_range.h"

#include <algorithm>
#include <vector>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/passes/range.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

ExtractRange::ExtractRange(TagHandler* handler) : name_("ExtractRange"), handler_(handler) {}

void ExtractRange::print(std::ostream&) const {}

ExtractRange::Result ExtractRange::extract(ExpressionImpl* expression, std::uint64_t start,
                                           std::uint64_t length) {
  if (expression == nullptr) return {true, nullptr};
  ExpressionImpl* clone = expression->clone();
  // A window of a segment list is tagged from the pieces it keeps: the
  // list's own tag also names the blocks and lines of the elements outside
  // the window.
  if (expression->getKind() == Kind::Seg) return extractSegments(expression, clone, start, length);
  copyTags(clone, handler_, name_, expression);
  switch (expression->getKind()) {
    case Kind::Subscript:
      return {extractSubscript(clone, start, length), clone};
    case Kind::Func:
      return {true, expression};
    default:
      return extractOperands(clone, start, length);
  }
}

// Rebuilds the list from the pieces the window touches. A source that could be cut is wrapped in a
// piece starting at 0; one that could not stays whole and the piece starts at part.start. For a
// part (2, 3) that is (0, 3) over the narrowed source or (2, 3) over the uncut one.
ExtractRange::Result ExtractRange::extractSegments(ExpressionImpl* list, ExpressionImpl* clone, std::uint64_t start,
                                                   std::uint64_t length) {
  std::vector<PiecePart> parts;
  if (!windowParts(*static_cast<ExprSegImpl*>(clone), start, length, parts)) {
    copyTags(clone, handler_, name_, list);
    return {false, clone};
  }
  std::vector<LObject*> kept;
  std::vector<ExpressionImpl*> pieces;
  for (const PiecePart& part : parts) {
    Result source = extract(part.piece->getSource(), part.start, part.length);
    ExprSegOpndImpl* piece =
        makeSegOpnd(source.expression, source.ok ? 0 : part.start, part.length);
    copyTags(piece, handler_, name_, part.piece);
    kept.push_back(part.piece);
    pieces.push_back(piece);
  }
  std::vector<LObject*> dropped;
  for (ExpressionImpl* piece : list->getOperands()) {
    if (std::find(kept.begin(), kept.end(), piece) == kept.end()) dropped.push_back(piece);
  }
  copyTagsOfKeptParts(clone, handler_, name_, list, kept, dropped);
  clone->getOperands().clear();
  for (ExpressionImpl* piece : pieces) clone->appendOperand(piece);
  return {true, clone};
}

// Reports success even when an operand did not fit, since the misfit is wrapped in a piece here. A
// node without operands passes through as its clone, and a null operand stays null.
ExtractRange::Result ExtractRange::extractOperands(ExpressionImpl* clone, std::uint64_t start,
                                                   std::uint64_t length) {
  for (std::size_t i = 0; i < clone->getOperandCount(); ++i) {
    ExpressionImpl* operand = clone->getOperand(i);
    Result part = extract(operand, start, length);
    if (part.ok) {
      clone->setOperand(i, part.expression);
    } else {
      ExprSegOpndImpl* piece = makeSegOpnd(part.expression, start, length);
      copyTags(piece, handler_, name_, operand);
      clone->setOperand(i, piece);
    }
  }
  return {true, clone};
}

// The window counts from the index's own start. An index starting at 4 with 8 elements covers 4 to
// 11: the window (2, 3) covers 6 to 8 and fits, while (6, 3) would end at 12 and is refused.
bool ExtractRange::extractSubscript(ExpressionImpl* subscript, std::uint64_t start,
                                    std::uint64_t length) {
  if (subscript->getOperandCount() < 2) return false;
  ExpressionImpl* index = subscript->getOperand(1);
  const IndexRange range = constantIndexRange(index);
  if (!range.valid) return false;
  const std::uint64_t first = range.start + start;
  const std::uint64_t last = range.start + range.count - 1;
  if (first > last || first + length - 1 > last) return false;
  // A constant index that passed the range check has nothing to narrow and stays.
  if (index->getKind() == Kind::Const) return true;
  if (index->getKind() != Kind::Index) return false;
  ExprIndexImpl* narrowed = makeIndex(first, length, static_cast<ExprIndexImpl*>(index)->getStride());
  copyTags(narrowed, handler_, name_, index);
  subscript->setOperand(1, narrowed);
  return true;
}

ExtractRange* makeExtractRange(TagHandler* handler) {
  return Factory::instance()->create<ExtractRange>(handler);
}

}  // namespace DVIR
