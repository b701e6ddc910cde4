// The checks of the GNU syntax forms: nested function definitions, case
// ranges, computed goto, compound literals, __builtin_constant_p,
// __builtin_va_arg, __alignof__ of a type, statement expressions, the
// conditional without a middle operand, label addresses and typeof. The
// builtins the environment predeclares are in gnu_builtins.cc.
#include "frontend/base/exceptions.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/statement_checks.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/ugto_filter.h"

namespace norba {

namespace {

// Checks a type-id operand of a GNU expression in its declarator context.
ASTTypeId* checkTypeOperand(Env& env, ASTTypeId* typeId, DeclaratorContext context) {
  TypeIdTcheck tc(DF_NONE, context);
  // The check may return a different node, so callers store the result back in their own field.
  return tcheckTypeId(env, typeId, tc);
}

}  // namespace

void S_function::itcheck(Env& env) {
  env.setLocation(loc);
  // No existing variable is passed, as a nested function is declared where it stands.
  f->tcheck(env, nullptr);
}

void S_rangeCase::itcheck(Env& env) {
  exprLo->tcheck(env, exprLo);
  exprHi->tcheck(env, exprHi);
  s = s->tcheck(env);
  // The bounds are evaluated only after their expressions have types: `case 1 ... 5:` leaves 1 in
  // lowValue and 5 in highValue.
  constEvalInt(env, exprLo, lowValue);
  constEvalInt(env, exprHi, highValue);
}

void S_computedGoto::itcheck(Env& env) {
  target->tcheck(env, target);
  // A variable of type `void *` has a reference type as an expression, so the reference is
  // stripped before the pointer test.
  Type* type = target->type->asRval();
  if (!type->isPointerType()) {
    env.errorForType(type, env.currentLocation(),
                     FeString("type of expression in computed goto must be a pointer, not `") +
                         type->toString() + "'");
  }
}

Type* E_compoundLit::itcheck(Env& env, Expression*&) {
  // A type-id can define a type, so a repeated check of this node must not process it again; the
  // initialiser below is checked each time.
  if (!typeChecked) {
    stype = checkTypeOperand(env, stype, DC_E_COMPOUNDLIT);
    typeChecked = true;
  }
  Type* type = stype->getType();
  init->tcheck(env, type);
  Type* value = type->asRval();
  // An array without a size takes it from the initialiser: `(int[]){1, 2, 3}` gets the type
  // int[3]. The type held by `stype` stays unsized.
  if (value->isArrayType() && value->asArrayType()->size == ArrayType::NO_SIZE) {
    const int count = env.initializerCount(env.currentLocation(), type, init);
    type = env.typeFactory.makeArrayType(value->asArrayType()->eltType, count);
  }
  // A compound literal is an lvalue.
  return env.makeReferenceType(type);
}

Type* E___builtin_constant_p::itcheck(Env& env, Expression*&) {
  expr->tcheck(env, expr);
  // An operand in error passes its error type on, so the failure stays visible to the enclosing
  // expression.
  return expr->type->isError() ? expr->type : env.getSimpleType(ST_UNSIGNED_INT);
}

Type* E___builtin_va_arg::itcheck(Env& env, Expression*&) {
  expr->tcheck(env, expr);
  atype = checkTypeOperand(env, atype, DC_E_BUILTIN_VA_ARG);
  return atype->getType();
}

Type* E_alignofType::itcheck(Env& env, Expression*&) {
  atype = checkTypeOperand(env, atype, DC_E_ALIGNOFTYPE);
  Type* type = atype->getType();
  env.requireCompleteType("compute size of", type);
  try {
    alignment = type->reprSize();
  } catch (const XReprSize& failure) {
    // A type whose size cannot be computed becomes a diagnostic here, so the exception does not
    // leave the check.
    return env.error(failure.msg);
  }
  return type->isError() ? type : env.getSimpleType(ST_UNSIGNED_INT);
}

Type* E_statement::itcheck(Env& env, Expression*&) {
  // The statements may declare variables, so they are checked once even if the expression is
  // checked again; the type is worked out anew each time.
  if (!tchecked) {
    // Checked as an instantiation is: its diagnostics never decide an
    // ambiguity that the statement expression stands in.
    InstantiationContext context(env, env.currentLocation());
    Statement* checked = s->tcheck(env);
    xassertAt(checked->isS_compound(), "cc_tcheck");
    s = checked->asS_compound();
    tchecked = true;
  }
  Statement* last = nullptr;
  for (OwnerTailListIter<Statement> it(s->stmts); !it.isDone(); it.adv()) last = it.data();
  // The last statement decides: `({ f(); 3; })` has type int, while an empty block or one ending
  // in a declaration is void.
  if (last != nullptr && last->isS_expr()) return last->asS_expr()->expr->expr->type;
  return env.getSimpleType(ST_VOID);
}

Type* E_gnuCond::itcheck(Env& env, Expression*&) {
  cond->tcheck(env, cond);
  el->tcheck(env, el);
  return el->type;
}

Type* E_addrOfLabel::itcheck(Env& env, Expression*&) {
  // This pointer type is what lets a label's address pass the operand test of a computed goto.
  return env.makePointerType(CV_NONE, env.getSimpleType(ST_VOID));
}

ConstValue E_gnuCond::extConstEval(ConstEvalContext& ctx) const {
  const ConstValue condition = cond->constEval(ctx);
  // An error or a dependent value has no usable truth value, so it is returned before the zero
  // test.
  if (condition.isError() || condition.isDependent()) return condition;
  // The condition doubles as the result: `4 ?: 9` gives 4 and `0 ?: 9` gives 9.
  return condition.isZero() ? el->constEval(ctx) : condition;
}

bool E_gnuCond::extHasUnparenthesizedGT() {
  return filterUgtoAlternatives(cond) || filterUgtoAlternatives(el);
}

Type* TS_typeof::itcheck(Env& env, DeclFlagSet dflags) {
  // The operand may read as an expression or as a type. Both routes store the type on the node
  // that is kept, so the return below serves either.
  if (atype->ambiguity) {
    atype = resolveAmbiguity<ASTTypeof>(atype, env, "ASTTypeof", false, dflags,
                                        [&](ASTTypeof* alt, DeclFlagSet& flags) {
                                          alt->type = alt->itcheck(env, flags);
                                        });
  } else {
    atype->type = atype->itcheck(env, dflags);
  }
  return atype->type;
}

Type* TS_typeof_expr::itcheck(Env& env, DeclFlagSet) {
  expr->tcheck(env);
  // The reference that marks an lvalue is dropped: for `int x`, `typeof(x)` is int and not a
  // reference to int.
  return expr->expr->type->asRval();
}

Type* TS_typeof_type::itcheck(Env& env, DeclFlagSet) {
  atype = checkTypeOperand(env, atype, DC_TS_TYPEOF_TYPE);
  return atype->getType();
}

}  // namespace norba
