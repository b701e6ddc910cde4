// Operators: the operand type an operator sees, the redirection of an
// operator to a user-declared operator function or a built-in candidate (C++
// with overloading on; operator_overloading.cc), the conditional's C++
// rules, and the address-of check that name positions share. The per-kind checks of E_unary, E_effect, E_binary, E_assign,
// E_cond, E_deref and E_addrOf are in operator_checks.cc; in C every operator is typed by its built-in
// rule.
#ifndef NORBA_FRONTEND_SEMA_OPERATOR_CHECKS_H
#define NORBA_FRONTEND_SEMA_OPERATOR_CHECKS_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/lookup_set.h"

namespace norba {

class ArgumentInfoArray;
class Env;
class Type;
class Variable;

// The type with the reference removed, an array as a pointer to its
// element and a function as a pointer to it.
Type* operandType(Env& env, Type* t);

// The type an overloaded operator gives the operand(s), the dependent type
// for a dependent operand, or null when the built-in rule applies.
Type* tryUnaryOperatorOverload(Env& env, Expression*& slot, Expression* operand,
                               OverloadableOp op);
Type* tryBinaryOperatorOverload(Env& env, Expression*& slot, Expression* left, Expression* right,
                                OverloadableOp op, ArgumentInfoArray& argInfo);

// The type of a checked conditional by C++'s rules: throw operands, the
// conversions between class operands, the built-in candidates of "?:" and
// the composite pointer type.
Type* conditionalTypeCplusplus(Env& env, E_cond* cond);

// The address-of in `slot` with the lookup flags and candidates of its
// position.
Type* checkAddrOf(Env& env, Expression*& slot, LookupFlagSet flags, FoundVariableSet& candidates);

// The type of &C::member for a non-static member.
Type* makePointerToMember(Env& env, Variable* member, SourceLocation loc);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_OPERATOR_CHECKS_H
