#include "engine/ir/tree_walks.h"

#include <sstream>

#include "engine/ir/expression_impl.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/statements.h"

namespace DVIR {

namespace {

// The parts of an if statement that the walks enter, in walk order.
void ifParts(StatIfImpl* statement, std::vector<StatementImpl**>& parts) {
  parts.push_back(statement->getConditionSlot());
  if (statement->hasThen()) parts.push_back(statement->getThenSlot());
  if (statement->hasElse()) parts.push_back(statement->getElseSlot());
}

// The set parts of a loop, in walk order.
void loopParts(StatForImpl* loop, std::vector<StatementImpl**>& parts) {
  for (StatementImpl** part :
       {loop->getInitSlot(), loop->getConditionSlot(), loop->getBodySlot(), loop->getStepSlot()}) {
    if (*part != nullptr) parts.push_back(part);
  }
}

// The statement fields and cells directly below a statement; false for a
// node that is not an if, loop or compound statement.
bool statementParts(LObject* node, std::vector<StatementImpl**>& parts) {
  switch (node->getKind()) {
    case Kind::StatIf:
      ifParts(static_cast<StatIfImpl*>(node), parts);
      return true;
    case Kind::StatFor:
      loopParts(static_cast<StatForImpl*>(node), parts);
      return true;
    case Kind::StatComp:
      for (StatementImpl*& cell : *static_cast<StatCompImpl*>(node)->getStatements()) {
        parts.push_back(&cell);
      }
      return true;
    default:
      return false;
  }
}

[[noreturn]] void unsupportedNode(const LObject* node) {
  std::ostringstream text;
  printObject(text, node);
  raiseIrMessage(IrMessage::UnsupportedStatExpr, text.str());
}

}  // namespace

void collectNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept) {
  if (root == nullptr) return;
  if (accept(root)) nodes.push_back(root);
  std::vector<StatementImpl**> parts;
  if (statementParts(root, parts)) {
    for (StatementImpl** part : parts) collectNodesIf(*part, nodes, accept);
  } else if (root->getKind() == Kind::StatExpr) {
    collectNodesIf(static_cast<StatExprImpl*>(root)->getExpression(), nodes, accept);
  } else if (root->isExpression()) {
    for (ExpressionImpl* operand : static_cast<ExpressionImpl*>(root)->getOperands()) {
      collectNodesIf(operand, nodes, accept);
    }
  } else {
    unsupportedNode(root);
  }
}

void collectExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                        const NodePredicate& accept) {
  if (root == nullptr) return;
  std::vector<StatementImpl**> parts;
  if (statementParts(root, parts)) {
    for (StatementImpl** part : parts) collectExprSlotsIf(*part, slots, accept);
  } else if (root->getKind() == Kind::StatExpr) {
    auto* statement = static_cast<StatExprImpl*>(root);
    collectExprSlotsIf(statement->getExpression(), slots, accept);
    if (statement->getExpression() != nullptr && accept(statement->getExpression())) {
      slots.push_back(statement->getExpressionSlot());
    }
  } else if (root->isExpression()) {
    auto* expression = static_cast<ExpressionImpl*>(root);
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
      ExpressionImpl* operand = expression->getOperand(i);
      collectExprSlotsIf(operand, slots, accept);
      if (operand != nullptr && accept(operand)) slots.push_back(expression->getOperandSlot(i));
    }
  } else {
    unsupportedNode(root);
  }
}

void collectStatSlotsIf(LObject* root, std::vector<StatementImpl**>& slots,
                        const NodePredicate& accept) {
  if (root == nullptr) return;
  std::vector<StatementImpl**> parts;
  if (!statementParts(root, parts)) return;
  for (StatementImpl** part : parts) {
    if (*part == nullptr) continue;
    if (accept(*part)) slots.push_back(part);
    collectStatSlotsIf(*part, slots, accept);
  }
}

void collectExprSlotsIfForward(LObject* const* holder, std::vector<ExpressionImpl**>& slots,
                               const NodePredicate& accept) {
  if (holder != nullptr) collectExprSlotsIf(*holder, slots, accept);
}

}  // namespace DVIR
