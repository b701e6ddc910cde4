/*
 * Decides whether a counted loop can be replaced by one run of its body, or dropped when it never
 * runs. Both answers start from checks on the statement tree and end in a search for readers: a
 * set of seed values, those that would be wrong or gone without the loop, is widened through the
 * graph's phis, and a tree statement that still mentions one of them refuses the change. Doubtful
 * cases, such as a name not declared at the root, are refused too.
 */
#include "engine/passes/loop_replacement.h"

#include <map>
#include <utility>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/copy_chains.h"
#include "engine/passes/norm_loop_index.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/loop.h"

namespace DVIR {

namespace {

std::vector<LObject*> nodesUnder(LObject* root, const NodePredicate& accept) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, accept);
  return nodes;
}

std::vector<LObject*> nodesOfKind(LObject* root, NodeKind kind) {
  return nodesUnder(root, [kind](const LObject* node) { return node->getKind() == kind; });
}

// The expression statements of a block (graph blocks hold nothing else).
std::vector<StatExprImpl*> statementsOf(LObject* block) {
  std::vector<StatExprImpl*> statements;
  for (StatementImpl* statement : static_cast<StatCompImpl*>(block)->statements()) {
    if (statement->getKind() == Kind::StatExpr) statements.push_back(static_cast<StatExprImpl*>(statement));
  }
  return statements;
}

// The statement's phi assignment; null when it holds none.
ExpressionImpl* phiAssignmentOf(const StatExprImpl* statement) {
  ExpressionImpl* expression = statement->getExpression();
  if (expression == nullptr || expression->getKind() != Kind::Assign) return nullptr;
  ExpressionImpl* value = expression->getOperand(1);
  return value != nullptr && value->getKind() == Kind::Phi ? expression : nullptr;
}

// The subscripts along an access, outermost first: the chain of first
// operands through subscripts, members, dereferences and casts.
std::vector<ExpressionImpl*> subscriptsAlong(ExpressionImpl* access) {
  // Only operand 0 is followed, so subscripts inside an index are not collected: m[k[i]].f[j]
  // gives the subscript by j, then the one by k[i], but not k[i] itself.
  std::vector<ExpressionImpl*> subscripts;
  while (access != nullptr) {
    switch (access->getKind()) {
      case Kind::Subscript:
        subscripts.push_back(access);
        [[fallthrough]];
      case Kind::Dot:
      case Kind::Arrow:
      case Kind::Deref:
      case Kind::Cast:
        access = access->getOperand(0);
        break;
      default:
        return subscripts;
    }
  }
  return subscripts;
}

}  // namespace

LoopReplacement::LoopReplacement(LObject* root, const IRGraph& graph, StatForImpl* loop, const Loop& record,
                                 const CountedLoop& counted)
    : root_(root),
      graph_(graph),
      loop_(loop),
      record_(record),
      counted_(counted),
      inductionPath_(identifierPathOf(counted.variable)) {}

// The rewrites must already be in the tree, because the checks look for leftover mentions of the
// induction variable and compare the ranges the subscripts now select. Called before that, a body
// using the variable as an index is refused.
bool LoopReplacement::bodyMayReplace(const std::vector<IndexRewrite>& rewrites) const {
  NodeSet rewritten;
  for (const IndexRewrite& rewrite : rewrites) rewritten.insert(rewrite.subscript);
  if (!writesOnlyLocalInduction() || bodyMentionsInduction() || bodyWritesFixedPlaces(rewritten) ||
      bodyMixesRanges(rewritten)) {
    return false;
  }
  NodeSet seeds{counted_.variable};
  addExitValues(seeds);
  addCarriedScalars(seeds);
  // The condition and the step read the induction variable and go with the
  // loop; every other statement, the body's included, must not. Either part
  // may hold its statement in a compound, as scalarising leaves it.
  NodeSet loopControl;
  for (StatementImpl* part : {loop_->getCondition(), loop_->getStep()}) {
    for (LObject* statement : nodesOfKind(part, Kind::StatExpr)) loopControl.insert(statement);
  }
  return !readsAny(std::move(seeds), loopControl);
}

