#include "engine/codereader/translate_ambiguous.h"

#include <iostream>

#include "engine/codereader/block_scopes.h"
#include "engine/codereader/checked_readings.h"
#include "engine/codereader/translate_statements.h"
#include "engine/codereader/translate_unit.h"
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

// Whether the expression is a name that a typedef in sight binds.
bool namesType(const norba::Expression* expression) {
  if (expression == nullptr || !expression->isE_variable()) return false;
  const ScopedName* bound = findName(nameText(expression->asE_variableC()->name));
  return bound != nullptr && bound->isType;
}

// The two readings of a statement that reads as an expression and as a
// declaration, with the expression of the first; null members when it does
// not read so.
struct ExpressionOrDeclaration {
  norba::Expression* expression = nullptr;
  norba::Statement* declaration = nullptr;
};

ExpressionOrDeclaration readingsOf(norba::Statement* statement) {
  norba::Statement* expressionReading = statement->isS_expr() ? statement : statement->ambiguity;
  if (expressionReading == nullptr || !expressionReading->isS_expr()) return {};
  norba::Statement* partner = expressionReading == statement ? statement->ambiguity : statement;
  if (partner == nullptr || !partner->isS_decl()) return {};
  norba::FullExpression* full = expressionReading->asS_expr()->expr;
  return {full == nullptr ? nullptr : full->expr, partner};
}

// "T(x);" read as a call and as a construction: the call, else null.
norba::Expression* typeOrFunctionCall(const ExpressionOrDeclaration& readings) {
  if (readings.expression == nullptr || readings.expression->ambiguity == nullptr) return nullptr;
  return callOfCallOrConstruction(readings.expression);
}

bool callsTypeName(const norba::Expression* call) { return namesType(call->asE_funCallC()->func->skipGroups()); }

// The expression that the quick rules translate for the statement, or null
// when they leave it to the type checker. A product or another reading that
// does nothing as a statement is left to the checker, since the declaration
// may be the reading meant ("T *p;").
norba::Expression* quickExpression(const ExpressionOrDeclaration& readings) {
  norba::Expression* expression = readings.expression;
  if (expression == nullptr) return nullptr;
  if (expression->ambiguity == nullptr) return doesSomething(expression) ? expression : nullptr;
  norba::Expression* call = typeOrFunctionCall(readings);
  return call == nullptr || callsTypeName(call) ? nullptr : call;
}

// Whether the declaration reading's type is written as a name that a typedef
// in sight binds ("T *p = q;"): the expression reading would then use a type
// as a value, which C has no form for.
bool declaresWithTypeName(const ExpressionOrDeclaration& readings) {
  if (readings.declaration == nullptr) return false;
  const norba::Declaration* declaration = readings.declaration->asS_decl()->decl;
  if (declaration == nullptr || declaration->spec == nullptr || !declaration->spec->isTS_name()) return false;
  const ScopedName* bound = findName(nameText(declaration->spec->asTS_nameC()->name));
  return bound != nullptr && bound->isType;
}

// The declaration reading of "T(x);" or "T *p = q;" with T a typedef name in
// sight: C has no call or product of a type.
norba::Statement* declarationOfTypeName(const ExpressionOrDeclaration& readings) {
  norba::Expression* call = typeOrFunctionCall(readings);
  if (call != nullptr && callsTypeName(call)) return readings.declaration;
  return declaresWithTypeName(readings) ? readings.declaration : nullptr;
}

}  // namespace

void translateAmbiguousStatement(norba::Statement* statement) {
  const ExpressionOrDeclaration readings = readingsOf(statement);
  if (norba::Statement* declaration = declarationOfTypeName(readings)) {
    translateStatementForm(*declaration);
    return;
  }
  if (norba::Expression* expression = quickExpression(readings)) {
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
