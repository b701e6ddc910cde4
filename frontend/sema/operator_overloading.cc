// Operator overloading in expressions: an operator whose operand is a class
// or an enum is resolved among the user-declared operator functions and the
// built-in candidates (builtin_operators.h). A user function that wins
// replaces the operator by an explicit call of it; a built-in that wins
// leaves the operator and gives its computed result type.
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/operator_checks.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

bool isClassOrEnum(const Type* t) {
  const Type* r = t->asRval();
  return r->isCompoundType() || r->isEnumType();
}

PQ_operator* operatorName(Env& env, OverloadableOp op) {
  return new PQ_operator(env.currentLocation(), new ON_operator(op), env.operatorNames[op]);
}

// The call of the winning user operator function that replaces the
// operator: a member call on the first operand, or a call of the
// non-member, named through its scope, with every operand.
Type* callOperatorFunction(Env& env, Expression*& slot, Variable* winner, OverloadableOp op,
                           Expression* first, Expression* second) {
  Expression* call;
  if (winner->type->asFunctionType()->isMethod()) {
    ArgExpression* args = second ? new ArgExpression(second) : nullptr;
    call = new E_funCall(new E_fieldAcc(first, operatorName(env, op)), args);
  } else {
    ArgExpression* args = new ArgExpression(first);
    if (second) args->setNext(new ArgExpression(second));
    PQName* name = winner->scope ? env.makeFullyQualifiedName(winner->scope, operatorName(env, op))
                                 : operatorName(env, op);
    call = new E_funCall(new E_variable(name), args);
  }
  slot = call;
  slot->tcheck(env, slot);
  return slot->type;
}

// Resolves the operator. A built-in winner gives its computed result type
// ("[]" none: its built-in rule applies); a user function is left in
// `winner`.
Type* resolveBuiltinWinner(OverloadResolver& resolver, OverloadableOp op, Variable*& winner) {
  bool wasAmbiguous = false;
  winner = resolver.resolve(wasAmbiguous);
  if (!winner || !winner->hasFlag(DF_BUILTIN)) return nullptr;
  winner = nullptr;
  if (op == OP_BRACKETS) return nullptr;
  Type* t = resolver.builtinReturnType(resolver.winnerCandidate());
  overloadTrace() << "computed built-in operator return type `" << t->toString() << "'"
                  << std::endl;
  return t;
}

}  // namespace

Type* tryUnaryOperatorOverload(Env& env, Expression*& slot, Expression* operand,
                               OverloadableOp op) {
  if (operand->type->containsGeneralDependent()) return env.dependentType();
  if (!env.resolveOverloadedOperators() || !isClassOrEnum(operand->type)) return nullptr;
  overloadTrace() << "found overloadable unary " << env.operatorNames[op] << " near "
                  << env.currentLocationText() << std::endl;
  ArgumentInfoArray args(1);
  args[0].special = getSpecial(operand, env.lang);
  args[0].type = operand->type;
  OverloadResolver resolver(env, env.currentLocation(), &env.errors, OF_NO_EXPLICIT, nullptr,
                            args);
  resolver.quietWhenEmpty = op == OP_AMPERSAND;
  resolver.addUserOperatorCandidates(operand->type, nullptr, env.operatorNames[op]);
  resolver.addBuiltinUnaryCandidates(op);
  Variable* winner = nullptr;
  if (Type* builtin = resolveBuiltinWinner(resolver, op, winner)) return builtin;
  if (!winner) return nullptr;
  return callOperatorFunction(env, slot, winner, op, operand, nullptr);
}

Type* tryBinaryOperatorOverload(Env& env, Expression*& slot, Expression* left, Expression* right,
                                OverloadableOp op, ArgumentInfoArray& argInfo) {
  if (left->type->containsGeneralDependent() ||
      (right && right->type->containsGeneralDependent())) {
    return env.dependentType();
  }
  if (!env.resolveOverloadedOperators()) return nullptr;
  if (!isClassOrEnum(left->type) && !(right && isClassOrEnum(right->type))) return nullptr;
  overloadTrace() << "found overloadable binary " << env.operatorNames[op] << " near "
                  << env.currentLocationText() << std::endl;
  if (!right) {
    argInfo[1].special = SE_NONE;
    argInfo[1].type = env.getSimpleType(ST_INT);
  }
  OverloadResolver resolver(env, env.currentLocation(), &env.errors, OF_NO_EXPLICIT, nullptr,
                            argInfo);
  resolver.quietWhenEmpty = op == OP_COMMA;
  resolver.addUserOperatorCandidates(argInfo[0].type, argInfo[1].type, env.operatorNames[op]);
  resolver.addBuiltinBinaryCandidates(op, argInfo[0], argInfo[1]);

  Variable* winner = nullptr;
  if (Type* builtin = resolveBuiltinWinner(resolver, op, winner)) return builtin;
  if (!winner) return nullptr;
  if (!right) {
    right = env.buildIntLiteral(0);
    right->tcheck(env, right);
  }
  // An overloaded function name among the operands takes the parameter's
  // type.
  Expression* operands[2] = {left, right};
  PtrListIter param(winner->type->asFunctionType()->params);
  for (int i = 0; i < 2 && !param.isDone(); i++, param.adv()) {
    if (argInfo[i].overloadSet.isNotEmpty()) {
      resolveAddressOfOverload(env, operands[i], static_cast<Variable*>(param.data())->type,
                               argInfo[i].overloadSet);
    }
  }
  return callOperatorFunction(env, slot, winner, op, left, right);
}

}  // namespace norba
