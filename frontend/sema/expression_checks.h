// The expression side of the type checker: the operations that the checks
// of expressions share. Every expression is checked through
// `Expression::tcheck` (expression_core.cc): the check stores the type on
// the node and may put another node in its place, the "replacement slot". An
// expression that denotes an object (an lvalue) has a reference type; an
// rvalue has a plain type; function types and the "<error>" and
// "<dependent>" types are never references. The per-kind checks are in
// expression_core.cc (names, this, parentheses), literal_checks.cc,
// call_checks.cc, operator_checks.cc, member_access.cc and cast_checks.cc;
// constant evaluation is in const_eval.cc.
#ifndef NORBA_FRONTEND_SEMA_EXPRESSION_CHECKS_H
#define NORBA_FRONTEND_SEMA_EXPRESSION_CHECKS_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/lookup_set.h"

namespace norba {

class Env;
class LanguageOptions;
class Type;
class Variable;

// Checks the expression in `slot` in a name-like position: a name is looked
// up with `flags` and what the lookup finds is collected in `candidates`;
// the node in the slot afterwards receives the type.
void checkWithLookupFlags(Env& env, Expression*& slot, LookupFlagSet flags,
                          FoundVariableSet& candidates);

// Checks the member access s.f in `access` with the lookup flags of its
// position; the members found are collected in `candidates`. Returns the
// type.
Type* checkFieldAccess(Env& env, E_fieldAcc* access, LookupFlagSet flags,
                       FoundVariableSet& candidates);
// Checks p->f in `slot`, which then holds the equivalent (*p).f; returns
// the type.
Type* checkArrow(Env& env, Expression*& slot, LookupFlagSet flags, FoundVariableSet& candidates);

// The type of an lvalue of type `t`: a reference to it, unless it is a
// reference, a function type, "<error>" or "<dependent>" already.
Type* lvalueType(Env& env, Type* t);

// How conversions treat the expression: the literal zero, a string literal.
SpecialExpr getSpecial(const Expression* expr, const LanguageOptions& lang);

// A checked access "(*this).name" to the member `variable`, for a member
// named without an object inside a method. Takes over `name`; the node
// belongs to the caller.
Expression* makeImplicitMemberAccess(Env& env, Variable* variable, PQName* name);

// While a template's definition is checked, remembers in `slot` the
// variable that a name found independently of the template's parameters.
void rememberNonDependentLookup(Env& env, SourceLocation loc, Variable*& slot, Variable* v);
// While an instance is checked, the variable remembered for the name (null
// when none, or when it was a template parameter, which adds
// LF_TEMPL_PARAM to `flags`).
Variable* usePreviousNonDependentLookup(Env& env, SourceLocation loc, LookupFlagSet& flags,
                                        Variable* remembered);

// Some argument's type holds a type that depends on a template parameter.
bool hasDependentArgument(const ArgExpression* arguments);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_EXPRESSION_CHECKS_H
