// The checks of the statement kinds, conditions, exception handlers and full
// expressions. A nested statement is checked through Statement::tcheck and
// the statement it returns takes the nested one's place; the statements that
// have a scope of their own (blocks, if, switch, while, for, handlers) check
// their parts inside a block scope, so that a declaration in a condition or a
// for-initialiser is visible in the body and gone afterwards.
#include "frontend/sema/statement_checks.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"

namespace norba {

namespace {

void checkNested(Env& env, Statement*& slot) { slot = slot->tcheck(env); }

void checkCondition(Env& env, Condition*& slot) { slot = slot->tcheck(env); }

// A condition and the one statement it governs, in a scope of their own
// that holds what the condition declares.
void checkConditionAndBody(Env& env, const char* scopeText, Condition*& cond, Statement*& body) {
  Scope* block = env.openScope(SK_FUNCTION, scopeText);
  ensureCompoundBody(body);
  checkCondition(env, cond);
  checkNested(env, body);
  env.closeScope(block);
}

void checkStatementList(Env& env, OwnerTailList<Statement>& statements) {
  checkEachInList(statements, [&](Statement* s) { return s->tcheck(env); });
}

}  // namespace

void ensureCompoundBody(Statement*& slot) {
  if (slot->isS_compound()) return;
  auto* statements = new OwnerTailList<Statement>();
  statements->append(slot);
  slot = new S_compound(slot->loc, statements);
}

bool constEvalInt(Env& env, const Expression* expr, int& value, bool& dependent) {
  dependent = false;
  ConstEvalContext context(env.dependentVar);
  const ConstValue result = expr->constEval(context);
  if (result.isError()) {
    const FeString* message = result.errorMessage();
    env.error(message ? *message : FeString("failed to evaluate"), EF_NONE);
    return false;
  }
  if (result.isDependent()) {
    dependent = true;
    return true;
  }
  if (result.isIntegral()) {
    value = result.getIntegralValue();
    return true;
  }
  env.error("expected integral-typed constant expression", EF_NONE);
  return false;
}

bool constEvalInt(Env& env, const Expression* expr, int& value) {
  bool dependent = false;
  return constEvalInt(env, expr, value, dependent);
}

// ---------------------------------------------------------------- statements

void S_skip::itcheck(Env&) {}
void S_break::itcheck(Env&) {}
void S_continue::itcheck(Env&) {}
void S_goto::itcheck(Env&) {}
void S_asm::itcheck(Env&) {}

void S_label::itcheck(Env& env) { checkNested(env, s); }

void S_case::itcheck(Env& env) {
  expr->tcheck(env, expr);
  checkNested(env, s);
  constEvalInt(env, expr, caseValue);
}

void S_default::itcheck(Env& env) { checkNested(env, s); }

void S_expr::itcheck(Env& env) { expr->tcheck(env); }

void S_compound::itcheck(Env& env) {
  Scope* block = env.openScope(SK_FUNCTION, "compound statement");
  checkStatementList(env, stmts);
  env.closeScope(block);
}

void S_if::itcheck(Env& env) {
  Scope* block = env.openScope(SK_FUNCTION, "condition in an 'if' statement");
  ensureCompoundBody(thenBranch);
  ensureCompoundBody(elseBranch);
  checkCondition(env, cond);
  checkNested(env, thenBranch);
  checkNested(env, elseBranch);
  env.closeScope(block);
}

void S_switch::itcheck(Env& env) {
  checkConditionAndBody(env, "condition in a 'switch' statement", cond, branches);
}

void S_while::itcheck(Env& env) {
  checkConditionAndBody(env, "condition in a 'while' statement", cond, body);
}

void S_doWhile::itcheck(Env& env) {
  ensureCompoundBody(body);
  checkNested(env, body);
  expr->tcheck(env);
}

void S_for::itcheck(Env& env) {
  Scope* block = env.openScope(SK_FUNCTION, "condition in a 'for' statement");
  ensureCompoundBody(body);
  checkNested(env, init);
  checkCondition(env, cond);
  after->tcheck(env);
  checkNested(env, body);
  env.closeScope(block);
}

void S_return::itcheck(Env& env) {
  if (expr) expr->tcheck(env);
}

void S_decl::itcheck(Env& env) { decl->tcheck(env, DC_S_DECL); }

void S_try::itcheck(Env& env) {
  body->tcheck(env);
  for (Handler* h = handlers; h; h = h->next) h->tcheck(env);
}

void S_namespaceDecl::itcheck(Env& env) { decl->tcheck(env); }

// ---------------------------------------------------------------- conditions

Condition* Condition::tcheck(Env& env) {
  if (!ambiguity) {
    itcheck(env);
    return this;
  }
  int unused = 0;
  return resolveAmbiguity<Condition>(this, env, "Condition", false, unused,
                                     [&](Condition* alt, int&) { alt->itcheck(env); });
}

void CN_expr::itcheck(Env& env) { expr->tcheck(env); }

void CN_decl::itcheck(Env& env) {
  TypeIdTcheck tc(DF_NONE, DC_CN_DECL);
  typeId = tcheckTypeId(env, typeId, tc);
}

void Handler::tcheck(Env& env) {
  Scope* block = env.openScope(SK_FUNCTION, "exception handler");
  TypeIdTcheck tc(DF_PARAMETER, DC_HANDLER);
  typeId = tcheckTypeId(env, typeId, tc);
  body->tcheck(env);
  env.closeScope(block);
}

void FullExpression::tcheck(Env& env) { expr->tcheck(env, expr); }

}  // namespace norba
