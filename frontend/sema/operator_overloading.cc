// Operator overloading in expressions: an operator whose operand is a class
// or an enum is resolved among the user-declared operator functions and the
// built-in candidates (builtin_operators.h). A user function that wins
// replaces the operator by an explicit call of it; a built-in that wins
// leaves the operator and gives its computed result type. The conditional's
// C++ rules, which use the same candidates, are here too.
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/arithmetic_conversions.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/implicit_conversions.h"
#include "frontend/sema/least_upper_bound.h"
#include "frontend/sema/operator_checks.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

// Decides which function or built-in candidate an operator stands for, and types the C++
// conditional. The unary and binary entry points return the dependent type for dependent operands
// and null when overloading is off or no operand is a class or enum. Otherwise they complete class
// operands, gather candidates in an OverloadResolver and let resolveBuiltinWinner separate a
// built-in result from a user function. Only a user function rewrites the caller's slot, through
// callOperatorFunction. The conditional expects branches that are already checked, and adjusts
// their types without rewriting the expressions.
constexpr const char* kAssertSource = "cc_tcheck";

bool isClassOrEnum(const Type* t) {
  const Type* r = t->asRval();
  return r->isCompoundType() || r->isEnumType();
}

// An operand of a class template instance whose body has not been made yet
// (one reached through a pointer, say) gets it now: its member operators
// are candidates.
void completeClassOperand(Env& env, const Type* t) {
  const Type* r = t->asRval();
  // Has to run before candidates are gathered, as a class without its body has no member operators
  // to offer.
  if (r->isCompoundType()) requireClassBody(env, r->asCompoundTypeC());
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
  // For a + b a member gives a.operator+(b), with the first operand as receiver, while a
  // non-member gives operator+(a, b). A unary operator has a null `second`, hence an empty
  // argument list or a single argument.
  if (winner->type->asFunctionType()->isMethod()) {
    ArgExpression* args = second ? new ArgExpression(second) : nullptr;
    call = new E_funCall(new E_fieldAcc(first, operatorName(env, op)), args);
  } else {
    ArgExpression* args = new ArgExpression(first);
    if (second) args->setNext(new ArgExpression(second));
    // An operator declared in namespace N is named N::operator+, so the lookup made when the call
    // is checked finds it even where N is not open.
    PQName* name = winner->scope ? env.makeFullyQualifiedName(winner->scope, operatorName(env, op))
                                 : operatorName(env, op);
    call = new E_funCall(new E_variable(name), args);
  }
  // The slot is set before the check because tcheck may replace the node again; the type is then
  // read from whatever the slot holds. The operands are checked a second time as parts of the
  // call.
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
  // Null comes back both when nothing won and when a user function won, so callers must look at
  // `winner` to tell them apart.
  if (!winner || !winner->hasFlag(DF_BUILTIN)) return nullptr;
  // Cleared so that for "[]" the caller sees neither a type nor a function and falls back to its
  // built-in rule.
  winner = nullptr;
  if (op == OP_BRACKETS) return nullptr;
  Type* t = resolver.builtinReturnType(resolver.winnerCandidate());
  overloadTrace() << "computed built-in operator return type `" << t->toString() << "'"
                  << std::endl;
  return t;
}

FeString quotedType(const Type* t) { return FeString("`") + t->toString() + "'"; }

// Whether `from` converts to the type of `to` for a conditional, and how
// (IC_NONE when not).
ImplicitConversion conditionalConversion(Env& env, Expression* from, Expression* to) {
  // An lvalue target is tried first as a reference to bind to; only if that fails is a conversion
  // to its plain type considered.
  if (to->type->isReference()) {
    ImplicitConversion toLvalue =
        getImplicitConversion(env, getSpecial(from, env.lang), from->type, to->type);
    if (!toLvalue.isNone()) return toLvalue;
  }
  Type* source = from->type->asRval();
  Type* target = to->type->asRval();
  CompoundType* sourceClass = source->ifCompoundType();
  CompoundType* targetClass = target->ifCompoundType();
  if (sourceClass && targetClass &&
      (sourceClass->hasBaseClass(targetClass) || targetClass->hasBaseClass(sourceClass))) {
    ImplicitConversion toBase;
    // The target must have at least the source's qualifiers. Derived to const Base passes, since
    // the source has none to keep; const Derived to Base fails, since const is missing from the
    // target and the masked value differs from `sourceCv`.
    const CvQualifiers sourceCv = source->getCVFlags();
    if (sourceClass->hasBaseClass(targetClass) &&
        (target->getCVFlags() & sourceCv) == sourceCv) {
      toBase.addStdConv(SC_PTR_CONV);
    }
    // Returned even when nothing was added: between related classes the inheritance alone decides,
    // and conversion functions are not tried.
    return toBase;
  }
  return getImplicitConversion(env, getSpecial(from, env.lang), from->type, target);
}

