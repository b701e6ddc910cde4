// Statements: each may have its own scope (a symbol table made on the first
// request; most statements never declare anything). Expression
// statements wrap one expression; compound statements hold a list; if
// statements a condition and two branches; loops (for and while) an init,
// condition, step and body. Builders append through the block stack
// (block_stack.h). Lists and fields hold plain pointers to factory-owned
// statements and own nothing.
#ifndef DORVA_ENGINE_IR_STATEMENTS_H
#define DORVA_ENGINE_IR_STATEMENTS_H

#include <list>
#include <memory>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

class ExpressionImpl;
class StatementImpl;

// A list: cells keep their addresses while others are added or removed, so
// statement slots handed out by the tree walks stay valid.
using StatementList = std::list<StatementImpl*>;

class StatementImpl : public LObject {
 public:
  explicit StatementImpl(NodeKind kind);
  StatementImpl(const StatementImpl&) = delete;
  StatementImpl& operator=(const StatementImpl&) = delete;

  bool isStatement() const override { return true; }

  // The list of a compound statement; null for the others.
  virtual StatementList* getStatements() { return nullptr; }
  virtual void append(StatementImpl* statement) = 0;
  virtual void prepend(StatementImpl* statement) = 0;
  // The scope that declarations made inside the statement go to.
  virtual SymbolTable* getSymbolTable() { return &getScope(); }
  // The statement's own scope, made (empty, without parent) on the first
  // request and owned by the statement.
  SymbolTable& getScope();
  // The own scope when one was made, else null: for walkers that only read
  // declarations, so that they make no scope.
  const SymbolTable* findScope() const { return scope_.get(); }
  // The own scope's declarations; empty when it has none or no scope.
  const std::vector<SymbolTable::Declaration>& ownDeclarations() const;

 private:
  std::unique_ptr<SymbolTable> scope_;
};

// One expression (null prints "unknown obj"); append and prepend do nothing.
class StatExprImpl : public StatementImpl {
 public:
  explicit StatExprImpl(ExpressionImpl* expression);

  ExpressionImpl* getExpression() const { return expression_; }
  void setExpression(ExpressionImpl* expression) { expression_ = expression; }
  // The field holding the expression; a pass may write through it.
  ExpressionImpl** getExpressionSlot() { return &expression_; }

  void append(StatementImpl*) override {}
  void prepend(StatementImpl*) override {}
  void print(std::ostream& out) const override;

 private:
  ExpressionImpl* expression_;
};

class StatCompImpl : public StatementImpl {
 public:
  StatCompImpl();

  StatementList* getStatements() override { return &statements_; }
  const StatementList& statements() const { return statements_; }
  void append(StatementImpl* statement) override { statements_.push_back(statement); }
  void prepend(StatementImpl* statement) override { statements_.push_front(statement); }
  // Each statement in order, nothing between.
  void print(std::ostream& out) const override;

 private:
  StatementList statements_;
};

// An if statement. Its condition is an expression statement made at
// construction; both branches start null and are set by the builders. While
// the statement is open, append, prepend and getSymbolTable act on the
// branch on top of the branch stack (a clear error when it is empty).
class StatIfImpl : public StatementImpl {
 public:
  explicit StatIfImpl(ExpressionImpl* condition);

  StatementImpl* getCondition() const { return condition_; }
  // The expression statement holding the tested value: the condition itself,
  // or the last one of a compound condition whose calls were expanded before
  // it; null when there is none.
  StatExprImpl* getConditionStatement() const;
  StatementImpl* getThen() const { return then_; }
  StatementImpl* getElse() const { return else_; }
  void setThen(StatementImpl* branch) { then_ = branch; }
  void setElse(StatementImpl* branch) { else_ = branch; }
  // The fields, for the tree walks.
  StatementImpl** getConditionSlot() { return &condition_; }
  StatementImpl** getThenSlot() { return &then_; }
  StatementImpl** getElseSlot() { return &else_; }
  // The branch is set and holds at least one statement.
  bool hasThen() const;
  bool hasElse() const;

  void append(StatementImpl* statement) override;
  void prepend(StatementImpl* statement) override;
  SymbolTable* getSymbolTable() override;
  // "IF(" condition ")", the then branch, an "ELSE" part when the else
  // branch holds statements, "END"; indented by the block stack.
  void print(std::ostream& out) const override;

 private:
  StatementImpl* condition_;
  StatementImpl* then_ = nullptr;
  StatementImpl* else_ = nullptr;
};

// A for or while loop; every part may be null until set. Appends go to the
// body.
class StatForImpl : public StatementImpl {
 public:
  StatForImpl();

  StatementImpl* getInit() const { return init_; }
  StatementImpl* getCondition() const { return condition_; }
  StatementImpl* getStep() const { return step_; }
  StatementImpl* getBody() const { return body_; }
  // Expressions are wrapped in new expression statements; null stays null.
  void setInit(ExpressionImpl* init);
  void setCondition(ExpressionImpl* condition);
  void setStep(ExpressionImpl* step);
  // A compound init is kept only when it holds at least one statement.
  void setInitCompound(StatementImpl* init);
  void setBody(StatementImpl* body) { body_ = body; }
  StatementImpl** getInitSlot() { return &init_; }
  StatementImpl** getConditionSlot() { return &condition_; }
  StatementImpl** getStepSlot() { return &step_; }
  StatementImpl** getBodySlot() { return &body_; }
  // The expression of the first expression statement under the condition
  // part; the loop must have a condition.
  ExpressionImpl* getConditionExpression() const;

  void append(StatementImpl* statement) override;
  void prepend(StatementImpl* statement) override;
  // "FOR(" init ";" condition ";" step ")", the body, "END".
  void print(std::ostream& out) const override;

 private:
  // The body; a std::logic_error when the loop has none.
  StatementImpl* requireBody() const;

  StatementImpl* init_ = nullptr;
  StatementImpl* condition_ = nullptr;
  StatementImpl* step_ = nullptr;
  StatementImpl* body_ = nullptr;
};

// Creation functions; each returns a new factory-owned statement.
StatCompImpl* makeStatComp();
StatExprImpl* makeStatExpr(ExpressionImpl* expression);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_STATEMENTS_H
