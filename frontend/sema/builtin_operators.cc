/*
 * Enters the candidate functions of the built-in operators in an environment's table and, for one
 * use of a binary operator, works out which of them to offer the overload resolver. Registration
 * runs first and fills the table with plain functions for unary operators and candidate sets for
 * binary ones. At a use, a set turns both operands into lists of possible types, combines them
 * into parameter types and passes the matching functions to the resolver. Three of the four kinds
 * of set make functions on demand and keep them, with a generation number that stops one being
 * offered twice in the same resolution.
 */
#include "frontend/sema/builtin_operators.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/sema/arithmetic_conversions.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/least_upper_bound.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "builtinops";

// ---- pre-filters: the operand type a family considers
Type* withoutReference(Type* t, bool) { return t->asRval(); }

// Null makes the caller skip this operand type, so both operands have to be pointers. A literal 0
// is dropped here too: `p - 0` gets no pointer difference from this family, only the
// pointer-minus-int candidate.
Type* pointerOnly(Type* t, bool) { return t->asRval()->isPointerType() ? t->asRval() : nullptr; }

// The left operand of an assignment: a reference to a non-const pointer,
// enum or pointer to member.
Type* assignableScalar(Type* t, bool) {
  if (!t->isReference()) return nullptr;
  Type* r = t->asRval();
  // The test is on the type referred to, after the reference is gone: `int* const&` is refused,
  // while `const int*&` passes because its const belongs to the pointee.
  if (r->isConst()) return nullptr;
  return r->isPointerType() || r->isEnumType() || r->isPointerToMemberType() ? r : nullptr;
}

// ---- post-filters: the types a family admits
bool isPointerToObject(const Type* t) {
  // Pointer subtraction counts elements, which needs a pointee with a size; void and function
  // types have none.
  if (!t->isPointerType()) return false;
  const Type* at = t->asPointerTypeC()->atType;
  return !at->isVoid() && !at->isFunctionType();
}
bool isPointerOrEnum(const Type* t) { return t->isPointerType() || t->isEnumType(); }
bool isPointerEnumOrMember(const Type* t) {
  return isPointerOrEnum(t) || t->isPointerToMemberType();
}
bool isPointerOrMember(const Type* t) {
  return t->isPointerType() || t->isPointerToMemberType();
}
bool anyType(const Type*) { return true; }

Variable* makeBuiltin(Env& env, Type* retType, OverloadableOp op,
                      std::initializer_list<ImplicitParam> params) {
  Variable* v = env.declareFunction(retType, env.operatorNames[op], params, FF_BUILTINOP);
  v->addFlags(DF_BUILTIN);
  return v;
}

// Fills the table in the fixed order of the built-in operators.
class Registrar {
 public:
  Registrar(Env& env, BuiltinOperatorTable& table) : env(env), table(table) {}

  Type* simple(SimpleTypeId id, CvQualifiers cv = CV_NONE) { return env.getSimpleType(id, cv); }
  Type* ref(Type* t) { return env.makeReferenceType(t); }
  Type* ptr(Type* t, CvQualifiers cv = CV_NONE) { return env.makePointerType(cv, t); }

  void unary(SimpleTypeId ret, OverloadableOp op, Type* x) {
    table.unary[op].push_back(makeBuiltin(env, simple(ret), op, {{x, "x"}}));
  }
  void binary(SimpleTypeId ret, OverloadableOp op, Type* x, Type* y) {
    // Even a single function is wrapped in a set, so that fixed and on-demand families sit in one
    // list per operator and are called the same way.
    table.binary[op].push_back(std::make_unique<PolymorphicCandidateSet>(
        makeBinaryBuiltin(env, simple(ret), op, x, y)));
  }
  void binary(SimpleTypeId ret, std::initializer_list<OverloadableOp> ops, Type* x, Type* y) {
    for (OverloadableOp op : ops) binary(ret, op, x, y);
  }
  // Each operator with `x` and then with its volatile form `vx`.
  void binaryWithVolatile(SimpleTypeId ret, std::initializer_list<OverloadableOp> ops, Type* x,
                          Type* vx, Type* y) {
    // The two forms stay adjacent per operator: for {+=, -=} the calls are += with x, += with vx,
    // then -= with x, -= with vx.
    for (OverloadableOp op : ops) {
      binary(ret, op, x, y);
      binary(ret, op, vx, y);
    }
  }
  void predicate(SimpleTypeId ret, std::initializer_list<OverloadableOp> ops,
                 PredicateCandidateSet::PreFilter pre, PredicateCandidateSet::PostFilter post) {
    for (OverloadableOp op : ops) {
      // Each operator needs a set of its own. A set looks up its stored functions by type alone,
      // so one shared by < and > would hand out the < function for both.
      table.binary[op].push_back(std::make_unique<PredicateCandidateSet>(ret, pre, post));
    }
  }

