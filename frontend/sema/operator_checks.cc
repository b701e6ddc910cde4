// The checks of the unary, increment, decrement and binary operators,
// assignments, the conditional, dereference and address-of.
// The typing is light: the result type that later consumers need, with
// operands not checked for suitability except where a message says so.
// Arithmetic operands take the usual arithmetic conversions (an int times a
// double is a double), a shifted operand its promotion.
#include "frontend/sema/operator_checks.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/arithmetic_conversions.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/implicit_conversions.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Gives an operator expression its type once its operands have been checked. In most checks here
// the operands are first offered to the overloaded-operator lookup; a non-null answer ends the
// check, perhaps with the node already replaced through the slot, and null leads to the built-in
// rule. The conditional makes no such offer and passes C++ code to conditionalTypeCplusplus, while
// address-of first settles qualified members and functions. Built-in rules work on types with the
// reference removed and go back to the operand's own type where the result may be an lvalue.
constexpr const char* kAssertSource = "cc_tcheck";

FeString typeText(const Type* t) { return FeString("`") + t->toString() + "'"; }

bool isArithmeticOrEnum(const Type* t) { return isArithmeticType(t) || t->isEnumType(); }

// The result of an arithmetic operator over `l` and `r` when both are
// arithmetic; otherwise (pointers, classes, errors) the left operand's type.
Type* arithmeticResult(Env& env, Type* l, Type* r) {
  if (isArithmeticOrEnum(l) && isArithmeticOrEnum(r)) return usualArithmeticType(env, l, r);
  return l;
}

// A value of the type converts to bool: every scalar does, a class object
// through its conversion functions.
bool convertsToBool(Env& env, Type* t) {
  // The scalar tests need the reference gone, but the class branch passes `t` itself, so the
  // conversion search still sees whether the operand is an lvalue.
  const Type* r = t->asRval();
  if (r->isCompoundType()) {
    return !getImplicitConversion(env, SE_NONE, t, env.getSimpleType(ST_BOOL)).isNone();
  }
  // Arrays and functions are listed because callers pass undecayed types here; as operands they
  // would become pointers, which convert to bool.
  return isArithmeticType(r) || r->isEnumType() || r->isPointerType() ||
         r->isPointerToMemberType() || r->isArrayType() || r->isFunctionType();
}

// The member that `left` .* `right` (->* when `arrow`) selects; `l` is the
// left operand's type decayed. The member is an lvalue for ->* and for an
// lvalue object.
Type* pointerToMemberResult(Env& env, Expression* left, Type* l, Type* right, bool arrow) {
  if (arrow) {
    if (!l->isPointerType()) {
      return env.error(FeString("left side of ->* must be a pointer, not ") + typeText(l),
                       EF_NONE);
    }
    // From here `l` is the object's type for both operators, so the class checks below serve .*
    // and ->* alike.
    l = l->asPointerType()->atType;
  }
  // Comes before the class test, so that a dependent object is not reported as a non-class.
  if (l->isGeneralDependent()) return env.dependentType();
  if (!l->isCompoundType()) {
    return env.error(arrow ? "left side of ->* must be a pointer to a class"
                           : "left side of .* must be a class or reference to a class",
                     EF_NONE);
  }
  if (!right->isPointerToMemberType()) {
    return env.error("right side of .* or ->* must be a pointer-to-member", EF_NONE);
  }
  const PointerToMemberType* ptm = right->asPointerToMemberTypeC();
  // A member of a template parameter's class is known for an instance only.
  if (ptm->inClassNAT->isTypeVariable() || ptm->inClassNAT->isPseudoInstantiation() ||
      ptm->inClassNAT->isDependentQType()) {
    return env.dependentType();
  }
  const CompoundType* object = l->asCompoundTypeC();
  // Zero means unrelated, one is usable and more is ambiguous. If D reaches B through two separate
  // non-virtual bases, the count is 2 and the member could belong to either B. The class itself
  // has to count as one, since the zero case reports "not equal to or derived from".
  const int subobjects =
      ptm->inClassNAT->isCompoundType() ? object->countBaseSubobjects(ptm->inClass()) : 0;
  const FeString sides = FeString("the left side of .* or ->* has type ") +
                         quotedName(object->name) + ", but this ";
  if (subobjects == 0) {
    return env.error(sides + "is not equal to or derived from " +
                         quotedName(ptm->inClassNAT->name) +
                         ", the class whose members the right side can point at",
                     EF_NONE);
  }
  if (subobjects > 1) {
    return env.error(sides + "is derived from " + quotedName(ptm->inClassNAT->name) +
                         " ambiguously (in more than one way)",
                     EF_NONE);
  }
  Type* member = ptm->atType;
  // makePointerToMember refuses reference members, so wrapping the member type in a reference
  // below cannot make a reference to a reference.
  xassert(!member->isReference());
  // An object reached through a pointer is an lvalue. For .* the answer comes from `left->type`,
  // because `l` has already lost its reference.
  return arrow || left->type->isReference() ? env.makeReferenceType(member) : member;
}

}  // namespace

