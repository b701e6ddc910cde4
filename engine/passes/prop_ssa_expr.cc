#include "engine/passes/prop_ssa_expr.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/location_forms.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/passes/constant_index.h"
#include "engine/passes/copy_chains.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

// A text already, so that each tagging call does not build one.
const std::string kStage = "PropSSAExpr";

// A scalar type whose values convert by C's arithmetic conversions.
bool isArithmetic(const TObject* type) {
  return isIntegerType(type) || isFloatingType(type) || (type != nullptr && type->isBoolean());
}

// Elements [start, start + count) that a subscript index selects: a
// constant one element (its value checked, constant_index.h), a triple of
// stride 1 its range. False for anything else, for no element, and for a
// range that does not end below 2^64.
bool elementRange(const ExpressionImpl* index, std::uint64_t& start, std::uint64_t& count) {
  if (index == nullptr) return false;
  if (index->getKind() == Kind::Const) {
    start = constantIndexStart(index);
    count = 1;
  } else if (index->getKind() == Kind::Index && static_cast<const ExprIndexImpl*>(index)->getStride() == 1) {
    start = static_cast<const ExprIndexImpl*>(index)->getStart();
    count = static_cast<const ExprIndexImpl*>(index)->getCount();
  } else {
    return false;
  }
  return count != 0 && count - 1 <= std::numeric_limits<std::uint64_t>::max() - start;
}

}  // namespace

PropSSAExpr::PropSSAExpr(IRGraph* graph, TagHandler* handler) : Transform(kStage, handler), graph_(graph) {}

void PropSSAExpr::print(std::ostream& out) const { printObject(out, graph_); }

void PropSSAExpr::run() {
  // A scoped compound that only lists the blocks.
  StatCompImpl blocks;
  visitTopological(blocks, *graph_);
  for (StatementImpl* block : blocks.statements()) {
    // Propagation writes expression cells only: the block's list stays as it is.
    for (StatementCursor cursor(*static_cast<StatCompImpl*>(block)->getStatements()); !cursor.done();) {
      StatementImpl* statement = *cursor.take();
      if (statement->getKind() == Kind::StatExpr) {
        handleStatement(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), block);
      }
    }
  }
  for (const auto& [assignment, values] : phiValues_) {
    copyTagsFromVector(assignment->getOperand(0), getTagHandler(), kStage, values);
    copyTagsFromVector(assignment, getTagHandler(), kStage, values);
    const auto copies = phiCopies_.find(assignment);
    if (copies == phiCopies_.end()) continue;
    for (LObject* copy : copies->second) {
      copyTagsFromMany(copy, getTagHandler(), kStage, assignment->getOperand(0), assignment);
    }
  }
}

void PropSSAExpr::releaseRunData() {
  definitions_.clear();
  decltype(elementWrites_)().swap(elementWrites_);
  visitedCells_.clear();
  decltype(visitedFarCells_)().swap(visitedFarCells_);
  phiValues_.clear();
  phiCopies_.clear();
}

void PropSSAExpr::handleStatement(ExpressionImpl** cell, LObject* block) {
  ExpressionImpl* assignment = *cell;
  if (assignment == nullptr || assignment->getKind() != Kind::Assign) {
    propagate(cell, block);
    return;
  }
  ExpressionImpl* value = assignment->getOperand(1);
  if (value != nullptr && value->getKind() == Kind::Phi) {
    std::vector<LObject*>& values = phiValues_[assignment];
    for (ExpressionImpl* operand : value->getOperands()) {
      if (operand != nullptr && operand->getKind() == Kind::PhiOpnd) values.push_back(operand->getOperand(0));
    }
  }
  propagate(assignment->getOperandSlot(1), block);
  ExpressionImpl* defined = definedNode(assignment);
  if (defined == nullptr) return;
  definitions_.set(defined, {assignment->getOperand(1), cell});
  if (defined->getKind() == Kind::Subscript) {
    elementWrites_[block][identifierPathOf(defined->getOperand(0))].push_back(defined);
  }
}