// The composite of two pointer types.
Type* compositePointerType(Env& env, Type* l, Type* r) {
  Type* lTarget = l->asPointerType()->atType;
  Type* rTarget = r->asPointerType()->atType;
  if (!lTarget->isVoid() && !rTarget->isVoid()) {
    bool wasAmbiguous = false;
    // May be null when the two types have no common bound; the caller then reports incompatible
    // types.
    return computeLUB(env, l, r, wasAmbiguous);
  }
  // The result points to void with the qualifiers of both sides. For const int* and void* that is
  // const void*, which neither operand is, so a new type is made; for int* and const void* the
  // loop returns the second operand's type.
  const CvQualifiers cv = static_cast<CvQualifiers>(lTarget->getCVFlags() | rTarget->getCVFlags());
  for (Type* t : {l, r}) {
    if (t->asPointerType()->atType->isVoid() && t->asPointerType()->atType->getCVFlags() == cv) {
      return t;
    }
  }
  return env.makePointerType(CV_NONE, env.getSimpleType(ST_VOID, cv));
}

bool isArithmeticOrEnum(const Type* t) { return isArithmeticType(t) || t->isEnumType(); }

}  // namespace

Type* conditionalTypeCplusplus(Env& env, E_cond* cond) {
  Expression* second = cond->th;
  Expression* third = cond->el;
  const bool secondVoid = second->type->asRval()->isVoid();
  const bool thirdVoid = third->type->asRval()->isVoid();
  if (secondVoid || thirdVoid) {
    if (secondVoid && thirdVoid) return env.getSimpleType(ST_VOID);
    Expression* voidOperand = secondVoid ? second : third;
    // One void branch beside a value is allowed only for a throw, as in c ? x : throw e, which
    // never delivers a value.
    if (!voidOperand->isE_throw()) {
      return env.error("void-typed expression in ?: must be a throw-expression", EF_NONE);
    }
    // The other branch alone gives the type, decayed: an array beside a throw becomes a pointer.
    return env.decayedType((secondVoid ? third : second)->type);
  }

  auto classInvolved = [&] {
    return second->type->asRval()->isCompoundType() || third->type->asRval()->isCompoundType();
  };
  // The comparison includes the reference, so int& and int count as different here.
  auto differ = [&] { return !second->type->equalsUnderFlags(third->type); };
  Type* secondType = second->type;
  Type* thirdType = third->type;
  if (differ() && classInvolved()) {
    // Both directions are worked out from the original types before either is changed; otherwise
    // the second result would depend on the first.
    const ImplicitConversion toThird = conditionalConversion(env, second, third);
    const ImplicitConversion toSecond = conditionalConversion(env, third, second);
    if (!toThird.isNone() && !toSecond.isNone()) {
      return env.error("class-valued argument(s) to ?: are ambiguously inter-convertible",
                       EF_NONE);
    }
    // An ambiguous conversion is not a missing one, so two of them are caught by the test above
    // and a single one by these two.
    if (toThird.kind == ImplicitConversion::IC_AMBIGUOUS) {
      return env.error("in ?:, conversion of second arg to type of third is ambiguous", EF_NONE);
    }
    if (toSecond.kind == ImplicitConversion::IC_AMBIGUOUS) {
      return env.error("in ?:, conversion of third arg to type of second is ambiguous", EF_NONE);
    }
    // At most one direction is left by now, so only one of these assignments takes effect. Just
    // the local types change; the operands stay as they are in the tree.
    if (!toThird.isNone()) secondType = thirdType;
    if (!toSecond.isNone()) thirdType = secondType;
  }
  if (secondType->isReference() && thirdType->isReference() &&
      secondType->equalsUnderFlags(thirdType)) {
    // Two lvalues of one type keep the result an lvalue. This must come before the decay below,
    // which drops references.
    return secondType;
  }
  if (!secondType->equalsUnderFlags(thirdType) &&
      (secondType->asRval()->isCompoundType() || thirdType->asRval()->isCompoundType())) {
    ArgumentInfoArray args(2);
    // The special kind comes from the expression itself, the type from the possibly converted
    // local above.
    args[0].special = getSpecial(second, env.lang);
    args[0].type = secondType;
    args[1].special = getSpecial(third, env.lang);
    args[1].type = thirdType;
    OverloadResolver resolver(env, env.currentLocation(), &env.errors, OF_NO_EXPLICIT, nullptr,
                              args);
    resolver.addBuiltinBinaryCandidates(OP_QUESTION, args[0], args[1]);
    bool wasAmbiguous = false;
    Variable* winner = resolver.resolve(wasAmbiguous);
    if (!winner) return env.errorType();
    // Only built-in candidates were added, so a user function cannot win here.
    xassert(winner->hasFlag(DF_BUILTIN));
    Type* t = resolver.builtinReturnType(resolver.winnerCandidate());
    overloadTrace() << "computed built-in operator return type `" << t->toString() << "'"
                    << std::endl;
    return t;
  }

  // Decay can make differing types equal: string literals "abc" and "de" are arrays of 4 and 3
  // characters, and both become const char*.
  Type* l = env.decayedType(secondType);
  Type* r = env.decayedType(thirdType);
  if (l->equalsUnderFlags(r)) return l;
  if (isArithmeticOrEnum(l) && isArithmeticOrEnum(r)) return usualArithmeticType(env, l, r);
  // A literal zero on one side takes the pointer type of the other, so c ? p : 0 has the type of
  // `p`. The zero is recognised from the expression, since its type is only int.
  if (l->isPointerType() && getSpecial(third, env.lang) == SE_ZERO) return l;
  if (r->isPointerType() && getSpecial(second, env.lang) == SE_ZERO) return r;
  if (l->isPointerType() && r->isPointerType()) {
    // A null composite falls through to the error at the end, as does a failed bound for pointers
    // to members.
    if (Type* composite = compositePointerType(env, l, r)) return composite;
  } else if (l->isPointerToMemberType() && r->isPointerToMemberType()) {
    bool wasAmbiguous = false;
    if (Type* bound = computeLUB(env, l, r, wasAmbiguous)) return bound;
  }
  return env.error(FeString("incompatible ?: argument types ") + quotedType(l) + " and " +
                       quotedType(r),
                   EF_NONE);
}