  void run();

 private:
  Env& env;
  BuiltinOperatorTable& table;
};

void Registrar::run() {
  Type* intType = simple(ST_INT);
  Type* boolType = simple(ST_BOOL);
  // Placeholder ids stand for a group of types, so one registered function covers, say, all
  // promoted arithmetic operands instead of one function per type.
  Type* promArith = simple(ST_PROM_ARITH);
  Type* promInt = simple(ST_PROM_INT);
  Type* arithRef = ref(simple(ST_ARITH));
  Type* volArithRef = ref(simple(ST_ARITH, CV_VOLATILE));
  Type* noBoolRef = ref(simple(ST_ARITH_NOBOOL));
  Type* volNoBoolRef = ref(simple(ST_ARITH_NOBOOL, CV_VOLATILE));
  Type* anyObjPtr = ptr(simple(ST_ANY_OBJ));
  Type* anyObjPtrRef = ref(anyObjPtr);
  // The volatile qualifies the pointer itself, not the object it points at: the form is a
  // reference to `T* volatile`.
  Type* volAnyObjPtrRef = ref(ptr(simple(ST_ANY_OBJ), CV_VOLATILE));
  Type* integralRef = ref(simple(ST_INTEGRAL));
  Type* volIntegralRef = ref(simple(ST_INTEGRAL, CV_VOLATILE));

  // Increment and decrement: per operand family the prefix forms, then the
  // postfix ones (with their dummy int).
  unary(ST_PRET_FIRST, OP_PLUSPLUS, arithRef);
  unary(ST_PRET_FIRST, OP_PLUSPLUS, volArithRef);
  // Postfix operators are entered as binary ones because of the dummy int. They yield the old
  // value, not the operand, hence a result type without the reference.
  binaryWithVolatile(ST_PRET_STRIP_REF, {OP_PLUSPLUS}, arithRef, volArithRef, intType);
  // Decrement uses the placeholder without bool, since C++ defines ++ on bool but not --.
  unary(ST_PRET_FIRST, OP_MINUSMINUS, noBoolRef);
  unary(ST_PRET_FIRST, OP_MINUSMINUS, volNoBoolRef);
  binaryWithVolatile(ST_PRET_STRIP_REF, {OP_MINUSMINUS}, noBoolRef, volNoBoolRef, intType);
  for (OverloadableOp op : {OP_PLUSPLUS, OP_MINUSMINUS}) {
    unary(ST_PRET_FIRST, op, anyObjPtrRef);
    unary(ST_PRET_FIRST, op, volAnyObjPtrRef);
  }
  binaryWithVolatile(ST_PRET_STRIP_REF, {OP_PLUSPLUS, OP_MINUSMINUS}, anyObjPtrRef,
                     volAnyObjPtrRef, intType);

  unary(ST_PRET_FIRST_PTR2REF, OP_STAR, ptr(simple(ST_NON_VOID)));
  unary(ST_PRET_FIRST, OP_PLUS, ptr(simple(ST_ANY_TYPE)));
  unary(ST_PRET_FIRST, OP_PLUS, promArith);
  unary(ST_PRET_FIRST, OP_MINUS, promArith);
  unary(ST_PRET_FIRST, OP_BITNOT, promInt);

  // The operands of ->* have two unrelated types, a class pointer and a member pointer, so the
  // op(T, T) scheme of the predicate sets does not fit.
  table.binary[OP_ARROW_STAR].push_back(std::make_unique<ArrowStarCandidateSet>());
  binary(ST_PRET_ARITH_CONV, {OP_STAR, OP_DIV, OP_PLUS, OP_MINUS, OP_MINIMUM, OP_MAXIMUM},
         promArith, promArith);
  binary(ST_BOOL, {OP_LESS, OP_GREATER, OP_LESSEQ, OP_GREATEREQ, OP_EQUAL, OP_NOTEQUAL},
         promArith, promArith);
  // Addition and subscripting take the pointer on either side, subtraction only on the left. The
  // result follows the pointer's position: the first parameter for `p + 2`, the second for `2 +
  // p`.
  binary(ST_PRET_FIRST, OP_PLUS, anyObjPtr, intType);
  binary(ST_PRET_FIRST_PTR2REF, OP_BRACKETS, anyObjPtr, intType);
  binary(ST_PRET_FIRST, OP_MINUS, anyObjPtr, intType);
  binary(ST_PRET_SECOND, OP_PLUS, intType, anyObjPtr);
  binary(ST_PRET_SECOND_PTR2REF, OP_BRACKETS, intType, anyObjPtr);
  predicate(ST_INT, {OP_MINUS}, &pointerOnly, &isPointerToObject);
  predicate(ST_BOOL, {OP_LESS, OP_GREATER, OP_LESSEQ, OP_GREATEREQ}, &withoutReference,
            &isPointerOrEnum);
  predicate(ST_BOOL, {OP_EQUAL, OP_NOTEQUAL}, &withoutReference, &isPointerEnumOrMember);
  binary(ST_PRET_ARITH_CONV, {OP_MOD, OP_AMPERSAND, OP_BITXOR, OP_BITOR}, promInt, promInt);
  binary(ST_PRET_FIRST, {OP_LSHIFT, OP_RSHIFT}, promInt, promInt);
  binaryWithVolatile(ST_PRET_FIRST, {OP_ASSIGN, OP_MULTEQ, OP_DIVEQ, OP_PLUSEQ, OP_MINUSEQ},
                     arithRef, volArithRef, promArith);
  // Arithmetic targets are covered by the placeholder entries above; this set adds assignment to
  // pointers, enums and pointers to members, where the parameter type depends on the left operand.
  table.binary[OP_ASSIGN].push_back(
      std::make_unique<AssignmentCandidateSet>(ST_PRET_FIRST, &assignableScalar, &anyType));
  binaryWithVolatile(ST_PRET_FIRST, {OP_PLUSEQ, OP_MINUSEQ}, anyObjPtrRef, volAnyObjPtrRef,
                     intType);
  binaryWithVolatile(ST_PRET_FIRST,
                     {OP_MODEQ, OP_LSHIFTEQ, OP_RSHIFTEQ, OP_BITANDEQ, OP_BITXOREQ, OP_BITOREQ},
                     integralRef, volIntegralRef, promInt);
  unary(ST_BOOL, OP_NOT, boolType);
  binary(ST_BOOL, {OP_AND, OP_OR}, boolType, boolType);
  binary(ST_PRET_ARITH_CONV, OP_QUESTION, promArith, promArith);
  // With ST_PRET_FIRST the function returns T itself, so `c ? p : q` has the common type of p and
  // q.
  predicate(ST_PRET_FIRST, {OP_QUESTION}, &withoutReference, &isPointerOrMember);

  for (int op = 0; op < NUM_OVERLOADABLE_OPS; op++) {
    table.unary[op].shrink_to_fit();
    table.binary[op].shrink_to_fit();
  }
}

}  // namespace

