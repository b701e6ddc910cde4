#include "engine/codereader/translate_statements.h"

#include <iostream>

#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_ambiguous.h"
#include "engine/codereader/translate_declarations.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/translate_unit.h"
#include "engine/inspect/errors.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

constexpr NodeKind kAssignmentKind = 24;
constexpr NodeKind kCFunctionCallKind = 34;

ExpressionImpl* translateFull(norba::FullExpression* full) {
  return translateExpression(full == nullptr ? nullptr : full->expr);
}

// Conditions written as declarations cannot occur in C; they give the
// placeholder.
ExpressionImpl* translateCondition(norba::Condition* condition) {
  if (condition == nullptr || !condition->isCN_expr()) return makeNop();
  return translateFull(condition->asCN_expr()->expr);
}

// The condition, tagged with the location of the statement that holds it.
ExpressionImpl* translateTaggedCondition(norba::Condition* condition, norba::SourceLocation location) {
  ExpressionImpl* node = translateCondition(condition);
  tagExpressionsAt(node, location);
  return node;
}

void translateIf(norba::S_if& statement) {
  pushIfStatement(translateTaggedCondition(statement.cond, statement.loc));
  translateStatement(statement.thenBranch);
  if (statement.elseBranch != nullptr && !statement.elseBranch->isS_skip()) {
    pushElseBranch();
    translateStatement(statement.elseBranch);
  }
  popIfStatement();
}

void translateFor(norba::S_for& statement) {
  StatCompImpl* init = makeStatComp();
  blockStackPush(init);
  translateStatement(statement.init);
  blockStackPop();
  ExpressionImpl* condition = translateCondition(statement.cond);
  ExpressionImpl* update = translateFull(statement.after);
  BZCode* line = makeSourceTag(statement.loc);
  codeTagHandler()->tagAllExpressions(condition, line);
  codeTagHandler()->tagAllExpressions(update, line);
  pushForStatementWithInit(init, condition, update);
  translateStatement(statement.body);
  popForStatement();
}

void translateWhile(norba::S_while& statement) {
  pushWhileStatement(translateTaggedCondition(statement.cond, statement.loc));
  translateStatement(statement.body);
  popForStatement();
}

void unsupportedSwitch() { throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_SWITCH()); }

// A switch becomes "if (v == c1) .. else if (v == c2) .. else ..", each label
// closed by a break before the next one; fall-through is rejected. The value
// node is shared by every comparison.
class SwitchTranslator {
 public:
  explicit SwitchTranslator(ExpressionImpl* value) : value_(value) {}
  SwitchTranslator(const SwitchTranslator&) = delete;
  SwitchTranslator& operator=(const SwitchTranslator&) = delete;

  void translateBody(norba::Statement* body) {
    if (body != nullptr && body->isS_compound()) {
      for (norba::OwnerTailListIter<norba::Statement> it(body->asS_compound()->stmts); !it.isDone(); it.adv()) {
        translateMember(it.data());
      }
    } else if (body != nullptr) {
      translateMember(body);
    }
    if (ifOpened_) popIfStatement();
  }

 private:
  void translateMember(norba::Statement* statement) {
    switch (statement->kind()) {
      case norba::Statement::S_CASE:
        translateCase(*statement->asS_case());
        break;
      case norba::Statement::S_DEFAULT:
        // A default before any case has no if to hang on.
        if (openLabels_ != 0 || !ifOpened_) unsupportedSwitch();
        openLabels_ = 1;
        pushElseBranch();
        translateStatement(statement->asS_default()->s);
        break;
      case norba::Statement::S_BREAK:
        if (--openLabels_ != 0) unsupportedSwitch();
        break;
      case norba::Statement::S_EXPR:
        // Code before the first label is never reached.
        if (ifOpened_) translateStatement(statement);
        break;
      default:
        break;
    }
  }

  void translateCase(norba::S_case& label) {
    if (openLabels_ != 0) unsupportedSwitch();
    openLabels_ = 1;
    ExpressionImpl* comparison = makeEqual(value_, translateExpression(label.expr));
    tagExpressionsAt(comparison, label.loc);
    if (ifOpened_) {
      pushElseIfStatement(comparison);
    } else {
      pushIfStatement(comparison);
      ifOpened_ = true;
    }
    if (label.s != nullptr && label.s->isS_break()) {
      openLabels_ = 0;
    } else {
      translateStatement(label.s);
    }
  }

  ExpressionImpl* value_;
  int openLabels_ = 0;
  bool ifOpened_ = false;
};

}  // namespace

void emitExpressionStatement(norba::Expression* expression, norba::SourceLocation location, const char* warning) {
  ExpressionImpl* node = translateExpression(expression);
  if (node->getKind() == kAssignmentKind || node->getKind() == kCFunctionCallKind) {
    blockStackTop()->append(makeStatExpr(node));
    tagExpressionsAt(node, location);
  } else if (verboseFlag) {
    std::cout << warning;
    printObject(std::cout, node) << std::endl;
  }
}

void translateStatement(norba::Statement* statement) {
  if (statement == nullptr) return;
  if (statement->ambiguity != nullptr && translateAmbiguousStatement(statement)) return;
  switch (statement->kind()) {
    case norba::Statement::S_COMPOUND:
      for (norba::OwnerTailListIter<norba::Statement> it(statement->asS_compound()->stmts); !it.isDone(); it.adv()) {
        translateStatement(it.data());
      }
      break;
    case norba::Statement::S_DECL:
      translateDeclaration(statement->asS_decl()->decl, currentDeclarationScope);
      break;
    case norba::Statement::S_EXPR: {
      norba::FullExpression* full = statement->asS_expr()->expr;
      emitExpressionStatement(full == nullptr ? nullptr : full->expr, statement->loc, "warnning: unexpected expr ");
      break;
    }
    case norba::Statement::S_IF:
      translateIf(*statement->asS_if());
      break;
    case norba::Statement::S_FOR:
      translateFor(*statement->asS_for());
      break;
    case norba::Statement::S_WHILE:
      translateWhile(*statement->asS_while());
      break;
    case norba::Statement::S_SWITCH: {
      norba::S_switch* switchStatement = statement->asS_switch();
      SwitchTranslator(translateTaggedCondition(switchStatement->cond, switchStatement->loc))
          .translateBody(switchStatement->branches);
      break;
    }
    default:
      break;
  }
}

}  // namespace DVIR
