#include "engine/transform/ssa.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_set>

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
#include "engine/tags/tag_propagation.h"
#include "engine/transform/control_flow_graph.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

// A text already, so that each tagging call does not build one.
const std::string kStage = "SSA";

// The expression of an expression statement; null for anything else.
ExpressionImpl* expressionOf(StatementImpl* statement) {
  if (statement == nullptr || statement->getKind() != Kind::StatExpr) return nullptr;
  return static_cast<StatExprImpl*>(statement)->getExpression();
}

// The statement's assignment; null when it holds none.
ExpressionImpl* assignmentOf(StatementImpl* statement) {
  ExpressionImpl* expression = expressionOf(statement);
  return expression != nullptr && expression->getKind() == Kind::Assign ? expression : nullptr;
}

bool assignsPhi(const ExpressionImpl* assignment) {
  return assignment != nullptr && assignment->getOperand(1) != nullptr &&
         assignment->getOperand(1)->getKind() == Kind::Phi;
}

const StatementList& statementsOf(LObject* block) {
  return static_cast<StatCompImpl*>(block)->statements();
}

}  // namespace

void collectDefinedTargets(LObject* block, std::vector<ExpressionImpl*>& targets) {
  std::vector<LObject*> assignments;
  collectNodesIf(block, assignments,
                 [](const LObject* node) { return node->getKind() == Kind::Assign; });
  for (LObject* assignment : assignments) {
    targets.push_back(static_cast<ExpressionImpl*>(assignment)->getOperand(0));
  }
}

void collectUseSlots(ExpressionImpl** slot, std::vector<ExpressionImpl**>& slots) {
  ExpressionImpl* expression = *slot;
  if (expression == nullptr) return;
  if (isLValueKind(expression)) {
    slots.push_back(slot);
    return;
  }
  if (expression->getKind() != Kind::Assign) {
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
      collectUseSlots(expression->getOperandSlot(i), slots);
    }
    return;
  }
  collectUseSlots(expression->getOperandSlot(1), slots);
  ExpressionImpl* target = expression->getOperand(0);
  if (target != nullptr && target->getKind() == Kind::Subscript) {
    collectUseSlots(target->getOperandSlot(1), slots);
  }
}

SSA::SSA(LObject* root, IRGraph* graph, LoopSet* loops, TagHandler* handler)
    : Transform(kStage, handler), root_(root), graph_(graph), loops_(loops) {}

SSA::~SSA() = default;

void SSA::print(std::ostream& out) const { printObject(out, graph_); }

void SSA::run() {
  // The blocks of the last run are read no more once the graph is rebuilt.
  releaseBlockStatements(*graph_);
  graph_->clear();
  loops_->clear();
  ControlMap control;
  buildCFG(root_, graph_, &control, *loops_);
  headersWithoutCondition_.clear();
  targetKeys_.clear();
  for (Loop* loop : *loops_) {
    if (loop->getStatement()->getConditionExpression() == nullptr) {
      headersWithoutCondition_.insert(loop->getHeader());
    }
  }
  IRGraph* tree = makeIRGraph();
  graph_->setDominatorTree(tree);
  FrontierMap frontiers;
  computeDominanceFrontier(*graph_, frontiers, *tree);
  placePhis(frontiers);
  renameVariables(*tree, control);
}

void SSA::releaseRunData() {
  decltype(variables_)().swap(variables_);
  std::unordered_map<const ExpressionImpl*, ExprVarImpl*>().swap(targetKeys_);
  headersWithoutCondition_.clear();
}

void SSA::releaseListData() {
  if (graph_ == nullptr) return;
  releaseBlockStatements(*graph_);
  if (IRGraph* tree = graph_->getDominatorTree()) tree->clear();
}

ExprVarImpl* SSA::ssaKey(const ExpressionImpl* lvalue) {
  if (speedShortcutsOn && isVariableOrMemberPath(lvalue)) {
    const auto known = targetKeys_.find(lvalue);
    if (known != targetKeys_.end()) return known->second;
  }
  const std::string path = identifierPathOf(lvalue);
  std::unique_ptr<ExprVarImpl>& key = variables_[path];
  if (key == nullptr) key = std::make_unique<ExprVarImpl>(path);
  return key.get();
}