Type* operandType(Env& env, Type* t) { return env.decayedType(t); }

Type* E_unary::itcheck(Env& env, Expression*& replacement) {
  expr->tcheck(env, expr);
  // The overload attempt needs the operand's type with its reference, so it comes before `t` is
  // stripped. When it returns a type, `replacement` may already hold a call in place of this node.
  if (Type* overloaded = tryUnaryOperatorOverload(env, replacement, expr, unaryOpToOverloadable(op))) {
    return overloaded;
  }
  Type* t = expr->type->asRval();
  const bool arithmeticOrEnum = isArithmeticOrEnum(t);
  switch (op) {
    case UNY_PLUS:
      // Promotion makes the result int for a char operand: +c has type int, not char.
      if (arithmeticOrEnum) return promotedType(env, t);
      if (t->isPointerType()) return t;
      return env.errorForType(t, FeString("argument to unary + must be of arithmetic, "
                                          "enumeration, or pointer type, not ") +
                                     typeText(t));
    case UNY_MINUS:
      if (arithmeticOrEnum) return promotedType(env, t);
      return env.errorForType(
          t, FeString("argument to unary - must be of arithmetic or enumeration type, not ") +
                 typeText(t));
    case UNY_NOT:
      // Error and dependent operands skip the test: the first has been reported already, and the
      // second is not known yet.
      if (!t->isError() && !t->isSimple(ST_DEPENDENT) && !convertsToBool(env, t)) {
        env.errorForType(t, FeString("argument to unary ! must be convertible to bool; ") +
                                typeText(t) + " is not");
      }
      // The result is bool even after the message above, so the enclosing expression is still
      // checked with a usable type.
      return env.getSimpleType(ST_BOOL);
    case UNY_BITNOT:
      if (isIntegralType(t) || t->isEnumType()) return promotedType(env, t);
      return env.errorForType(
          t, FeString("argument to unary ~ must be of integer or enumeration type, not ") +
                 typeText(t));
    default:
      xfailure("bad operator kind");
  }
}

Type* E_effect::itcheck(Env& env, Expression*& replacement) {
  // Two slots although there is one operand: for a postfix operator, tryBinaryOperatorOverload
  // fills the second with the int that marks the postfix form.
  ArgumentInfoArray argInfo(2);
  checkArgument(env, expr, argInfo[0]);
  if (argInfo[0].overloadSet.isNotEmpty()) {
    return env.error(FeString("cannot use overloaded function name with ") + effectOpName(op),
                     EF_NONE);
  }
  const OverloadableOp overloadable = effectOpToOverloadable(op);
  // Postfix x++ is resolved as a binary operator with a null right operand, matching the
  // declaration operator++(int); prefix ++x is resolved as a unary one.
  Type* overloaded =
      isPostfixEffect(op)
          ? tryBinaryOperatorOverload(env, replacement, expr, nullptr, overloadable, argInfo)
          : tryUnaryOperatorOverload(env, replacement, expr, overloadable);
  if (overloaded) return overloaded;
  Type* t = expr->type->asRval();
  // Postfix yields the old value, so its type carries no reference. Prefix yields the operand
  // itself, and lvalueType settles its form.
  return isPostfixEffect(op) ? t : lvalueType(env, t);
}