Variable* makeBinaryBuiltin(Env& env, Type* retType, OverloadableOp op, Type* x, Type* y) {
  return makeBuiltin(env, retType, op, {{x, "x"}, {y, "y"}});
}

std::vector<Type*> operandTypes(const ArgumentInfo& arg) {
  std::vector<Type*> types;
  // The overload set is looked at first because an argument that names overloaded functions
  // carries its possible types there and not in `type`.
  if (arg.overloadSet.isNotEmpty()) {
    for (FoundVariableIter it(arg.overloadSet); !it.isDone(); it.adv()) {
      types.push_back(it.data()->type);
    }
  } else if (arg.type && arg.type->asRval()->isCompoundType()) {
    // The class type itself is not listed. An object with operator int() and operator char*()
    // gives {int, char*}; a class with an empty conversion list gives no types, and then the
    // on-demand sets offer nothing for it.
    CompoundType* ct = arg.type->asRval()->asCompoundTypeC();
    for (PtrListIter it(ct->conversionOperators); !it.isDone(); it.adv()) {
      types.push_back(static_cast<Variable*>(it.data())->type->asFunctionType()->retType);
    }
  } else if (arg.type) {
    types.push_back(arg.type);
  }
  return types;
}

// Needs the environment's operator names to be in place, since they name the functions. Entries
// are appended, so a second call on the same table would enter every candidate again.
void BuiltinOperatorTable::registerBuiltinOperators(Env& env) {
  Registrar registrar(env, *this);
  registrar.run();
}