void SSA::placePhis(const FrontierMap& frontiers) {
  // Per key: the last target defining it (what its phis copy) and the
  // blocks defining it, in graph order without repeats.
  struct KeyBlocks {
    ExprVarImpl* key;
    ExpressionImpl* target;
    std::vector<LObject*> defining;
  };
  std::vector<KeyBlocks> keys;
  std::unordered_map<ExprVarImpl*, std::size_t> positions;

  IRGraph::NodeList blocks;
  graph_->nodes(blocks);
  std::vector<ExpressionImpl*> targets;
  for (LObject* block : blocks) {
    targets.clear();
    collectDefinedTargets(block, targets);
    for (ExpressionImpl* target : targets) {
      ExprVarImpl* key = ssaKey(target);
      if (isVariableOrMemberPath(target)) targetKeys_.emplace(target, key);
      const auto placed = positions.emplace(key, keys.size());
      if (placed.second) keys.push_back(KeyBlocks{key, target, {}});
      KeyBlocks& entry = keys[placed.first->second];
      entry.target = target;
      if (entry.defining.empty() || entry.defining.back() != block) entry.defining.push_back(block);
    }
  }
  // Only keys defined in a block with a frontier get phis.
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [&frontiers](const KeyBlocks& entry) {
                              return std::none_of(entry.defining.begin(), entry.defining.end(),
                                                  [&frontiers](LObject* block) { return frontiers.count(block) != 0; });
                            }),
             keys.end());
  // Keys in id order.
  std::sort(keys.begin(), keys.end(),
            [](const KeyBlocks& a, const KeyBlocks& b) { return ObjectIdLess()(a.key, b.key); });

  for (const KeyBlocks& entry : keys) {
    const BlockSet defining(entry.defining.begin(), entry.defining.end());
    BlockSet work = defining;
    std::unordered_set<LObject*> withPhi;
    while (!work.empty()) {
      LObject* block = *work.begin();
      work.erase(work.begin());
      const auto frontier = frontiers.find(block);
      if (frontier == frontiers.end()) continue;
      for (LObject* join : frontier->second) {
        if (!withPhi.insert(join).second) continue;
        ExpressionImpl* target = entry.target->clone();
        static_cast<StatCompImpl*>(join)->prepend(makeStatExpr(makeAssign(target, makePhi())));
        if (defining.count(join) == 0) work.insert(join);
      }
    }
  }
}

void SSA::renameVariables(const IRGraph& tree, const ControlMap& control) {
  VersionStacks stacks;
  Definitions definitions;
  // The dominator tree walked depth first without recursion: a block is
  // renamed before its children (ascending tree vertex) and popped after.
  struct Visit {
    LObject* block;
    bool childrenDone;
  };
  LObject* entry = tree.entryNode();
  if (entry == nullptr) return;
  std::vector<Visit> work{{entry, false}};
  while (!work.empty()) {
    const Visit visit = work.back();
    work.pop_back();
    if (visit.childrenDone) {
      popBlock(visit.block, stacks, definitions);
      continue;
    }
    renameBlock(visit.block, stacks, definitions, control);
    work.push_back({visit.block, true});
    IRGraph::NodeList children;
    tree.successors(visit.block, children);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      work.push_back({*child, false});
    }
  }
}

void SSA::renameBlock(LObject* block, VersionStacks& stacks, Definitions& definitions,
                      const ControlMap& control) {
  const StatementList& statements = statementsOf(block);
  for (StatementImpl* statement : statements) {
    ExpressionImpl* assignment = assignmentOf(statement);
    if (assignsPhi(assignment)) defineTarget(assignment, stacks, definitions);
  }
  for (StatementImpl* statement : statements) {
    ExpressionImpl* assignment = assignmentOf(statement);
    if (assignsPhi(assignment)) {
      ExpressionImpl* target = assignment->getOperand(0);
      if (target->getKind() == Kind::Subscript) renameUses(target->getOperandSlot(1), stacks);
    } else if (assignment != nullptr) {
      renameUses(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), stacks);
      defineTarget(assignment, stacks, definitions);
    } else if (expressionOf(statement) != nullptr) {
      renameUses(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), stacks);
    }
  }

  IRGraph::NodeList successors;
  graph_->successors(block, successors);
  for (LObject* successor : successors) {
    for (StatementImpl* statement : statementsOf(successor)) {
      ExpressionImpl* assignment = assignmentOf(statement);
      if (!assignsPhi(assignment)) continue;
      const auto defined = definitions.find(assignment);
      ExpressionImpl* variable = defined != definitions.end() ? defined->second.origin : assignment->getOperand(0);
      const auto stack = stacks.find(ssaKey(variable));
      if (stack == stacks.end() || stack->second.empty()) continue;
      makePhiOperand(static_cast<ExprPhiImpl*>(assignment->getOperand(1)), stack->second.back(), control,
                     block);
    }
  }
}

