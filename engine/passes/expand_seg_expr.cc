#include "engine/passes/expand_seg_expr.h"

#include <ostream>
#include <vector>

#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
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
    for (StatementImpl* statement : *statements) {
      if (statement->getKind() != Kind::StatExpr) continue;
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression != nullptr && expression->getKind() == Kind::Assign) expandAssignment(expression);
    }
  }
}

void ExpandSegExpr::expandAssignment(ExpressionImpl* assignment) {
  ExpandExpr expansion(assignment->getOperand(1), getTagHandler());
  expansion.run();
  ExprSegImpl* result = expansion.getResult();
  if (result == nullptr) {
    expandCallArguments(assignment);
    return;
  }
  for (ExpressionImpl* piece : result->getOperands()) expandCallArguments(piece);
  assignment->setOperand(1, result);
}

void ExpandSegExpr::expandCallArguments(ExpressionImpl* node) {
  std::vector<ExpressionImpl**> calls;
  collectExprSlotsIf(node, calls, [](const LObject* candidate) { return candidate->getKind() == Kind::Func; });
  for (ExpressionImpl** slot : calls) {
    ExpressionImpl* call = *slot;
    if (visited_.count(call) != 0) continue;
    for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
      if (call->getOperand(i) == nullptr) continue;
      ExpandExpr expansion(call->getOperand(i), getTagHandler());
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
