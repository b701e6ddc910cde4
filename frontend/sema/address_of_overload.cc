/*
 * Picks the overload whose type equals the function type that the target asks for, then rewrites
 * the expression tree to denote it. Control runs from resolveAddressOfOverload through
 * selectOverloadForTarget to setOverloadedFunctionVar, or to an error that leaves the expression
 * as it was. The tree walkers accept only address-of and parentheses around a variable or field
 * access, and fail on other kinds.
 */
#include "frontend/sema/address_of_overload.h"

#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/env.h"
#include "frontend/sema/lookup_set.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "addr_ovl";

// Follows the same path as getExprName, so that the error points at the name and not at an
// operator or parenthesis before it.
SourceLocation exprNameLoc(Expression* expr) {
  while (expr->isE_addrOf() || expr->isE_grouping()) {
    expr = expr->isE_addrOf() ? expr->asE_addrOf()->expr : expr->asE_grouping()->expr;
  }
  if (expr->isE_variable()) return expr->asE_variable()->name->loc;
  if (expr->isE_fieldAcc()) return expr->asE_fieldAcc()->fieldName->loc;
  xfailure("getExprName: does not begin with a name");
}

}  // namespace

Variable* selectOverloadForTarget(Env& env, const FoundVariableSet& candidates, Type* targetType) {
  // Strips a reference and then one pointer level. A pointer to a pointer to a function is
  // therefore still no function type and yields null before a candidate is looked at.
  Type* t = targetType->asRval();
  if (t->isPointerType() || t->isPointerToMemberType()) t = t->getAtType();
  if (!t->isFunctionType()) return nullptr;
  for (FoundVariableIter it(candidates); !it.isDone(); it.adv()) {
    Variable* v = it.data();
    // Reported only when the loop gets this far; an equal candidate earlier in the set returns
    // first.
    if (v->isTemplate()) {
      env.unimplemented("address of overloaded name, with a templatized element");
    }
    // Tests for equal types, with no ranking of conversions as in a call: a target of int(int)
    // does not take a candidate of type int(long).
    if (v->type->equalsUnderFlags(t)) {
      overloadTrace() << "13.4: selected `" << v->toString() << "'" << std::endl;
      return v;
    }
  }
  overloadTrace() << "13.4: no match for type `" << t->toString() << "'" << std::endl;
  return nullptr;
}

void resolveAddressOfOverload(Env& env, Expression* expr, Type* targetType,
                              const FoundVariableSet& candidates) {
  // Fewer than two candidates leave nothing to choose, so the expression is not touched.
  if (candidates.count() < 2) return;
  if (Variable* chosen = selectOverloadForTarget(env, candidates, targetType)) {
    setOverloadedFunctionVar(env, expr, chosen);
    return;
  }
  env.error(exprNameLoc(expr),
            FeString("failed to resolve address-of of overloaded function `") +
                getExprName(expr) + "' assigned to type `" + targetType->toString() +
                "'; candidates:\n" + candidates.text(),
            EF_NONE);
}

void setOverloadedFunctionVar(Env& env, Expression* expr, Variable* v) {
  if (expr->isE_grouping()) {
    E_grouping* g = expr->asE_grouping();
    // The operand is rewritten first because this node's type derives from it. For &(f) with f of
    // type int(int), the variable gets int(int), the parentheses copy it, and the address-of
    // becomes a pointer to it.
    setOverloadedFunctionVar(env, g->expr, v);
    g->type = g->expr->type;
  } else if (expr->isE_addrOf()) {
    E_addrOf* a = expr->asE_addrOf();
    setOverloadedFunctionVar(env, a->expr, v);
    a->type = env.makePointerType(CV_NONE, a->expr->type);
  } else if (expr->isE_variable()) {
    expr->type = v->type;
    expr->asE_variable()->var = v;
  } else if (expr->isE_fieldAcc()) {
    expr->type = v->type;
    expr->asE_fieldAcc()->field = v;
  } else {
    xfailure("setOverloadedFunctionVar: bad expression kind");
  }
}

StringRef getExprName(Expression* expr) {
  while (expr->isE_addrOf() || expr->isE_grouping()) {
    expr = expr->isE_addrOf() ? expr->asE_addrOf()->expr : expr->asE_grouping()->expr;
  }
  if (expr->isE_variable()) return expr->asE_variable()->name->getName();
  if (expr->isE_fieldAcc()) return expr->asE_fieldAcc()->fieldName->getName();
  xfailure("getExprName: does not begin with a name");
}

}  // namespace norba