Type* E_binary::itcheck(Env& env, Expression*& replacement) {
  ArgumentInfoArray argInfo(2);
  // Both entries must be filled before the overload attempt, which reads operand types and
  // overload sets from `argInfo` and not only from the expressions.
  checkArgument(env, e1, argInfo[0]);
  checkArgument(env, e2, argInfo[1]);

  // Must precede the comparison rule below, which would give f < x the type bool without looking
  // at its operands.
  if (op == BIN_LESS && e1->type->isFunctionType()) {
    return env.error("cannot apply '<' to a function", EF_DISAMBIGUATING);
  }
  if (isOverloadableBinaryOp(op)) {
    if (Type* overloaded = tryBinaryOperatorOverload(env, replacement, e1, e2,
                                                     binaryOpToOverloadable(op, false), argInfo)) {
      return overloaded;
    }
  }
  // Reached when no user operator[] was chosen. For int a[10], the sum a + i decays `a` and has
  // type int*, and the dereference makes that int&. i[a] works as well, since BIN_PLUS takes the
  // pointer from either side.
  if (op == BIN_BRACKETS) {
    // a[i] is *(a + i); this node leaves the tree.
    replacement = new E_deref(new E_binary(e1, BIN_PLUS, e2));
    // Checks e1 and e2 again as operands of the new sum. The check may replace the node once more,
    // so the type is read from the slot afterwards.
    replacement->tcheck(env, replacement);
    return replacement->type;
  }

  // Decay waits until overloading has been tried, because that needs the operands' own types. An
  // int[10] becomes int* here, which the pointer cases below rely on.
  Type* l = operandType(env, e1->type);
  Type* r = operandType(env, e2->type);
  switch (op) {
    case BIN_EQUAL:
    case BIN_NOTEQUAL:
    case BIN_LESS:
    case BIN_GREATER:
    case BIN_LESSEQ:
    case BIN_GREATEREQ:
    case BIN_AND:
    case BIN_OR:
    case BIN_IMPLIES:
    case BIN_EQUIVALENT:
      return env.getSimpleType(ST_BOOL);
    case BIN_PLUS:
      // 1 + p takes the type of `p` from the right; p + 1 falls to arithmeticResult, which returns
      // the left type because a pointer is not arithmetic.
      return isArithmeticOrEnum(l) && r->isPointerType() ? r : arithmeticResult(env, l, r);
    case BIN_MINUS:
      // p - q is typed int, whereas p - 1 goes to arithmeticResult and keeps the type of `p`.
      return l->isPointerType() && r->isPointerType() ? env.getSimpleType(ST_INT)
                                                      : arithmeticResult(env, l, r);
    case BIN_MULT:
    case BIN_DIV:
    case BIN_MOD:
    case BIN_BITAND:
    case BIN_BITXOR:
    case BIN_BITOR:
    case BIN_MINIMUM:
    case BIN_MAXIMUM:
      return arithmeticResult(env, l, r);
    case BIN_LSHIFT:
    case BIN_RSHIFT:
      // The right operand has no say in the type: for a char c, c << 1L is int, not long.
      return isArithmeticOrEnum(l) ? promotedType(env, l) : l;
    case BIN_COMMA:
      // The undecayed type with its reference, so (a, b) is an lvalue when `b` is one.
      return e2->type;
    case BIN_DOT_STAR:
    case BIN_ARROW_STAR:
      return pointerToMemberResult(env, e1, l, r, op == BIN_ARROW_STAR);
    default:
      xfailure("illegal op code");
  }
}

Type* E_assign::itcheck(Env& env, Expression*& replacement) {
  ArgumentInfoArray argInfo(2);
  checkArgument(env, target, argInfo[0]);
  checkArgument(env, src, argInfo[1]);
  // The true asks for the assignment form of `op`, where E_binary passes false for the plain
  // operator.
  if (Type* overloaded = tryBinaryOperatorOverload(env, replacement, target, src,
                                                   binaryOpToOverloadable(op, true), argInfo)) {
    return overloaded;
  }
  // An overloaded function name on the right is settled by the target: fp = f picks the f that
  // fits the type of `fp`. If a user operator= wins instead, the overload attempt has already
  // matched the name to that operator's parameter.
  if (argInfo[1].overloadSet.isNotEmpty()) {
    resolveAddressOfOverload(env, src, target->type, argInfo[1].overloadSet);
  }
  // Keeps the target's reference, so the assignment can itself be used as an lvalue.
  return target->type;
}

Type* E_cond::itcheck(Env& env, Expression*&) {
  cond->tcheck(env, cond);
  Type* condType = cond->type;
  // A bad condition is only reported; both branches are still checked, so they get types and their
  // own messages.
  if (!condType->isError() && !condType->isSimple(ST_DEPENDENT) && !convertsToBool(env, condType)) {
    env.errorForType(condType, FeString("cannot convert ") + typeText(condType) +
                                   " to bool for conditional of ?:");
  }
  th->tcheck(env, th);
  el->tcheck(env, el);
  // Has to come before the typing rules, which compare and convert concrete types.
  if (condType->containsGeneralDependent() || th->type->containsGeneralDependent() ||
      el->type->containsGeneralDependent()) {
    return env.dependentType();
  }
  // What follows is C's rule only.
  if (env.lang.isCplusplus) return conditionalTypeCplusplus(env, this);
  Type* second = th->type->asRval();
  Type* third = el->type->asRval();
  // Arithmetic operands meet in their common type, an rvalue.
  if (isArithmeticOrEnum(second) && isArithmeticOrEnum(third) &&
      !second->equalsUnderFlags(third)) {
    // c ? 1 : 2.0 is double. Equal types do not come here, so two chars stay char instead of being
    // promoted to int.
    return usualArithmeticType(env, second, third);
  }
  // When one side is a void pointer the other side's type is chosen: c ? (void*)0 : p has the type
  // of `p`, and so does the reverse order, which takes the second operand.
  const bool secondIsVoidPointer =
      second->isPointerType() && second->asPointerTypeC()->atType->isVoid();
  Type* chosen = secondIsVoidPointer ? el->type : th->type;
  const bool bothLvalues = th->type->isReference() && el->type->isReference();
  return bothLvalues ? chosen : chosen->asRval();
}

