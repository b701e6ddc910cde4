#include "engine/codereader/translate_ambiguous.h"

#include <iostream>

#include "engine/codereader/checked_readings.h"
#include "engine/codereader/translate_statements.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// The call of a chain that reads a call also as a construction, else null.
norba::Expression* callOfCallOrConstruction(norba::Expression* expression) {
  norba::Expression* other = expression->ambiguity;
  if (other == nullptr || other->ambiguity != nullptr) return nullptr;
  if (expression->isE_funCall() && other->isE_constructor()) return expression;
  if (other->isE_funCall() && expression->isE_constructor()) return other;
  return nullptr;
}

// Whether the expression, read as a statement, does something the
// translation keeps: a call, an assignment, an increment or a decrement.
bool doesSomething(norba::Expression* expression) {
  norba::Expression* settled = expression->skipGroups();
  return settled->isE_funCall() || settled->isE_assign() || settled->isE_effect();
}

// The expression that the quick rules translate for the statement, or null
// when they leave it to the type checker. A product or another reading that
// does nothing as a statement is left to the checker, since the declaration
// may be the reading meant ("T *p;").
norba::Expression* quickExpression(norba::Statement* statement) {
  norba::Statement* expressionReading = statement->isS_expr() ? statement : statement->ambiguity;
  if (expressionReading == nullptr || !expressionReading->isS_expr()) return nullptr;
  norba::Statement* partner = expressionReading == statement ? statement->ambiguity : statement;
  if (partner == nullptr || !partner->isS_decl()) return nullptr;
  norba::FullExpression* full = expressionReading->asS_expr()->expr;
  norba::Expression* expression = full == nullptr ? nullptr : full->expr;
  if (expression == nullptr) return nullptr;
  if (expression->ambiguity == nullptr) return doesSomething(expression) ? expression : nullptr;
  return callOfCallOrConstruction(expression);
}

}  // namespace

void translateAmbiguousStatement(norba::Statement* statement) {
  if (norba::Expression* expression = quickExpression(statement)) {
    emitExpressionStatement(expression, statement->loc, "warning: unexpected expr ");
    return;
  }
  const CheckedReading<norba::Statement> checked = typeCheckedStatement(statement);
  if (!checked.failure.empty()) {
    recordUntranslated("ambiguous statement", checked.failure);
    return;
  }
  norba::Statement* kept = checked.kept;
  if (kept->ambiguity == nullptr && kept->isS_expr()) {
    norba::FullExpression* full = kept->asS_expr()->expr;
    emitExpressionStatement(full == nullptr ? nullptr : full->expr, kept->loc, "warning: unexpected expr ");
    return;
  }
  if (kept->ambiguity == nullptr) {
    translateStatement(kept);
    return;
  }
  if (verboseFlag) std::cout << "warning: ambiguity statements found" << std::endl;
  translateStatementForm(*statement);
}

norba::Expression* settledExpression(norba::Expression* expression) {
  if (norba::Expression* call = callOfCallOrConstruction(expression)) return call;
  const CheckedReading<norba::Expression> checked = typeCheckedExpression(expression, currentConstructLocation());
  return checked.failure.empty() ? checked.kept : nullptr;
}

}  // namespace DVIR