Type* tryUnaryOperatorOverload(Env& env, Expression*& slot, Expression* operand,
                               OverloadableOp op) {
  // Tested before the language setting and the class test, because a dependent operand may turn
  // out to be a class once its template is instantiated.
  if (operand->type->containsGeneralDependent()) return env.dependentType();
  if (!env.resolveOverloadedOperators() || !isClassOrEnum(operand->type)) return nullptr;
  overloadTrace() << "found overloadable unary " << env.operatorNames[op] << " near "
                  << env.currentLocationText() << std::endl;
  completeClassOperand(env, operand->type);
  ArgumentInfoArray args(1);
  args[0].special = getSpecial(operand, env.lang);
  args[0].type = operand->type;
  OverloadResolver resolver(env, env.currentLocation(), &env.errors, OF_NO_EXPLICIT, nullptr,
                            args);
  // Address-of has a built-in meaning for class objects, so finding no candidate is ordinary here
  // and needs no message. The comma operator gets the same treatment below.
  resolver.quietWhenEmpty = op == OP_AMPERSAND;
  resolver.addUserOperatorCandidates(operand->type, nullptr, env.operatorNames[op]);
  resolver.addBuiltinUnaryCandidates(op);
  Variable* winner = nullptr;
  if (Type* builtin = resolveBuiltinWinner(resolver, op, winner)) return builtin;
  // No winner leaves the slot untouched, and null sends the caller to its built-in rule.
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
  // One class or enum operand on either side is enough, so 2 * v is considered when only `v` is a
  // class.
  if (!isClassOrEnum(left->type) && !(right && isClassOrEnum(right->type))) return nullptr;
  overloadTrace() << "found overloadable binary " << env.operatorNames[op] << " near "
                  << env.currentLocationText() << std::endl;
  completeClassOperand(env, left->type);
  if (right) completeClassOperand(env, right->type);
  if (!right) {
    // A null `right` means postfix ++ or --. The int entered here makes operator++(int) fit and
    // keeps the prefix form, which has one parameter fewer, from matching.
    argInfo[1].special = SE_NONE;
    argInfo[1].type = env.getSimpleType(ST_INT);
  }
  OverloadResolver resolver(env, env.currentLocation(), &env.errors, OF_NO_EXPLICIT, nullptr,
                            argInfo);
  resolver.quietWhenEmpty = op == OP_COMMA;
  // The types are taken from `argInfo`, because for a postfix operator there is no right
  // expression to ask.
  resolver.addUserOperatorCandidates(argInfo[0].type, argInfo[1].type, env.operatorNames[op]);
  resolver.addBuiltinBinaryCandidates(op, argInfo[0], argInfo[1]);

  Variable* winner = nullptr;
  if (Type* builtin = resolveBuiltinWinner(resolver, op, winner)) return builtin;
  if (!winner) return nullptr;
  if (!right) {
    // The unused int argument of a postfix operator is built only once a user function has won:
    // x++ becomes x.operator++(0) for a member. It is checked here so that it has a type before
    // the steps below.
    right = env.buildIntLiteral(0);
    right->tcheck(env, right);
  }
  // An overloaded function name among the operands takes the parameter's
  // type.
  Expression* operands[2] = {left, right};
  // A member operator's parameter list includes the receiver, so parameter 0 goes with the left
  // operand and parameter 1 with the right for members and non-members alike.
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
