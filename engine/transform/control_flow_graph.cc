/*
 * Walks a statement tree recursively and cuts it into basic blocks, filling the graph, the control
 * map and the loop set on the way. Statements go to the block on top of the block stack. An if or
 * a loop pops the block it ends and leaves a new one, its join or exit, on top, so that the
 * statements after it land there. The context and loop stacks tell new blocks which branch and
 * loop they lie in.
 */
#include "engine/transform/control_flow_graph.h"

#include <cstddef>

#include "engine/ir/block_stack.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"
#include "engine/transform/loop_exit.h"

namespace DVIR {

namespace {

// Pops the block stack back to the depth it had at construction, so that a
// walk that stops early leaves no block of its own behind.
class BlockStackDepthGuard {
 public:
  BlockStackDepthGuard() : depth_(blockStackDepth()) {}
  ~BlockStackDepthGuard() {
    while (blockStackDepth() > depth_) blockStackPop();
  }
  BlockStackDepthGuard(const BlockStackDepthGuard&) = delete;
  BlockStackDepthGuard& operator=(const BlockStackDepthGuard&) = delete;

 private:
  std::size_t depth_;
};

}  // namespace

void buildCFG(LObject* tree, IRGraph* graph, ControlMap* controlMap, LoopSet& loops) {
  // Must come before the entry block is pushed, so that the recorded depth leaves that block out.
  BlockStackDepthGuard guard;
  StatCompImpl* entry = makeStatComp();
  // A body without ifs or loops adds no edge, so the entry has to be put into the graph by itself.
  graph->addNode(entry);
  (*controlMap)[entry] = {entry, DepType::Jump};
  blockStackPush(entry);
  GenCFG walker(graph, controlMap, loops);
  walker.visit(tree);
  // One pop is enough, since a visited if or loop replaces the top block by exactly one other.
  blockStackPop();
}

void releaseBlockStatements(const IRGraph& graph) {
  for (IRGraph::Vertex vertex = 0; vertex < graph.vertexCount(); ++vertex) {
    LObject* node = graph.nodeAt(vertex);
    if (node != nullptr && node->getKind() == Kind::StatComp) {
      // The swap hands the old list to a temporary, which dies at the end of the statement.
      StatementList().swap(*static_cast<StatCompImpl*>(node)->getStatements());
    }
  }
}

GenCFG::GenCFG(IRGraph* graph, ControlMap* controlMap, LoopSet& loops)
    : graph_(graph), controlMap_(controlMap), loops_(loops) {}

GenCFG::~GenCFG() = default;

void GenCFG::visit(LObject* node) {
  if (node == nullptr) return;
  switch (node->getKind()) {
    case Kind::StatExpr:
      blockStackTop()->append(static_cast<StatementImpl*>(node));
      break;
    case Kind::StatComp:
      // The walk appends to new blocks only: the compound's list stays as it is.
      for (StatementCursor statements(*static_cast<StatCompImpl*>(node)->getStatements()); !statements.done();) {
        visit(*statements.take());
      }
      break;
    case Kind::StatIf:
      visitIf(static_cast<StatIfImpl*>(node));
      break;
    case Kind::StatFor:
      visitLoop(static_cast<StatForImpl*>(node));
      break;
    default:
      if (node->isExpression()) {
        // Block lists hold statements, so a bare expression gets a statement around it.
        blockStackTop()->append(makeStatExpr(static_cast<ExpressionImpl*>(node)));
      }
      break;
  }
}

void GenCFG::visitIf(StatIfImpl* statement) {
  // The condition joins the block that the preceding statements ended in; no new block is started
  // for it.
  LObject* condition = blockStackTop();
  visit(statement->getCondition());
  blockStackPop();
  (*controlMap_)[condition] = contextOr(condition);

  // visitBranch makes a block even for a missing branch. An if without else therefore still gives
  // condition, two branch blocks and join, and the join has two incoming edges.
  LObject* thenEnd =
      visitBranch(condition, statement->getThen(), statement->hasThen(), DepType::CtrlTrue);
  LObject* elseEnd =
      visitBranch(condition, statement->getElse(), statement->hasElse(), DepType::CtrlFalse);

  StatCompImpl* join = makeStatComp();
  graph_->addEdge(thenEnd, join, DepType::Jump);
  graph_->addEdge(elseEnd, join, DepType::Jump);
  (*controlMap_)[join] = contextOr(join);
  addToInnermostLoop(join);
  blockStackPush(join);
}

LObject* GenCFG::visitBranch(LObject* condition, StatementImpl* branch, bool holdsStatements,
                             DepType kind) {
  StatCompImpl* start = makeStatComp();
  graph_->addEdge(condition, start, kind);
  // Pushed before the branch is walked, so that contextOr gives this branch to the joins and exits
  // made inside it. It is popped after the end block's map entry has been read from it.
  contextStack_.push_back({condition, kind});
  addToInnermostLoop(start);
  (*controlMap_)[start] = {condition, kind};

  LObject* end = start;
  if (holdsStatements) {
    blockStackPush(start);
    visit(branch);
    // Differs from start when the branch held an if or a loop, whose join or exit is then on top.
    end = blockStackTop();
    blockStackPop();
    (*controlMap_)[end] = contextStack_.back();
  }
  contextStack_.pop_back();
  return end;
}

// For i = 0; i < 10; i = i + 1, the current block takes i = 0, the header i < 10, the body its
// statements and then i = i + 1, and the exit i = 10. The edges are Jump into the header, CtrlTrue
// to the body, Back from the latch and CtrlFalse to the exit.
void GenCFG::visitLoop(StatForImpl* statement) {
  visit(statement->getInit());
  LObject* preHeader = blockStackTop();
  blockStackPop();

  StatCompImpl* header = makeStatComp();
  Loop* loop = makeLoop(header, statement);
  loops_.insert(loop);
  loopStack_.push_back(loop);

  graph_->addEdge(preHeader, header, DepType::Jump);
  blockStackPush(header);
  visit(statement->getCondition());
  blockStackPop();
  (*controlMap_)[header] = contextOr(header);

  StatCompImpl* body = makeStatComp();
  loop->addBlock(body);
  graph_->addEdge(header, body, DepType::CtrlTrue);
  (*controlMap_)[body] = {header, DepType::CtrlTrue};
  blockStackPush(body);
  visit(statement->getBody());
  visit(statement->getStep());

  // The block that took the step: the body block itself when the body is straight-line, or the
  // join when the body ends in an if.
  LObject* latch = blockStackTop();
  loop->addBlock(latch);
  blockStackPop();
  graph_->addEdge(latch, header, DepType::Back);
  loop->addLatch(latch);
  (*controlMap_)[latch] = {header, DepType::CtrlTrue};
  // The loop has to be off the stack before the merge below, so that the back of the stack is the
  // enclosing loop.
  loopStack_.pop_back();

  StatCompImpl* exit = makeStatComp();
  graph_->addEdge(header, exit, DepType::CtrlFalse);
  (*controlMap_)[exit] = contextOr(exit);
  blockStackPush(exit);
  if (!loopStack_.empty()) loopStack_.back()->merge(*loop);

  visitExitAssignments(statement);
}

void GenCFG::visitExitAssignments(StatForImpl* statement) {
  const LoopExit exit = certainLoopExit(statement);
  // Goes through visit, so the exit block must already be on top of the block stack.
  if (exit.variable != nullptr) visit(makeAssign(exit.variable, exit.value));
}

ControlEntry GenCFG::contextOr(LObject* block) const {
  return contextStack_.empty() ? ControlEntry{block, DepType::Jump} : contextStack_.back();
}

void GenCFG::addToInnermostLoop(LObject* block) {
  if (!loopStack_.empty()) loopStack_.back()->addBlock(block);
}

}  // namespace DVIR
