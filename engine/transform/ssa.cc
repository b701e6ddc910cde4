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
#include "engine/ir/object.h"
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

namespace {

// The targets of every assignment under the block in pre-order, as
// collectNodesIf would offer them, with a stack of the caller's. Tells
// whether a statement of the block assigns a phi. The statements are walked
// last to first, each in pre-order: the renaming that follows walks them
// first to last, and so finds the first ones still in the cache where a
// body outgrows it.
bool collectTargets(LObject* block, std::vector<ExpressionImpl*>& targets, std::vector<ExpressionImpl*>& pending) {
  bool assignsPhis = false;
  const std::size_t blockFirst = targets.size();
  const StatementList& statements = statementsOf(block);
  for (auto at = statements.rbegin(); at != statements.rend(); ++at) {
    StatementImpl* statement = *at;
    // Each statement's targets stand reversed, so that reversing the
    // block's list at the end puts them all in walk order.
    const std::size_t first = targets.size();
    ExpressionImpl* expression = expressionOf(statement);
    if (expression == nullptr) {
      // Not a statement the graph's blocks hold: the general walk.
      std::vector<LObject*> assignments;
      collectNodesIf(statement, assignments,
                     [](const LObject* node) { return node->getKind() == Kind::Assign; });
      for (LObject* assignment : assignments) {
        targets.push_back(static_cast<ExpressionImpl*>(assignment)->getOperand(0));
      }
    } else {
      if (expression->getKind() == Kind::Assign && assignsPhi(expression)) assignsPhis = true;
      visitExprPreOrder(expression, pending, [&targets](ExpressionImpl* node) {
        if (node->getKind() == Kind::Assign) targets.push_back(node->getOperand(0));
      });
    }
    if (targets.size() - first > 1) {
      std::reverse(targets.begin() + static_cast<std::ptrdiff_t>(first), targets.end());
    }
  }
  std::reverse(targets.begin() + static_cast<std::ptrdiff_t>(blockFirst), targets.end());
  return assignsPhis;
}

}  // namespace

void collectDefinedTargets(LObject* block, std::vector<ExpressionImpl*>& targets) {
  std::vector<ExpressionImpl*> pending;
  collectTargets(block, targets, pending);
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
  // The keys serve this run only: their pin on the names goes with it, also
  // when the run raises or runs outside a driver.
  struct KeysOfRun {
    PathKeyTable& keys;
    ~KeysOfRun() { keys.clear(); }
  } keysOfRun{keys_};
  // The blocks of the last run are read no more once the graph is rebuilt.
  releaseBlockStatements(*graph_);
  graph_->clear();
  loops_->clear();
  ControlMap control;
  buildCFG(root_, graph_, &control, *loops_);
  headersWithoutCondition_.clear();
  blocksWithEarlierPhis_.clear();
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
  keys_.clear();
  decltype(knownKeys_)().swap(knownKeys_);
  decltype(knownStarts_)().swap(knownStarts_);
  decltype(blocksWithEarlierPhis_)().swap(blocksWithEarlierPhis_);
  decltype(renamed_)().swap(renamed_);
  decltype(versionPathReads_)().swap(versionPathReads_);
  headersWithoutCondition_.clear();
}

void SSA::releaseListData() {
  if (graph_ == nullptr) return;
  releaseBlockStatements(*graph_);
  if (IRGraph* tree = graph_->getDominatorTree()) tree->clear();
}

ExpressionImpl* SSA::Versions::current(Key key) const {
  if (key >= newest_.size() || newest_[key] == kNoEntry) return nullptr;
  return log_[newest_[key]].version;
}

void SSA::Versions::push(Key key, ExpressionImpl* version) {
  if (key >= newest_.size()) newest_.resize(key + 1, kNoEntry);
  log_.push_back(Entry{version, key, newest_[key]});
  newest_[key] = static_cast<std::uint32_t>(log_.size() - 1);
}

void SSA::Versions::undoTo(std::size_t size) {
  while (log_.size() > size) {
    newest_[log_.back().key] = log_.back().hidden;
    log_.pop_back();
  }
}

