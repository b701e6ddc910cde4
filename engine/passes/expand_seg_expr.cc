/*
 * Runs ExpandExpr on the right-hand side of each assignment in the graph's blocks, then on the
 * arguments of the calls below it. All these expansions share one SubtreeContents, so a subtree
 * used in many places need not be examined again, and visited_ keeps a shared call from being
 * expanded twice. Both last until releaseRunData.
 */
#include "engine/passes/expand_seg_expr.h"

#include <ostream>
#include <vector>

#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"
#include "engine/passes/expand_expr.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

ExpandSegExpr::ExpandSegExpr(IRGraph* graph, TagHandler* handler)
    : Transform("ExpandSegExpr", handler), graph_(graph) {}

void ExpandSegExpr::print(std::ostream& out) const { printObject(out, graph_); }

void ExpandSegExpr::run() {
  // A scoped compound that only lists the blocks; they stay in the graph.
  StatCompImpl blocks;
  visitTopological(blocks, *graph_);
  for (StatementImpl* block : blocks.statements()) {
    StatementList* statements = block->getStatements();
    if (statements == nullptr) continue;
    // Expanding writes operand cells only: the block's list stays as it is.
    for (StatementCursor cursor(*statements); !cursor.done();) {
      StatementImpl* statement = *cursor.take();
      if (statement->getKind() != Kind::StatExpr) continue;
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression != nullptr && expression->getKind() == Kind::Assign) expandAssignment(expression);
    }
  }
}

void ExpandSegExpr::releaseRunData() {
  decltype(visited_)().swap(visited_);
  contents_ = SubtreeContents();
}

void ExpandSegExpr::expandAssignment(ExpressionImpl* assignment) {
  ExpandExpr expansion(assignment->getOperand(1), getTagHandler(), &contents_);
  expansion.run();
  ExprSegImpl* result = expansion.getResult();
  if (result == nullptr) {
    // The assignment is passed rather than its right-hand side because only calls strictly below
    // the node are expanded, and the right-hand side may itself be a call.
    expandCallArguments(assignment);
    return;
  }
  // Calls are looked for below the new pieces, since these replace the old right-hand side. A
  // piece whose source is a call is covered, as the call lies below the piece.
  for (ExpressionImpl* piece : result->getOperands()) expandCallArguments(piece);
  assignment->setOperand(1, result);
}

void ExpandSegExpr::expandCallArguments(ExpressionImpl* node) {
  // The slots of the calls below node, inner calls first, once per path as
  // a full walk lists them; subexpressions that hold no call are skipped.
  std::vector<ExpressionImpl**> calls;
  struct Frame {
    ExpressionImpl* node;
    ExpressionImpl** heldIn;  // null for node itself
    std::size_t next;
  };
  std::vector<Frame> open{{node, nullptr, 0}};
  while (!open.empty()) {
    Frame& frame = open.back();
    if (frame.next < frame.node->getOperandCount()) {
      ExpressionImpl** slot = frame.node->getOperandSlot(frame.next++);
      if (*slot != nullptr && contents_.mayHoldCall(*slot)) open.push_back({*slot, slot, 0});
      continue;
    }
    // A call is listed when its frame is finished, after everything below it: f(g(x)) lists g,
    // then f.
    if (frame.heldIn != nullptr && frame.node->getKind() == Kind::Func) calls.push_back(frame.heldIn);
    open.pop_back();
  }
  // Arguments are replaced only after the walk has ended, so it never steps through operands that
  // are changing. With inner calls first, an outer argument is expanded with its inner calls
  // already done.
  for (ExpressionImpl** slot : calls) {
    ExpressionImpl* call = *slot;
    if (visited_.count(call) != 0) continue;
    for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
      if (call->getOperand(i) == nullptr) continue;
      ExpandExpr expansion(call->getOperand(i), getTagHandler(), &contents_);
      expansion.run();
      if (expansion.getResult() != nullptr) call->setOperand(i, expansion.getResult());
    }
    visited_.insert(call);
  }
}

ExpandSegExpr* makeExpandSegExpr(IRGraph* graph, TagHandler* handler) {
  return Factory::instance()->create<ExpandSegExpr>(graph, handler);
}

}  // namespace DVIR