void PolymorphicCandidateSet::instantiateCandidates(Env&, OverloadResolver& resolver,
                                                    OverloadableOp, const ArgumentInfo&,
                                                    const ArgumentInfo&) {
  // Offered whatever the operands are; matching them against the placeholder parameters is left to
  // the resolver.
  resolver.processCandidate(var);
}

void PredicateCandidateSet::instantiateCandidates(Env& env, OverloadResolver& resolver,
                                                  OverloadableOp op, const ArgumentInfo& left,
                                                  const ArgumentInfo& right) {
  // Starts a new resolution: functions stamped with an older number count as not yet offered. The
  // first call moves it from 0 to 1.
  generation++;
  for (Type* l : operandTypes(left)) {
    Type* lf = preFilter(l, true);
    if (!lf) continue;
    // Every left type is paired with every right type. Two conversion results on the left and
    // three on the right give up to six pairs, several of which may lead to the same T.
    for (Type* r : operandTypes(right)) {
      Type* rf = preFilter(r, false);
      if (!rf) continue;
      bool wasAmbiguous = false;
      Type* t = computeLUB(env, lf, rf, wasAmbiguous);
      if (wasAmbiguous) {
        // An ambiguous pair has no T to build a function for, yet the resolver must hear of it.
        // One op(void, void) function per set stands in for such pairs and is reused; the
        // remaining pairs are still tried.
        if (!ambiguousPlaceholder) {
          Type* voidType = env.getSimpleType(ST_VOID);
          ambiguousPlaceholder = makeBinaryBuiltin(env, voidType, op, voidType, voidType);
        }
        resolver.addAmbiguousArgumentsCandidate(ambiguousPlaceholder);
        continue;
      }
      if (!t) {
        // A zero literal takes the other operand's pointer type when the two have no common type:
        // `p == 0` with an int* p gives T = int* and so op(int*, int*).
        if (right.special == SE_ZERO && lf->isPointerType()) {
          t = lf;
        } else if (left.special == SE_ZERO && rf->isPointerType()) {
          t = rf;
        } else {
          continue;
        }
      }
      // The filter judges the combined type, not the operands. For subtraction, an int* and a
      // void* that combine to void* are refused here although both passed the pre-filter.
      if (postFilter(t)) instantiate(env, resolver, op, t);
    }
  }
}

void PredicateCandidateSet::instantiate(Env& env, OverloadResolver& resolver, OverloadableOp op,
                                        Type* t) {
  Instantiation* found = nullptr;
  for (Instantiation& inst : instantiations) {
    // The hash comparison is a cheap test that spares most entries the full structural one.
    if (inst.type->hash() == t->hash() && inst.type->equalsUnderFlags(t)) found = &inst;
  }
  if (found && found->generation == generation) {
    overloadTrace() << "cset: already given to resolver: " << t->toString() << std::endl;
    return;
  }
  if (found) {
    overloadTrace() << "cset: already instantiated: " << t->toString() << std::endl;
  } else {
    // Generation 0 cannot match the current one, which is at least 1 by now; the real stamp
    // follows below for new and reused entries alike.
    instantiations.push_back({t, makeNewCandidate(env, op, t), 0});
    // Taken after push_back, which may move the entries. The pointer holds because the vector does
    // not grow again before its last use.
    found = &instantiations.back();
    overloadTrace() << "cset: made new instantiation: " << t->toString() << " (" << t->hash()
                    << ")" << std::endl;
  }
  found->generation = generation;
  resolver.processCandidate(found->function);
}

Variable* PredicateCandidateSet::makeNewCandidate(Env& env, OverloadableOp op, Type* t) {
  Type* retType = t;
  // Relies on the order of the ids: concrete types come up to ST_VOID, the result placeholders
  // after it. Comparison gives bool op(int*, int*), while ?: keeps T and gives int* op(int*,
  // int*).
  if (retAlgorithm <= ST_VOID) {
    retType = env.getSimpleType(retAlgorithm);
  } else {
    xassert(retAlgorithm == ST_PRET_FIRST);
  }
  return makeBinaryBuiltin(env, retType, op, t, t);
}

