#include "engine/passes/norm_loop_index.h"

#include <cmath>
#include <ostream>
#include <set>

#include "engine/ir/checked_convert.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/loop_replacement.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

const char* const kStage = "NormLoopIndex";

// A constant's value as a whole 64-bit number; false for a fraction. A NaN
// or a value beyond 64 bits raises ERROR_INTERNAL.
bool wholeValue(const ExpressionImpl* constant, const char* what, std::int64_t& value) {
  const double exact = constantValue(constant);
  value = checkedToInt64(exact, what);
  return static_cast<double>(value) == exact;
}

std::vector<LObject*> expressionsUnder(LObject* root) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [](const LObject* node) { return node->isExpression(); });
  return nodes;
}

}  // namespace

NormLoopIndex::NormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops, TagHandler* handler)
    : Transform(kStage, handler), root_(root), graph_(graph), loops_(loops) {}

void NormLoopIndex::print(std::ostream& out) const { printObject(out, graph_); }

void NormLoopIndex::run() {
  collectDefinitions();
  collapseCopyChains(definitions_);
  markEnclosingLoops();
  std::vector<StatementImpl**> cells;
  collectStatSlotsIf(root_, cells, [](const LObject* node) { return node->getKind() == Kind::StatFor; });
  for (StatementImpl** cell : cells) normaliseLoop(cell);
}

void NormLoopIndex::collectDefinitions() {
  // A scoped compound that only lists the blocks; they stay untouched.
  StatCompImpl blocks;
  visitTopological(blocks, *graph_);
  for (StatementImpl* block : blocks.statements()) {
    for (StatementImpl* statement : static_cast<StatCompImpl*>(block)->statements()) {
      if (statement->getKind() != Kind::StatExpr) continue;
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression == nullptr || expression->getKind() != Kind::Assign) continue;
      definitions_[definedNode(expression)] = expression->getOperand(1);
    }
  }
}

void NormLoopIndex::markEnclosingLoops() {
  for (Loop* loop : *loops_) {
    if (enclosing_.count(loop->getStatement()) != 0) continue;
    const Loop::BlockSet blocks = loop->getNodes();
    bool encloses = false;
    for (Loop* other : *loops_) {
      encloses = encloses || (other != loop && blocks.count(other->getHeader()) != 0);
    }
    enclosing_[loop->getStatement()] = encloses;
  }
}

Loop* NormLoopIndex::recordOf(const StatementImpl* loop) const {
  for (Loop* record : *loops_) {
    if (record->getStatement() == loop) return record;
  }
  return nullptr;
}

bool NormLoopIndex::findCountedLoop(const Loop& record, CountedLoop& loop) const {
  for (StatementImpl* statement : static_cast<StatCompImpl*>(record.getHeader())->statements()) {
    if (statement->getKind() != Kind::StatExpr) continue;
    ExpressionImpl* assignment = static_cast<StatExprImpl*>(statement)->getExpression();
    if (assignment == nullptr || assignment->getKind() != Kind::Assign) continue;
    ExpressionImpl* value = assignment->getOperand(1);
    if (value == nullptr || value->getKind() != Kind::Phi) continue;
    loop.variable = assignment->getOperand(0);
    loop.phiStatement = statement;
    if (deriveCountedLoop(static_cast<ExprPhiImpl*>(value), loop)) return true;
  }
  return false;
}

bool NormLoopIndex::deriveCountedLoop(ExprPhiImpl* phi, CountedLoop& loop) const {
  if (phi->getOperandCount() != 2) return false;
  for (ExpressionImpl* operand : phi->getOperands()) {
    if (operand == nullptr || operand->getKind() != Kind::PhiOpnd) return false;
  }
  const auto resolve = [this](ExpressionImpl* node) { return resolveDefinition(definitions_, node); };
  auto* first = static_cast<ExprPhiOpndImpl*>(phi->getOperand(0));
  auto* second = static_cast<ExprPhiOpndImpl*>(phi->getOperand(1));
  ExprPhiOpndImpl* entry = isConstantExpr(resolve(first->getValue())) ? first : second;
  ExprPhiOpndImpl* back = entry == first ? second : first;
  if (!isConstantExpr(resolve(entry->getValue()))) return false;

  // The back operand: taken while "v < bound" holds, bringing v + 1.
  ExpressionImpl* control = back->getControl();
  if (control == nullptr || control->getKind() != Kind::Ctrl ||
      static_cast<ExprCtrlImpl*>(control)->getBranchCode() != Branch::True) {
    return false;
  }
  ExpressionImpl* condition = resolve(static_cast<ExprCtrlImpl*>(control)->getCondition());
  if (condition == nullptr) return false;
  ExpressionImpl* bound = nullptr;
  if (condition->getKind() == Kind::Less && resolve(condition->getOperand(0)) == phi) {
    bound = resolve(condition->getOperand(1));
  } else if (condition->getKind() == Kind::Greater && resolve(condition->getOperand(1)) == phi) {
    bound = resolve(condition->getOperand(0));
  }
  if (!isConstantExpr(bound)) return false;
  ExpressionImpl* next = resolve(back->getValue());
  if (next == nullptr || next->getKind() != Kind::Add) return false;
  ExpressionImpl* step = nullptr;
  if (isConstantExpr(resolve(next->getOperand(0))) && resolve(next->getOperand(1)) == phi) {
    step = resolve(next->getOperand(0));
  } else if (isConstantExpr(resolve(next->getOperand(1))) && resolve(next->getOperand(0)) == phi) {
    step = resolve(next->getOperand(1));
  }
  // Exactly 1: a step of 1.5 would not visit every element.
  if (step == nullptr || constantValue(step) != 1.0) return false;

  std::int64_t start = 0;
  std::int64_t end = 0;
  if (!wholeValue(resolve(entry->getValue()), "loop start", start) || !wholeValue(bound, "loop bound", end)) {
    return false;
  }
  if (start < 0 || end < 0) return false;
  // The variable must hold every value it takes, the bound included, or
  // the loop would wrap instead of ending.
  const TObject* type = loop.variable->getType();
  if (isIntegerType(type) && (static_cast<double>(start) > maxValueOf(type) ||
                              (end > start && static_cast<double>(end) > maxValueOf(type)))) {
    return false;
  }
  loop.phi = phi;
  loop.start = start;
  loop.count = end > start ? static_cast<std::uint64_t>(end - start) : 0;
  return true;
}

