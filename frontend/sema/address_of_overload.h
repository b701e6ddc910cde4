// The address of an overloaded function: when a function name with several
// overloads is used without a call, the target type (a pointer, reference or
// pointer to member to a function type) picks the member, and the
// expression is rewritten to denote it.
#ifndef NORBA_FRONTEND_SEMA_ADDRESS_OF_OVERLOAD_H
#define NORBA_FRONTEND_SEMA_ADDRESS_OF_OVERLOAD_H

#include "frontend/base/string_intern_table.h"

namespace norba {

class Env;
class Expression;
class FoundVariableSet;
class Type;
class Variable;

// With two or more candidates, rewrites `expr` to the one of `targetType`,
// or reports that none fits.
void resolveAddressOfOverload(Env& env, Expression* expr, Type* targetType,
                              const FoundVariableSet& candidates);
// The candidate whose type is the function type that `targetType` (through
// a reference, pointer or pointer to member) names, or null.
Variable* selectOverloadForTarget(Env& env, const FoundVariableSet& candidates, Type* targetType);
// Makes an address-of, parenthesised, variable or field-access expression
// denote `v`.
void setOverloadedFunctionVar(Env& env, Expression* expr, Variable* v);
// The name at the root of such an expression.
StringRef getExprName(Expression* expr);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ADDRESS_OF_OVERLOAD_H