void AssignmentCandidateSet::instantiateCandidates(Env& env, OverloadResolver& resolver,
                                                   OverloadableOp op, const ArgumentInfo& left,
                                                   const ArgumentInfo&) {
  // The right operand plays no part in choosing T; whether it converts to the second parameter is
  // for the resolver to find out.
  generation++;
  for (Type* l : operandTypes(left)) {
    if (Type* lf = preFilter(l, true)) instantiate(env, resolver, op, lf);
  }
}

Variable* AssignmentCandidateSet::makeNewCandidate(Env& env, OverloadableOp op, Type* t) {
  xassert(retAlgorithm == ST_PRET_FIRST);
  // `t` comes from the pre-filter with its reference removed, so it can serve as the value
  // parameter. A left operand of type int*& yields int*& op(int*&, int*).
  Type* tRef = env.makeReferenceType(t);
  return makeBinaryBuiltin(env, tRef, op, tRef, t);
}

void ArrowStarCandidateSet::instantiateCandidates(Env& env, OverloadResolver& resolver,
                                                  OverloadableOp op, const ArgumentInfo& left,
                                                  const ArgumentInfo& right) {
  xassert(op == OP_ARROW_STAR);
  generation++;
  for (Type* l : operandTypes(left)) {
    l = l->asRval();
    if (!l->isPointerType() || !l->asPointerType()->atType->isCompoundType()) continue;
    CompoundType* c = l->asPointerType()->atType->asCompoundTypeC();
    for (Type* r : operandTypes(right)) {
      r = r->asRval();
      if (!r->isPointerToMemberType()) continue;
      PointerToMemberType* ptm = r->asPointerToMemberType();
      // The class of the member pointer need not be a real class type, so that is tested before
      // inClass() is used. The member may come from a base of the pointee: Derived* with `int
      // Base::*` passes, Base* with `int Derived::*` does not.
      if (!ptm->inClassNAT->isCompoundType() || !c->hasBaseClass(ptm->inClass())) continue;
      // Both types are rebuilt without their own top-level qualifiers, so `C*` and `C* const`
      // share one function. The pointee is passed on as it is, which keeps `const C*` distinct.
      Type* lp = env.makePointerType(CV_NONE, l->asPointerType()->atType);
      Type* rp = env.typeFactory.makePointerToMemberType(ptm->inClassNAT, CV_NONE, ptm->atType);
      // Serves the trace message only; the search below compares the types themselves, so equal
      // keys do no harm.
      const std::uint32_t key = lp->hash() * 1000 + rp->hash();
      const FeString pair = FeString("(") + lp->toString() + ", " + rp->toString() + ")";
      Instantiation* found = nullptr;
      for (Instantiation& inst : instantiations) {
        if (inst.pointer->equalsUnderFlags(lp) && inst.member->equalsUnderFlags(rp)) {
          found = &inst;
        }
      }
      if (found && found->generation == generation) {
        overloadTrace() << "->*set: already given to resolver: " << pair << std::endl;
        continue;
      }
      if (found) {
        overloadTrace() << "->*set: already instantiated: " << pair << std::endl;
      } else {
        // The selected member takes on the qualifiers of the object: `const C*` with `int C::*`
        // gives a function returning const int&.
        const CvQualifiers cv = lp->asPointerType()->atType->getCVFlags();
        Type* member = env.typeFactory.applyCVToType(env.currentLocation(), cv, ptm->atType,
                                                     nullptr);
        // A null result means the qualifiers could not be applied; the member's type is then used
        // unchanged, so the function still gets a return type.
        if (!member) member = ptm->atType;
        Variable* f = makeBinaryBuiltin(env, env.makeReferenceType(member), op, lp, rp);
        instantiations.push_back({lp, rp, f, 0});
        found = &instantiations.back();
        overloadTrace() << "->*set: made new instantiation: " << pair << " (" << key << ")"
                        << std::endl;
      }
      found->generation = generation;
      resolver.processCandidate(found->function);
    }
  }
}

}  // namespace norba