ExprIndexImpl* NormLoopIndex::tripleFor(ExpressionImpl* subscript, const CountedLoop& loop) const {
  ExpressionImpl* index = subscript->getOperand(1);
  if (index == nullptr || isConstantExpr(index) || index->getKind() == Kind::Index) return nullptr;
  ExpressionImpl* induction = index;
  std::int64_t offset = 0;
  if (index->getKind() == Kind::Add || index->getKind() == Kind::Sub) {
    const bool leftConstant = isConstantExpr(index->getOperand(0));
    const bool rightConstant = isConstantExpr(index->getOperand(1));
    // A constant minus the variable runs backwards.
    if (leftConstant == rightConstant || (index->getKind() == Kind::Sub && leftConstant)) return nullptr;
    induction = index->getOperand(leftConstant ? 1 : 0);
    if (!wholeValue(index->getOperand(leftConstant ? 0 : 1), "loop index offset", offset)) return nullptr;
    if (index->getKind() == Kind::Sub) {
      if (offset == INT64_MIN) return nullptr;
      offset = -offset;
    }
  }
  induction = withoutCasts(induction);
  if (withoutCasts(resolveDefinition(definitions_, induction)) != loop.phi) return nullptr;
  std::int64_t start = 0;
  if (__builtin_add_overflow(loop.start, offset, &start) || start < 0) return nullptr;
  ExprIndexImpl* triple = makeIndex(static_cast<std::uint64_t>(start), loop.count, 1);
  triple->setType(induction->getType());
  return triple;
}

std::vector<IndexRewrite> NormLoopIndex::rewriteSubscripts(StatementImpl* body, const CountedLoop& loop) const {
  std::vector<LObject*> subscripts;
  collectNodesIf(body, subscripts, [](const LObject* node) { return node->getKind() == Kind::Subscript; });
  std::set<const LObject*, ObjectIdLess> seen;
  std::vector<IndexRewrite> rewrites;
  for (LObject* node : subscripts) {
    auto* subscript = static_cast<ExpressionImpl*>(node);
    if (!seen.insert(subscript).second) continue;
    ExprIndexImpl* triple = tripleFor(subscript, loop);
    if (triple == nullptr) continue;
    rewrites.push_back({subscript, subscript->getOperand(1), triple});
    subscript->setOperand(1, triple);
  }
  return rewrites;
}

void NormLoopIndex::tagRewrites(const std::vector<IndexRewrite>& rewrites, const CountedLoop& loop) const {
  const std::vector<LObject*> phiNodes = expressionsUnder(loop.phi);
  for (const IndexRewrite& rewrite : rewrites) {
    copyTagsFromVector(rewrite.triple, getTagHandler(), kStage, phiNodes);
    copyTags(rewrite.subscript, getTagHandler(), kStage, rewrite.triple);
    if (ExpressionImpl* origin = graph_->slotOrigin(rewrite.subscript->getOperandSlot(1))) {
      copyTags(rewrite.triple, getTagHandler(), kStage, origin);
    }
  }
}

void NormLoopIndex::normaliseLoop(StatementImpl** cell) {
  auto* loop = static_cast<StatForImpl*>(*cell);
  // A loop without an entry counts as enclosing nothing.
  if (enclosing_.emplace(loop, false).first->second) return;
  Loop* record = recordOf(loop);
  CountedLoop counted;
  if (record == nullptr || !findCountedLoop(*record, counted)) return;
  const LoopReplacement replacement(root_, *graph_, loop, *record, counted);
  if (counted.count == 0) {
    if (replacement.mayVanish()) *cell = makeStatComp();
    return;
  }
  const std::vector<IndexRewrite> rewrites = rewriteSubscripts(loop->getBody(), counted);
  if (!replacement.bodyMayReplace(rewrites)) {
    for (auto rewrite = rewrites.rbegin(); rewrite != rewrites.rend(); ++rewrite) {
      rewrite->subscript->setOperand(1, rewrite->formerIndex);
    }
    return;
  }
  tagRewrites(rewrites, counted);
  *cell = loop->getBody() != nullptr ? loop->getBody() : makeStatComp();
}

NormLoopIndex* makeNormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops, TagHandler* handler) {
  return Factory::instance()->create<NormLoopIndex>(root, graph, loops, handler);
}

}  // namespace DVIR