void PropSSAExpr::propagate(ExpressionImpl** cell, LObject* block) {
  // A phi operand's control is evaluated in the dominator; its value is
  // followed down to the first node that is neither a phi operand nor null.
  while (*cell != nullptr && (*cell)->getKind() == Kind::PhiOpnd) {
    ExpressionImpl* operand = *cell;
    if (LObject* dominator = immediateDominator(block)) propagate(operand->getOperandSlot(1), dominator);
    cell = operand->getOperandSlot(0);
    if (isLValueKind(*cell)) {
      substituteScalar(cell);
      return;
    }
  }
  ExpressionImpl* node = *cell;
  if (node == nullptr) return;
  if (isLValueKind(node)) {
    if (node->getKind() == Kind::Subscript) {
      resolveElements(cell, block);
    } else {
      substituteScalar(cell);
    }
    return;
  }
  if (!node->isExpression()) {
    if (verboseFlag) std::cout << static_cast<const void*>(node) << std::endl;
    return;
  }
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    if (firstVisit(node, i)) propagate(node->getOperandSlot(i), block);
  }
  if (node->getKind() == Kind::AddressOf) foldAddressOf(cell);
}

bool PropSSAExpr::firstVisit(ExpressionImpl* node, std::size_t operand) {
  // A node's cells keep their addresses while it lives, so a cell is its
  // node and position.
  constexpr std::size_t kCellsByBit = 8;
  if (operand >= kCellsByBit) return visitedFarCells_.insert(node->getOperandSlot(operand)).second;
  std::uint8_t& marks = visitedCells_.at(node);
  const auto bit = static_cast<std::uint8_t>(1u << operand);
  if ((marks & bit) != 0) return false;
  marks = static_cast<std::uint8_t>(marks | bit);
  return true;
}

void PropSSAExpr::foldAddressOf(ExpressionImpl** cell) {
  ExpressionImpl* address = *cell;
  ExpressionImpl* pointer = locationNormalForm(address);
  if (pointer == address) return;
  ExpressionImpl* copy = pointer->clone();
  copyTagsFromMany(copy, getTagHandler(), kStage, pointer, address->getOperand(0), address);
  *cell = copy;
}

// SSA put a shared version in place of the read that stood in the cell, so
// the read's own origin (the block or code line that reads the value) is on
// no node any more; the value that now takes the cell's place carries it
// again. Null when SSA replaced nothing there.
ExpressionImpl* PropSSAExpr::replacedRead(ExpressionImpl** cell) const {
  ExpressionImpl* read = graph_ != nullptr ? graph_->slotOrigin(cell) : nullptr;
  return read != *cell ? read : nullptr;
}

void PropSSAExpr::substituteScalar(ExpressionImpl** cell) {
  ExpressionImpl* use = *cell;
  const Definition* found = definitions_.find(use);
  if (found == nullptr || found->value == nullptr) return;
  ExpressionImpl* value = found->value;
  ExpressionImpl* assignment = *found->statementCell;
  ExpressionImpl* copy = value->clone();
  copyTagsFromMany(copy, getTagHandler(), kStage, value, assignment->getOperand(0), use, assignment,
                   replacedRead(cell));
  ExpressionImpl* replacement = copy;
  if (use->getType() != nullptr && use->getType() != copy->getType()) {
    replacement = makeCast(copy, use->getType());
    copyTagsFromMany(replacement, getTagHandler(), kStage, use, value);
  }
  if (value->getKind() == Kind::Phi) {
    std::vector<LObject*>& copies = phiCopies_[assignment];
    copies.push_back(copy);
    if (replacement != copy) copies.push_back(replacement);
  }
  *cell = replacement;
}

void PropSSAExpr::resolveElements(ExpressionImpl** cell, LObject* block) {
  ExpressionImpl* subscript = *cell;
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  if (!elementRange(subscript->getOperand(1), start, count)) return;
  Pieces pieces;
  if (!collectPieces(block, identifierPathOf(subscript->getOperand(0)), start, count,
                     std::numeric_limits<std::size_t>::max(), pieces)) {
    return;
  }
  ExprSegImpl* segments = makeSeg();
  for (LObject* piece : pieces) segments->appendOperand(static_cast<ExpressionImpl*>(piece));
  Pieces sources = pieces;
  sources.push_back(subscript);
  sources.push_back(replacedRead(cell));
  copyTagsFromVector(segments, getTagHandler(), kStage, sources);
  *cell = segments;
}