// The loop's own statements are skipped because they go away with it. The header's scalar phis are
// not seeded, unlike in bodyMayReplace: with no iteration they only pass on the value from before
// the loop, which stays correct.
bool LoopReplacement::mayVanish() const {
  if (!writesOnlyLocalInduction()) return false;
  NodeSet seeds{counted_.variable};
  addExitValues(seeds);
  const std::vector<LObject*> inLoop = nodesOfKind(loop_, Kind::StatExpr);
  return !readsAny(std::move(seeds), NodeSet(inLoop.begin(), inLoop.end()));
}

// An init or step that also assigns something else, as in i = 0, n = 5, is refused: dropping the
// loop would lose the write to n.
bool LoopReplacement::writesOnlyLocalInduction() const {
  if (!isLocal(rootVariableName(counted_.variable))) return false;
  for (StatementImpl* part : {loop_->getInit(), loop_->getStep()}) {
    for (LObject* assignment : nodesOfKind(part, Kind::Assign)) {
      if (identifierPathOf(definedNode(static_cast<ExpressionImpl*>(assignment))) != inductionPath_) return false;
    }
  }
  return true;
}

// Compares paths, not nodes, so another node naming the same variable counts as well. An index
// such as i + 1 that no rewrite replaced is found here.
bool LoopReplacement::bodyMentionsInduction() const {
  for (LObject* node : nodesUnder(loop_->getBody(), [](const LObject* node) {
         return node->isExpression() && isLValueKind(static_cast<const ExpressionImpl*>(node));
       })) {
    if (identifierPathOf(static_cast<ExpressionImpl*>(node)) == inductionPath_) return true;
  }
  return false;
}

// One rewritten subscript along the access is enough, so a write to m[2][i] passes once the
// subscript by i is rewritten, while a[0] = b[i] is refused. A local scalar passes here; whether
// its value crosses iterations is left to readsAny.
bool LoopReplacement::bodyWritesFixedPlaces(const NodeSet& rewritten) const {
  for (LObject* assignment : nodesOfKind(loop_->getBody(), Kind::Assign)) {
    ExpressionImpl* written = definedNode(static_cast<ExpressionImpl*>(assignment));
    const std::vector<ExpressionImpl*> subscripts = subscriptsAlong(written);
    if (subscripts.empty()) {
      if (!isLocal(rootVariableName(written))) return true;
      continue;
    }
    bool chosen = false;
    for (ExpressionImpl* subscript : subscripts) chosen = chosen || rewritten.count(subscript) != 0;
    if (!chosen) return true;
  }
  return false;
}

// Refuses a body where elements written by one iteration might be read by another. With a written
// from start 0, count 8, a read of a from start 1, count 8 differs and is refused: run at once, it
// would not see the values in iteration order. A rewritten subscript is taken to hold a triple as
// its index.
bool LoopReplacement::bodyMixesRanges(const NodeSet& rewritten) const {
  // Array text -> the range its rewritten written subscripts select.
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> written;
  for (LObject* assignment : nodesOfKind(loop_->getBody(), Kind::Assign)) {
    for (ExpressionImpl* subscript : subscriptsAlong(definedNode(static_cast<ExpressionImpl*>(assignment)))) {
      if (rewritten.count(subscript) == 0) continue;
      const auto* triple = static_cast<const ExprIndexImpl*>(subscript->getOperand(1));
      const auto range = std::make_pair(triple->getStart(), triple->getCount());
      const auto entry = written.emplace(identifierPathOf(subscript->getOperand(0)), range).first;
      if (entry->second != range) return true;
    }
  }
  // A second walk is needed because a read may stand before the write that enters its array in the
  // map. A plain a[3] on a written array is refused even when 3 lies within the range.
  for (LObject* node : nodesOfKind(loop_->getBody(), Kind::Subscript)) {
    auto* subscript = static_cast<ExpressionImpl*>(node);
    const auto entry = written.find(identifierPathOf(subscript->getOperand(0)));
    if (entry == written.end()) continue;
    const ExpressionImpl* index = subscript->getOperand(1);
    if (rewritten.count(subscript) == 0 || index == nullptr || index->getKind() != Kind::Index) return true;
    const auto* triple = static_cast<const ExprIndexImpl*>(index);
    if (std::make_pair(triple->getStart(), triple->getCount()) != entry->second) return true;
  }
  return false;
}