Type* E_deref::itcheck(Env& env, Expression*& replacement) {
  ptr->tcheck(env, ptr);
  if (Type* overloaded = tryUnaryOperatorOverload(env, replacement, ptr, OP_STAR)) {
    return overloaded;
  }
  Type* t = ptr->type->asRval();
  // Dereferencing a function gives the function again, so *f and **f have the same type as `f`.
  if (t->isFunctionType()) return t;
  if (t->isPointerType()) return env.makeReferenceType(t->asPointerType()->atType);
  // `t` has not been decayed, so arrays need their own case: for int a[3], *a is int&.
  if (t->isArrayType()) return env.makeReferenceType(t->asArrayType()->eltType);
  return env.errorForType(t, FeString("cannot dereference non-pointer ") + typeText(t));
}

Type* checkAddrOf(Env& env, Expression*& slot, LookupFlagSet flags,
                  FoundVariableSet& candidates) {
  // The slot must hold the address-of node on entry. Name positions call this directly with their
  // own flags and candidates.
  E_addrOf* addr = slot->asE_addrOf();
  // Taken before the check, which may put another node in `addr->expr`; the variable found is read
  // from this original node later.
  E_variable* evar = addr->expr->isE_variable() ? addr->expr->asE_variable() : nullptr;
  const bool qualified = evar && evar->name->isPQ_qualifier();
  // Keeps C::m inside a member function from being read as an access through the implicit this,
  // which would lose the pointer-to-member form.
  if (qualified) flags |= LF_NO_IMPL_THIS;
  checkWithLookupFlags(env, addr->expr, flags, candidates);

  Type* t = addr->expr->type;
  if (t->isError()) return t;
  if (t->containsGeneralDependent()) return env.dependentType();
  if (qualified) {
    xassert(evar->var);
    // Taking the address uses the function, so its body is asked for whether or not the member is
    // static, ahead of the branch that returns.
    requireFunctionBody(env, evar->var);
    // A static member has no receiver and falls through to the ordinary pointer below.
    if (evar->var->hasFlag(DF_MEMBER) && !evar->var->hasFlag(DF_STATIC)) {
      return makePointerToMember(env, evar->var, evar->name->loc);
    }
  }
  // A function's type carries no reference, so the lvalue test below would reject it.
  if (t->isFunctionType()) return env.makePointerType(CV_NONE, t);
  if (Type* overloaded = tryUnaryOperatorOverload(env, slot, addr->expr, OP_AMPERSAND)) {
    return overloaded;
  }
  if (!t->isReference()) {
    return env.errorForType(t, FeString("cannot take address of non-lvalue ") + typeText(t));
  }
  return env.pointerTo(t->asRval());
}

Type* E_addrOf::itcheck(Env& env, Expression*& replacement) {
  FoundVariableSet candidates;
  // `replacement` still holds this node here, as checkAddrOf requires. The candidates are dropped,
  // since no surrounding name position wants them.
  return checkAddrOf(env, replacement, LF_NONE, candidates);
}

Type* makePointerToMember(Env& env, Variable* member, SourceLocation loc) {
  xassert(!member->hasFlag(DF_STATIC));
  if (member->type->isFunctionType()) {
    xassert(member->type->asFunctionType()->isMethod());
  }
  if (member->type->isVoid()) return env.error(loc, "attempted to make a pointer to member to void");
  if (member->type->isReference()) {
    return env.error(loc, "attempted to make a pointer to member to a reference");
  }
  // The class is the one that declares the member, not the one written: &D::x with int x declared
  // in base B has type int B::*.
  CompoundType* inClass0 = member->scope ? member->scope->curCompound : nullptr;
  xassert(inClass0);
  return env.typeFactory.makePointerToMemberType(inClass0, CV_NONE, member->type);
}

}  // namespace norba