void SSA::placePhis(const FrontierMap& frontiers) {
  IRGraph::NodeList blocks;
  graph_->nodes(blocks);
  // Per key met here: the last target defining it (what its phis copy),
  // the last block defining it and whether a block with a frontier does.
  // The blocks defining each key, in graph order without repeats, as
  // (key, block) pairs.
  std::vector<ExpressionImpl*> lastTarget;
  std::vector<LObject*> lastBlock;
  std::vector<bool> definedWhereFrontier;
  std::vector<std::pair<Key, LObject*>> defining;

  std::vector<ExpressionImpl*> targets;
  std::vector<ExpressionImpl*> pending;
  knownKeys_.clear();
  knownStarts_.clear();
  for (LObject* block : blocks) {
    targets.clear();
    if (collectTargets(block, targets, pending)) blocksWithEarlierPhis_.insert(block);
    // Without frontiers no key gets phis: the keys are only made.
    const bool hasFrontier = !frontiers.empty() && frontiers.count(block) != 0;
    if (speedShortcutsOn) knownStarts_.emplace(block, knownKeys_.size());
    for (ExpressionImpl* target : targets) {
      const Key key = keys_.keyOf(target);
      if (speedShortcutsOn) {
        knownKeys_.push_back(KnownKey{target, isVariableOrMemberPath(target) ? key : PathKeyTable::kAbsent});
      }
      if (frontiers.empty()) continue;
      if (key >= lastTarget.size()) {
        lastTarget.resize(keys_.size(), nullptr);
        lastBlock.resize(keys_.size(), nullptr);
        definedWhereFrontier.resize(keys_.size(), false);
      }
      lastTarget[key] = target;
      if (lastBlock[key] != block) {
        lastBlock[key] = block;
        defining.emplace_back(key, block);
      }
      if (hasFrontier) definedWhereFrontier[key] = true;
    }
  }
  // Keys in id order (the order they were made), each with its blocks.
  std::stable_sort(defining.begin(), defining.end(),
                   [](const std::pair<Key, LObject*>& a, const std::pair<Key, LObject*>& b) { return a.first < b.first; });

  for (auto group = defining.begin(); group != defining.end();) {
    const Key key = group->first;
    auto groupEnd = group;
    while (groupEnd != defining.end() && groupEnd->first == key) ++groupEnd;
    if (!definedWhereFrontier[key]) {
      group = groupEnd;
      continue;
    }
    BlockSet definingBlocks;
    for (auto at = group; at != groupEnd; ++at) definingBlocks.insert(at->second);
    group = groupEnd;
    BlockSet work = definingBlocks;
    std::unordered_set<LObject*> withPhi;
    while (!work.empty()) {
      LObject* block = *work.begin();
      work.erase(work.begin());
      const auto frontier = frontiers.find(block);
      if (frontier == frontiers.end()) continue;
      for (LObject* join : frontier->second) {
        if (!withPhi.insert(join).second) continue;
        ExpressionImpl* target = lastTarget[key]->clone();
        static_cast<StatCompImpl*>(join)->prepend(makeStatExpr(makeAssign(target, makePhi())));
        if (definingBlocks.count(join) == 0) work.insert(join);
      }
    }
  }
}

void SSA::renameVariables(const IRGraph& tree, const ControlMap& control) {
  Versions versions;
  PhiOrigins phiOrigins;
  renamed_.clear();
  versionPathReads_.clear();
  renamingStart_ = objectIdCounter;
  // The dominator tree walked depth first without recursion: a block is
  // renamed before its children (ascending tree vertex) and its definitions
  // undone after them.
  struct Visit {
    LObject* block;
    bool childrenDone;
    std::size_t versionsBefore;
  };
  LObject* entry = tree.entryNode();
  if (entry == nullptr) return;
  std::vector<Visit> work{{entry, false, 0}};
  while (!work.empty()) {
    const Visit visit = work.back();
    work.pop_back();
    if (visit.childrenDone) {
      versions.undoTo(visit.versionsBefore);
      continue;
    }
    const std::size_t versionsBefore = versions.size();
    renameBlock(visit.block, versions, phiOrigins, control);
    work.push_back({visit.block, true, versionsBefore});
    IRGraph::NodeList children;
    tree.successors(visit.block, children);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      work.push_back({*child, false, 0});
    }
  }
}

void SSA::phiAssignmentsOf(LObject* block, std::vector<ExpressionImpl*>& assignments) const {
  assignments.clear();
  // This run's phis stand in front of the other statements.
  const bool anywhere = blocksWithEarlierPhis_.count(block) != 0;
  for (StatementImpl* statement : statementsOf(block)) {
    ExpressionImpl* assignment = assignmentOf(statement);
    if (assignsPhi(assignment)) {
      assignments.push_back(assignment);
    } else if (!anywhere) {
      return;
    }
  }
}

void SSA::renameBlock(LObject* block, Versions& versions, PhiOrigins& phiOrigins, const ControlMap& control) {
  const auto start = knownStarts_.find(block);
  nextKnown_ = start != knownStarts_.end() ? start->second : knownKeys_.size();
  std::vector<ExpressionImpl*> phis;
  phiAssignmentsOf(block, phis);
  for (ExpressionImpl* assignment : phis) phiOrigins[assignment] = defineTarget(assignment, versions);
  // The phis join at the block's start together: their paths read the
  // versions there, the block's own phis included.
  for (ExpressionImpl* assignment : phis) notePathReads(assignment, versions);
  for (StatementImpl* statement : statementsOf(block)) {
    ExpressionImpl* assignment = assignmentOf(statement);
    if (assignsPhi(assignment)) {
      ExpressionImpl* target = assignment->getOperand(0);
      if (target->getKind() == Kind::Subscript) renameUses(target->getOperandSlot(1), versions);
    } else if (assignment != nullptr) {
      renameUses(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), versions);
      defineTarget(assignment, versions);
      notePathReads(assignment, versions);
    } else if (expressionOf(statement) != nullptr) {
      renameUses(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), versions);
    }
  }

  IRGraph::NodeList successors;
  graph_->successors(block, successors);
  for (LObject* successor : successors) {
    phiAssignmentsOf(successor, phis);
    for (ExpressionImpl* assignment : phis) {
      const auto renamed = phiOrigins.find(assignment);
      ExpressionImpl* variable = renamed != phiOrigins.end() ? renamed->second : assignment->getOperand(0);
      ExpressionImpl* version = versions.current(keys_.keyOf(variable));
      if (version == nullptr) continue;
      makePhiOperand(static_cast<ExprPhiImpl*>(assignment->getOperand(1)), version, control, block);
    }
  }
}

