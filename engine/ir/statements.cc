#include "engine/ir/statements.h"

#include <ostream>
#include <stdexcept>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

bool holdsStatements(StatementImpl* branch) {
  return branch != nullptr && branch->getStatements() != nullptr &&
         !branch->getStatements()->empty();
}

bool isExpressionStatement(const LObject* node) { return node->getKind() == Kind::StatExpr; }

// The expressions of every expression statement under the part, each
// followed by one blank.
void printExpressionsOf(std::ostream& out, StatementImpl* part) {
  std::vector<LObject*> found;
  collectNodesIf(part, found, isExpressionStatement);
  for (LObject* statement : found) {
    printObject(out, static_cast<StatExprImpl*>(statement)->getExpression());
    out << " ";
  }
}

// Prints the branch with its entry on the block stack, so that its lines
// are indented one level deeper; the stack is left as it was.
void printNested(std::ostream& out, StatementImpl* branch) {
  blockStackPush(branch);
  printObject(out, branch);
  out << std::endl;
  blockStackPop();
}

StatExprImpl* wrapped(ExpressionImpl* expression) {
  return expression == nullptr ? nullptr : makeStatExpr(expression);
}

}  // namespace

StatementImpl::StatementImpl(NodeKind kind) : LObject(kind) {}

SymbolTable& StatementImpl::getScope() {
  if (scope_ == nullptr) scope_ = std::make_unique<SymbolTable>();
  return *scope_;
}

const std::vector<SymbolTable::Declaration>& StatementImpl::ownDeclarations() const {
  static const std::vector<SymbolTable::Declaration> none;
  return scope_ == nullptr ? none : scope_->getDeclarations();
}

// -- StatExprImpl

StatExprImpl::StatExprImpl(ExpressionImpl* expression)
    : StatementImpl(Kind::StatExpr), expression_(expression) {}

void StatExprImpl::print(std::ostream& out) const { printObject(out, expression_); }

// -- StatCompImpl

StatCompImpl::StatCompImpl() : StatementImpl(Kind::StatComp) {}

void StatCompImpl::print(std::ostream& out) const {
  for (const StatementImpl* statement : statements_) printObject(out, statement);
}

// -- StatIfImpl

StatIfImpl::StatIfImpl(ExpressionImpl* condition)
    : StatementImpl(Kind::StatIf), condition_(makeStatExpr(condition)) {}

bool StatIfImpl::hasThen() const { return holdsStatements(then_); }

bool StatIfImpl::hasElse() const { return holdsStatements(else_); }

void StatIfImpl::append(StatementImpl* statement) { branchStackTop()->append(statement); }

void StatIfImpl::prepend(StatementImpl* statement) { branchStackTop()->prepend(statement); }

SymbolTable* StatIfImpl::getSymbolTable() { return branchStackTop()->getSymbolTable(); }

void StatIfImpl::print(std::ostream& out) const {
  out << std::endl;
  printIndent(out, "IF(");
  printExpressionsOf(out, condition_);
  out << ")" << std::endl;
  printNested(out, then_);
  if (hasElse()) {
    printIndent(out, "ELSE");
    out << std::endl;
    blockStackPush(else_);
    printObject(out, else_);
    blockStackPop();
  }
  out << std::endl;
  printIndent(out, "END");
  out << std::endl;
}

// -- StatForImpl

StatForImpl::StatForImpl() : StatementImpl(Kind::StatFor) {}

void StatForImpl::setInit(ExpressionImpl* init) { init_ = wrapped(init); }

void StatForImpl::setCondition(ExpressionImpl* condition) { condition_ = wrapped(condition); }

void StatForImpl::setStep(ExpressionImpl* step) { step_ = wrapped(step); }

void StatForImpl::setInitCompound(StatementImpl* init) {
  init_ = holdsStatements(init) ? init : nullptr;
}

StatExprImpl* StatIfImpl::getConditionStatement() const {
  std::vector<LObject*> found;
  collectNodesIf(condition_, found, isExpressionStatement);
  return found.empty() ? nullptr : static_cast<StatExprImpl*>(found.back());
}

ExpressionImpl* StatForImpl::getConditionExpression() const {
  std::vector<LObject*> found;
  collectNodesIf(condition_, found, isExpressionStatement);
  return found.empty() ? nullptr : static_cast<StatExprImpl*>(found.front())->getExpression();
}

StatementImpl* StatForImpl::requireBody() const {
  if (body_ == nullptr) throw std::logic_error("loop statement without a body");
  return body_;
}

void StatForImpl::append(StatementImpl* statement) { requireBody()->append(statement); }

void StatForImpl::prepend(StatementImpl* statement) { requireBody()->prepend(statement); }

void StatForImpl::print(std::ostream& out) const {
  out << std::endl;
  printIndent(out, "FOR(");
  if (init_ != nullptr) {
    printExpressionsOf(out, init_);
    out << ";";
  }
  if (condition_ != nullptr) {
    printExpressionsOf(out, condition_);
    out << ";";
  }
  if (step_ != nullptr) printExpressionsOf(out, step_);
  printIndent(out, ")");
  out << std::endl;
  printNested(out, body_);
  out << std::endl;
  printIndent(out, "END");
  out << std::endl;
}

// -- Creation

StatCompImpl* Factory::createStatCompImpl() { return create<StatCompImpl>(); }
StatExprImpl* Factory::createStatExprImpl(ExpressionImpl* expression) {
  return create<StatExprImpl>(expression);
}
StatIfImpl* Factory::createStatIfImpl(ExpressionImpl* condition) {
  return create<StatIfImpl>(condition);
}
StatForImpl* Factory::createStatForImpl() { return create<StatForImpl>(); }

StatCompImpl* makeStatComp() { return Factory::instance()->createStatCompImpl(); }

StatExprImpl* makeStatExpr(ExpressionImpl* expression) {
  return Factory::instance()->createStatExprImpl(expression);
}

}  // namespace DVIR