bool PropSSAExpr::collectPieces(LObject* block, const std::string& array, std::uint64_t start,
                                std::uint64_t count, std::size_t before, Pieces& pieces) {
  if (count == 0) return true;
  const std::uint64_t last = start + count - 1;
  // The elements [from, from + length) from the writes before position i
  // of the block, or a nop piece when none reaches them.
  const auto fill = [&](LObject* at, std::size_t i, std::uint64_t from, std::uint64_t length) {
    if (!collectPieces(at, array, from, length, i, pieces)) appendNopPiece(length, pieces);
  };
  for (LObject* at = block; at != nullptr; at = immediateDominator(at), before = std::numeric_limits<std::size_t>::max()) {
    const std::vector<ExpressionImpl*>& writes = writesOf(at, array);
    for (std::size_t i = std::min(before, writes.size()); i-- > 0;) {
      ExpressionImpl* written = writes[i];
      std::uint64_t first = 0;
      std::uint64_t length = 0;
      // A write whose elements are not known (a computed index) may have
      // written the requested ones: what they hold is not known either.
      if (!elementRange(written->getOperand(1), first, length)) return false;
      const std::uint64_t end = first + length - 1;
      if (end < start || last < first) continue;
      ExpressionImpl* value = definitions_.get(written).value;
      if (first <= start && end >= last) {
        appendPiece(value, start - first, count, written, pieces);
      } else if (first < start && end < last) {
        appendPiece(value, start - first, end - start + 1, written, pieces);
        fill(at, i, end + 1, last - end);
      } else if (first >= start && end <= last) {
        fill(at, i, start, first - start);
        appendPiece(value, 0, length, written, pieces);
        fill(at, i, end + 1, last - end);
      } else {
        fill(at, i, start, first - start);
        appendPiece(value, 0, last - first + 1, written, pieces);
      }
      return true;
    }
  }
  return false;
}

void PropSSAExpr::appendPiece(ExpressionImpl* source, std::uint64_t start, std::uint64_t count,
                              ExpressionImpl* written, Pieces& pieces) {
  // The elements hold the value as the store converted it to their type,
  // as a scalar's use reads it (substituteScalar).
  TObject* element = written->getType();
  if (isArithmetic(element) && isArithmetic(source->getType()) && element != source->getType()) {
    ExpressionImpl* conversion = makeCast(source, element);
    copyTagsFromMany(conversion, getTagHandler(), kStage, written, source);
    source = conversion;
  }
  ExprSegOpndImpl* piece = makeSegOpnd(source, start, count);
  copyTagsFromMany(piece, getTagHandler(), kStage, written, source, *definitions_.get(written).statementCell);
  pieces.push_back(piece);
}

void PropSSAExpr::appendNopPiece(std::uint64_t count, Pieces& pieces) {
  pieces.push_back(makeSegOpnd(makeNop(), 0, count));
}

LObject* PropSSAExpr::immediateDominator(LObject* block) const {
  const IRGraph* tree = graph_->getDominatorTree();
  if (tree == nullptr) return nullptr;
  IRGraph::NodeList dominators;
  tree->predecessors(block, dominators);
  return dominators.size() == 1 ? dominators.front() : nullptr;
}

const std::vector<ExpressionImpl*>& PropSSAExpr::writesOf(LObject* block, const std::string& array) const {
  static const std::vector<ExpressionImpl*> none;
  const auto blockWrites = elementWrites_.find(block);
  if (blockWrites == elementWrites_.end()) return none;
  const auto writes = blockWrites->second.find(array);
  return writes == blockWrites->second.end() ? none : writes->second;
}

PropSSAExpr* makePropSSAExpr(IRGraph* graph, TagHandler* handler) {
  return Factory::instance()->create<PropSSAExpr>(graph, handler);
}

}  // namespace DVIR