// Seeds are matched by node, not by name, so a different node for the same variable is no hit. The
// set is a copy, and widening it leaves the caller's set alone.
bool LoopReplacement::readsAny(NodeSet seeds, const NodeSet& skipped) const {
  // Every phi of the graph that joins a value of the set adds its target.
  std::vector<ExpressionImpl*> phis;
  IRGraph::NodeList blocks;
  graph_.nodes(blocks);
  for (LObject* block : blocks) {
    for (StatExprImpl* statement : statementsOf(block)) {
      if (ExpressionImpl* assignment = phiAssignmentOf(statement)) phis.push_back(assignment);
    }
  }
  // Repeats until a pass adds nothing, since a phi may be listed before the one that feeds it. If
  // x2 is a seed and x4 = phi(x2, x3), x4 joins the set, and a later phi over x4 follows. Each
  // further pass needs a new target, so the loop ends.
  for (bool grown = true; grown;) {
    grown = false;
    for (ExpressionImpl* assignment : phis) {
      if (seeds.count(assignment->getOperand(0)) != 0) continue;
      for (ExpressionImpl* operand : assignment->getOperand(1)->getOperands()) {
        if (operand == nullptr || operand->getKind() != Kind::PhiOpnd) continue;
        if (seeds.count(static_cast<ExprPhiOpndImpl*>(operand)->getValue()) == 0) continue;
        seeds.insert(assignment->getOperand(0));
        grown = true;
        break;
      }
    }
  }
  const NodePredicate isSeed = [&seeds](const LObject* node) { return seeds.count(node) != 0; };
  for (LObject* statement : nodesOfKind(root_, Kind::StatExpr)) {
    if (skipped.count(statement) == 0 && !nodesUnder(statement, isSeed).empty()) return true;
  }
  return false;
}

void LoopReplacement::addExitValues(NodeSet& seeds) const {
  const std::vector<LObject*> tree = nodesOfKind(root_, Kind::StatExpr);
  const NodeSet inTree(tree.begin(), tree.end());
  IRGraph::NodeList successors;
  graph_.successors(record_.getHeader(), successors);
  for (LObject* exit : successors) {
    if (graph_.edgeKind(record_.getHeader(), exit) != DepType::CtrlFalse) continue;
    for (StatExprImpl* statement : statementsOf(exit)) {
      ExpressionImpl* expression = statement->getExpression();
      // An assignment that stands in the tree is an ordinary statement with a value of its own.
      // Seeding its target would make readsAny find that very statement and refuse without cause.
      if (inTree.count(statement) != 0 || expression == nullptr || expression->getKind() != Kind::Assign) continue;
      ExpressionImpl* target = definedNode(expression);
      if (identifierPathOf(target) == inductionPath_) seeds.insert(target);
    }
  }
}

// Catches values handed from one iteration to the next. For s = s + a[i] the header joins the old
// and new s, the body reads that phi's target, and the loop has to stay. The induction's phi is
// passed over because bodyMayReplace seeds counted_.variable itself.
void LoopReplacement::addCarriedScalars(NodeSet& seeds) const {
  for (StatExprImpl* statement : statementsOf(record_.getHeader())) {
    ExpressionImpl* assignment = phiAssignmentOf(statement);
    if (assignment == nullptr || statement == counted_.phiStatement) continue;
    // A phi of array elements joins what the rewritten writes select; the
    // range checks above cover those.
    if (subscriptsAlong(definedNode(assignment)).empty()) seeds.insert(assignment->getOperand(0));
  }
}

// Looks only at the root's own declarations. A variable declared in a nested block therefore
// counts as not local, which can only make the answers more cautious.
bool LoopReplacement::isLocal(const std::string& name) const {
  if (name.empty() || root_ == nullptr || !root_->isStatement()) return false;
  for (const SymbolTable::Declaration& declaration : static_cast<StatementImpl*>(root_)->ownDeclarations()) {
    if (declaration.first.text() == name) return true;
  }
  return false;
}

}  // namespace DVIR
