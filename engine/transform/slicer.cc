#include "engine/transform/slicer.h"

#include <cstddef>
#include <deque>
#include <ostream>
#include <utility>

#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/prefetch_ahead.h"
#include "engine/transform/tag_all_container.h"

namespace DVIR {

namespace {

// A text already, so that each tagging call does not build one.
const std::string kStage = "Slicer";

// The object's tag for the cell, unless the cell has a tag of its own.
void tagCellFromObject(TagHandler* handler, ExpressionImpl** cell) {
  KeyObject* objectKey = keyForObject(*cell);
  KeyObject* slotKey = keyForSlot(cell);
  if (handler->hasTag(objectKey) && !handler->hasTag(slotKey)) {
    handler->setTag(slotKey, handler->getTag(objectKey));
  }
}

// Marks the slice with the variable at the root of its target, for the
// search of the slices of one variable; a target that is no lvalue or has
// no named variable at its root leaves the mark 0, for the search to read it.
void markRootVariable(Slice* slice, const ExpressionImpl* target) {
  if (!isLValueKind(target)) return;
  const std::string variable = rootVariableName(target);
  if (!variable.empty()) slice->setRootVariableMark(rootVariableMarkOf(variable));
}

}  // namespace

std::uint16_t rootVariableMarkOf(const std::string& variable) {
  std::uint32_t hash = 2166136261u;
  for (const char c : variable) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(1 + hash % 65535);
}

Slice::Slice(ExpressionImpl* root, const std::string& name) : root_(root), name_(name) {}

void Slice::print(std::ostream& out) const { printObject(out, root_); }

TagAllContainer* Slice::makeTagAllContainer(TagHandler* handler) const {
  IRGraph* graph = makeIRGraph();
  if (graph == nullptr) return nullptr;
  StatCompImpl* block = makeStatComp();
  block->append(makeStatExpr(root_));
  graph->addNode(block);
  return createTagAllContainer(graph, handler);
}

Slice* Factory::createSlice(ExpressionImpl* root, const std::string& name) {
  return create<Slice>(root, name);
}

Slice* createSlice(ExpressionImpl* root, const std::string& name) {
  return Factory::instance()->createSlice(root, name);
}

Slicer::Slicer(IRGraph* graph, std::string ownerName, TagHandler* handler)
    : Transform(kStage, handler), graph_(graph), ownerName_(std::move(ownerName)) {}

void Slicer::run() {
  if (graph_ == nullptr) return;
  StatCompImpl blocks;
  visitTopological(blocks, *graph_);
  // Statements only: expressions hold no statements, and walking them would
  // take a shared operand once per path.
  std::vector<StatementImpl**> statements;
  collectStatSlotsIf(&blocks, statements,
                     [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  for (std::size_t i = 0; i < statements.size(); ++i) {
    prefetchStatementCellsAhead(statements, i);
    ExpressionImpl* expression = static_cast<StatExprImpl*>(*statements[i])->getExpression();
    if (expression == nullptr) continue;
    if (expression->getKind() == Kind::Assign) {
      Slice* slice = createSlice(expression, identifierPathOf(expression->getOperand(0)));
      if (slice == nullptr) continue;
      if (speedShortcutsOn) markRootVariable(slice, expression->getOperand(0));
      assignments_.push_back(slice);
    } else if (expression->getKind() == Kind::Func) {
      addCallSlice(expression);
    }
  }
}

void Slicer::addCallSlice(ExpressionImpl* call) {
  TagHandler* handler = getTagHandler();
  const std::string name = static_cast<ExprFuncImpl*>(call)->getCalleeName();
  ExprVarImpl* result = makeVar(name);
  copyTags(result, handler, kStage, call);
  // A call under branches is the value of its controls, innermost first.
  ExpressionImpl* value = call;
  for (ExpressionImpl* control : static_cast<ExprFuncImpl*>(call)->getControls()) {
    ExprPhiOpndImpl* controlled = makePhiOpnd(value, control);
    copyTags(controlled, handler, kStage, control);
    if (handler != nullptr) {
      tagCellFromObject(handler, controlled->getOperandSlot(0));
      tagCellFromObject(handler, controlled->getOperandSlot(1));
    }
    value = controlled;
  }
  ExprAssignImpl* assignment = makeAssign(result, value);
  copyTags(assignment, handler, kStage, call);
  Slice* slice = createSlice(assignment, name);
  if (slice != nullptr) calls_.push_back(slice);
  if (handler == nullptr) return;
  tagCellFromObject(handler, assignment->getOperandSlot(0));
  tagCellFromObject(handler, assignment->getOperandSlot(1));
}

SliceMap Slicer::slicesForVariable(const std::string& variable) const {
  return lastSlicesByPath(assignments_, variable);
}

SliceMap Slicer::zeroSlicesForVariable(const std::string& variable) const {
  return lastSlicesByPath(zeroSlices_, variable);
}

SliceMap Slicer::lastSlicesByPath(const SliceList& list, const std::string& variable) {
  SliceMap slices;
  // A slice marked for another variable is passed over without reading its
  // nodes, which lie far apart on a large function: this takes the claim
  // that a slice's target keeps its root variable once sliced.
  const std::uint16_t wanted = rootVariableMarkOf(variable);
  for (auto slice = list.rbegin(); slice != list.rend(); ++slice) {
    if (speedShortcutsOn) {
      const std::uint16_t mark = (*slice)->rootVariableMark();
      if (mark != 0 && mark != wanted) continue;
    }
    ExpressionImpl* root = (*slice)->getRoot();
    ExpressionImpl* target = root == nullptr ? nullptr : root->getOperand(0);
    if (target == nullptr || !isLValueKind(target)) continue;
    std::deque<ExpressionImpl*> steps;
    if (statementIdentifier(target, steps) != variable) continue;
    slices.emplace(identifierPathOf(target), *slice);
  }
  return slices;
}

void Slicer::print(std::ostream& out) const {
  for (const Slice* slice : assignments_) {
    printObject(out, slice) << std::endl << " ------------------------------- " << std::endl;
  }
}

Slicer* Factory::createSlicer(IRGraph* graph, const std::string& ownerName, TagHandler* handler) {
  return create<Slicer>(graph, ownerName, handler);
}

Slicer* createSlicer(IRGraph* graph, const std::string& ownerName, TagHandler* handler) {
  return Factory::instance()->createSlicer(graph, ownerName, handler);
}

}  // namespace DVIR
