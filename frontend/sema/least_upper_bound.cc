/*
 * Finds the type in which two operand types can meet. computeLUB handles two pointers to classes
 * first, then a pointer to void paired with another pointer, and last types that differ only in cv
 * flags, which CvCombiner merges level by level. Null means no bound, with `wasAmbiguous` telling
 * a clash of base classes from a plain mismatch. checkComputeLUB runs the same computation against
 * a stated expectation and reports a difference as an error.
 */
#include "frontend/sema/least_upper_bound.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "lub";

// Clears the flags of the outermost level only: `int const * const` becomes `int const *`. Kinds
// not listed come back unchanged.
Type* withoutOwnCv(Env& env, Type* t) {
  switch (t->getTag()) {
    case BaseType::T_ATOMIC:
      return env.makeCVAtomicType(t->asCVAtomicType()->atomic, CV_NONE);
    case BaseType::T_POINTER:
      return env.makePointerType(CV_NONE, t->asPointerType()->atType);
    case BaseType::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = t->asPointerToMemberType();
      return env.typeFactory.makePointerToMemberType(ptm->inClassNAT, CV_NONE, ptm->atType);
    }
    default:
      return t;
  }
}

// Walks both similar types in parallel, building T1's shape with the union
// of the cv flags; once a level gains a flag one side lacks, every
// enclosing level below the top gains const.
class CvCombiner {
 public:
  explicit CvCombiner(Env& env) : env(env) {}

  // Recurses before asking for a level's own flags, because a difference found deeper decides
  // whether this level gains const. For `int **` and `int const **` the innermost level becomes
  // const and sets addConst, the middle pointer then gains const, and the top one does not, giving
  // `int const * const *`.
  Type* combine(Type* t1, Type* t2, bool top) {
    switch (t1->getTag()) {
      case BaseType::T_ATOMIC:
        return env.makeCVAtomicType(t1->asCVAtomicType()->atomic, levelCv(t1, t2, top));
      case BaseType::T_POINTER: {
        Type* inner = combine(t1->getAtType(), t2->getAtType(), false);
        return env.makePointerType(levelCv(t1, t2, top), inner);
      }
      case BaseType::T_REFERENCE:
        return env.makeReferenceType(combine(t1->getAtType(), t2->getAtType(), false));
      case BaseType::T_FUNCTION:
      case BaseType::T_ARRAY:
        return t1;
      case BaseType::T_POINTERTOMEMBER: {
        Type* inner = combine(t1->getAtType(), t2->getAtType(), false);
        return env.typeFactory.makePointerToMemberType(
            t1->asPointerToMemberType()->inClassNAT, levelCv(t1, t2, top), inner);
      }
      default:
        xfailure("bad type code");
    }
  }

 private:
  // Depends on addConst, so it must be called once per level, from the innermost outwards.
  CvQualifiers levelCv(Type* t1, Type* t2, bool top) {
    const CvQualifiers c1 = t1->getCVFlags();
    const CvQualifiers c2 = t2->getCVFlags();
    CvQualifiers cv = static_cast<CvQualifiers>(c1 | c2);
    if (addConst) {
      if (!top) cv = static_cast<CvQualifiers>(cv | CV_CONST);
    } else if (cv != c1 || cv != c2) {
      // Takes effect from the next enclosing level on; this level already has the union.
      addConst = true;
    }
    return cv;
  }

  Env& env;
  bool addConst = false;
};

CompoundType* pointedClass(Type* t) {
  return t->isPointerType() ? t->asPointerType()->atType->ifCompoundType() : nullptr;
}

bool isPointerToVoid(Type* t) { return t->isPointerType() && t->asPointerType()->atType->isVoid(); }

}  // namespace

Type* computeLUB(Env& env, Type* t1, Type* t2, bool& wasAmbiguous) {
  wasAmbiguous = false;
  CompoundType* c1 = pointedClass(t1);
  CompoundType* c2 = pointedClass(t2);
  if (c1 && c2) {
    const CvQualifiers cv1 = t1->getAtType()->getCVFlags();
    const CvQualifiers cv2 = t2->getAtType()->getCVFlags();
    const CvQualifiers cv = static_cast<CvQualifiers>(cv1 | cv2);
    CompoundType* bound = CompoundType::leastUpperBound(c1, c2, wasAmbiguous);
    if (bound) {
      // An operand is reused only if its class is the bound, it already carries the merged flags
      // and the pointer itself has none. For `Derived const *` and `Base *` the bound is Base but
      // the merged const is missing from the second operand, so `Base const *` is built.
      if (bound == c1 && cv == cv1 && t1->getCVFlags() == CV_NONE) return t1;
      if (bound == c2 && cv == cv2 && t2->getCVFlags() == CV_NONE) return t2;
      return env.makePointerType(CV_NONE, env.makeCVAtomicType(bound, cv));
    }
    // Unrelated classes still meet in a pointer to void with the merged flags; only an ambiguous
    // base gives null.
    if (wasAmbiguous) return nullptr;
    return env.makePointerType(CV_NONE, env.getSimpleType(ST_VOID, cv));
  }
  if ((isPointerToVoid(t1) && t2->isPointerType()) ||
      (isPointerToVoid(t2) && t1->isPointerType())) {
    const CvQualifiers cv =
        static_cast<CvQualifiers>(t1->getAtType()->getCVFlags() | t2->getAtType()->getCVFlags());
    return env.makePointerType(CV_NONE, env.getSimpleType(ST_VOID, cv));
  }
  if (!t1->equalsUnderFlags(t2, BaseType::EF_SIMILAR)) return nullptr;
  // With a difference at most in the top flags there is nothing to merge below, and the result is
  // a value whose own cv flags do not matter.
  if (t1->equalsUnderFlags(t2, BaseType::EF_IGNORE_TOP_CV)) return withoutOwnCv(env, t1);
  CvCombiner combiner(env);
  return combiner.combine(t1, t2, true);
}

void checkComputeLUB(Env& env, Type* t1, Type* t2, Type* expected, int code) {
  // The code arrives as a plain int. Once it is in range, the default case below can only be
  // LUB_AMBIGUOUS.
  if (code < LUB_NONE || code > LUB_AMBIGUOUS) {
    env.error("bad computeLUB code");
    return;
  }
  bool wasAmbiguous = false;
  Type* answer = computeLUB(env, t1, t2, wasAmbiguous);
  bool holds = false;
  switch (code) {
    case LUB_NONE:
      holds = !answer && !wasAmbiguous;
      break;
    case LUB_TYPE:
      holds = answer && answer->equalsUnderFlags(expected);
      break;
    default:
      holds = !answer && wasAmbiguous;
      break;
  }
  // Read once, on the first call that gets here; later changes to the tracing setting are not
  // seen.
  static const bool tracing = isTracing("computeLUB");
  if (!tracing && holds) return;

  const FeString call = FeString("LUB(") + t1->toString() + ", " + t2->toString() + ")";
  FeString expectation = "fail";
  // `expected` is read for LUB_TYPE alone, so the other codes put no demand on it.
  if (code == LUB_TYPE) expectation = FeString("yield `") + expected->toString() + "'";
  if (code == LUB_AMBIGUOUS) expectation = "fail with an ambiguity";
  FeString outcome = "failed";
  if (answer) outcome = FeString("yielded `") + answer->toString() + "'";
  if (wasAmbiguous) outcome = "failed with an ambiguity";

  if (tracing) traceStream("computeLUB") << call << ": " << outcome << "\n";
  if (!holds) {
    env.error(FeString("I expected ") + call + " to " + expectation + ", but instead it " +
              outcome);
  }
}

}  // namespace norba