void SSA::popBlock(LObject* block, VersionStacks& stacks, const Definitions& definitions) {
  for (StatementImpl* statement : statementsOf(block)) {
    const auto defined = definitions.find(assignmentOf(statement));
    if (defined == definitions.end()) continue;
    auto& stack = stacks[defined->second.key];
    if (!stack.empty()) stack.pop_back();
  }
}

void SSA::defineTarget(ExpressionImpl* assignment, VersionStacks& stacks, Definitions& definitions) {
  auto defined = definitions.find(assignment);
  if (defined == definitions.end()) {
    defined = definitions.emplace(assignment, Definition{assignment->getOperand(0), nullptr}).first;
  }
  ExpressionImpl* origin = defined->second.origin;
  // A value a call writes through an argument: the written expression gets
  // the new version, inside the argument value.
  ExpressionImpl* source = origin->getKind() == Kind::FuncVar ? origin->getOperand(0) : origin;
  ExpressionImpl* version = source->clone();
  if (source == origin) {
    assignment->setOperand(0, version);
  } else {
    origin->setOperand(0, version);
  }
  copyTagsFromMany(version, getTagHandler(), kStage, source, assignment);
  ExprVarImpl* key = ssaKey(source);
  defined->second.key = key;
  stacks[key].push_back(version);
}

void SSA::renameUses(ExpressionImpl** slot, VersionStacks& stacks) {
  std::vector<ExpressionImpl**> uses;
  collectUseSlots(slot, uses);
  for (ExpressionImpl** use : uses) {
    const auto stack = stacks.find(ssaKey(*use));
    if (stack != stacks.end() && !stack->second.empty()) {
      graph_->recordSlotOrigin(use, *use);
      *use = stack->second.back();
    }
    if ((*use)->getKind() == Kind::Subscript) renameUses((*use)->getOperandSlot(1), stacks);
  }
}

ExpressionImpl** SSA::conditionSlotOf(LObject* controller) const {
  if (headersWithoutCondition_.count(controller) != 0) return nullptr;
  const StatementList& statements = statementsOf(controller);
  if (statements.empty() || expressionOf(statements.back()) == nullptr) return nullptr;
  return static_cast<StatExprImpl*>(statements.back())->getExpressionSlot();
}

void SSA::makePhiOperand(ExprPhiImpl* phi, ExpressionImpl* value, const ControlMap& control,
                         LObject* predecessor) {
  const auto entry = control.find(predecessor);
  ExpressionImpl** condition = nullptr;
  DepType kind = DepType::Jump;
  if (entry != control.end() && entry->second.second != DepType::Jump) {
    kind = entry->second.second;
    condition = conditionSlotOf(entry->second.first);
  }
  ExprCtrlImpl* ctrl = nullptr;
  if (condition == nullptr) {
    // Unconditional, or a branch without a condition (a loop without one):
    // nothing is claimed about a condition that is not there.
    ctrl = makeCtrl(nullptr, static_cast<std::int32_t>(DepType::Jump));
  } else {
    ctrl = makeCtrl(*condition, static_cast<std::int32_t>(kind));
    ExpressionImpl* origin = graph_->slotOrigin(condition);
    copyTagsFromMany(ctrl, getTagHandler(), kStage, origin != nullptr ? origin : *condition);
  }
  phi->appendOperand(makePhiOpnd(value, ctrl));
}

SSA* makeSSA(LObject* root, IRGraph* graph, LoopSet* loops, TagHandler* handler) {
  return Factory::instance()->create<SSA>(root, graph, loops, handler);
}

}  // namespace DVIR