ExpressionImpl* SSA::defineTarget(ExpressionImpl* assignment, Versions& versions) {
  ExpressionImpl* origin = assignment->getOperand(0);
  if (origin->id() > renamingStart_) {
    // A target made since the renaming began is a version: the assignment
    // was renamed already (it stands twice), and its new version copies
    // the target it had then.
    for (auto earlier = renamed_.rbegin(); earlier != renamed_.rend(); ++earlier) {
      if (earlier->first == assignment) {
        origin = earlier->second;
        break;
      }
    }
  }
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
  versions.push(keyOfDefined(source), version);
  renamed_.emplace_back(assignment, origin);
  return origin;
}

SSA::Key SSA::keyOfDefined(const ExpressionImpl* target) {
  // Definitions nested in a statement's expression and this run's phis are
  // in the list, or not, out of the renaming's order.
  const KnownKey* known =
      findNearAhead(knownKeys_, nextKnown_, [target](const KnownKey& entry) { return entry.target == target; });
  return known != nullptr && known->key != PathKeyTable::kAbsent ? known->key : keys_.keyOf(target);
}

void SSA::renameUses(ExpressionImpl** slot, Versions& versions) {
  std::vector<ExpressionImpl**> uses;
  collectUseSlots(slot, uses);
  for (ExpressionImpl** use : uses) {
    ExpressionImpl* version = versions.current(keys_.keyOf(*use));
    if (version != nullptr && sameReadsAlongPath(*use, version, versions)) {
      // The version's own index was renamed where it was defined, to what
      // this read's would be renamed to here: it is not touched, since
      // every read it stands for shares it.
      graph_->recordSlotOrigin(use, *use);
      *use = version;
    } else if ((*use)->getKind() == Kind::Subscript) {
      renameUses((*use)->getOperandSlot(1), versions);
    }
  }
}

void SSA::notePathReads(const ExpressionImpl* assignment, const Versions& versions) {
  ExpressionImpl* version = assignment->getOperand(0);
  if (version->getKind() == Kind::FuncVar) version = version->getOperand(0);
  if (isVariableOrMemberPath(version)) return;
  std::vector<ExpressionImpl*> reads;
  collectPathReads(version, versions, reads);
  if (!reads.empty()) versionPathReads_[version] = std::move(reads);
}

void SSA::collectPathReads(const ExpressionImpl* lvalue, const Versions& versions,
                           std::vector<ExpressionImpl*>& reads) {
  const ExpressionImpl* step = lvalue;
  while (step != nullptr) {
    switch (step->getKind()) {
      case Kind::Subscript:
        collectReadsUnder(step->getOperand(1), versions, reads);
        step = step->getOperand(0);
        break;
      case Kind::Dot:
      case Kind::Arrow:
        step = step->getOperand(0);
        break;
      case Kind::Deref:
        // A pointer computed from other values, *(p + i), reads them.
        if (step->getOperand(0) != nullptr && !isLValueKind(step->getOperand(0))) {
          collectReadsUnder(step->getOperand(0), versions, reads);
          step = nullptr;
        } else {
          step = step->getOperand(0);
        }
        break;
      default:
        step = nullptr;
        break;
    }
  }
}

void SSA::collectReadsUnder(const ExpressionImpl* expression, const Versions& versions,
                            std::vector<ExpressionImpl*>& reads) {
  if (expression == nullptr) return;
  if (isLValueKind(expression)) {
    // A path without a key has no version.
    reads.push_back(versions.current(keys_.find(expression)));
    if (!isVariableOrMemberPath(expression)) collectPathReads(expression, versions, reads);
    return;
  }
  for (const ExpressionImpl* operand : expression->getOperands()) collectReadsUnder(operand, versions, reads);
}

bool SSA::sameReadsAlongPath(const ExpressionImpl* read, const ExpressionImpl* version, const Versions& versions) {
  if (isVariableOrMemberPath(read)) return true;
  std::vector<ExpressionImpl*> reads;
  collectPathReads(read, versions, reads);
  const auto defined = versionPathReads_.find(version);
  if (defined == versionPathReads_.end()) return reads.empty();
  return reads == defined->second;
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
