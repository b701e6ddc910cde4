/*
 * Decides how a value of one type converts to another by taking both types apart in step and
 * collecting the steps in one code. getStandardConversion starts a ConversionAttempt, whose run
 * first applies the lvalue transformation, then peels pointer-like levels from both sides while
 * comparing their cv flags, and last settles what remains as a value or as a pointee. The
 * attempt's fields carry the code and the depth from step to step, so an attempt serves one run.
 * The other functions read finished codes group by group, or answer narrower questions about two
 * types.
 */
#include "frontend/sema/standard_conversions.h"

#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/types/atomic_type.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "stdconv";

// cv flags a conversion may not drop; restrict may be dropped freely.
constexpr CvQualifiers kCheckedCv = CV_CONST | CV_VOLATILE | CV_OWNER;

const char* groupOneName(unsigned code) {
  static const char* const kNames[] = {nullptr, "SC_LVAL_TO_RVAL", "SC_ARRAY_TO_PTR",
                                       "SC_FUNC_TO_PTR"};
  // Group 1 is a number from 0 to 3, not a set of bits, so the masked code is the index. 0 gives
  // null, which toString skips.
  return kNames[code & SC_GROUP_1_MASK];
}

const char* groupTwoName(unsigned code) {
  static const char* const kNames[] = {nullptr,          "SC_INT_PROM",      "SC_FLOAT_PROM",
                                       "SC_INT_CONV",    "SC_FLOAT_CONV",    "SC_FLOAT_INT_CONV",
                                       "SC_PTR_CONV",    "SC_PTR_MEMB_CONV", "SC_BOOL_CONV"};
  // SC_BOOL_CONV is 0x80, so the last valid index is 8; toString refuses larger codes before it
  // calls this.
  return kNames[(code & SC_GROUP_2_MASK) >> 4];
}

bool isBroadPlaceholder(const Type* t) {
  return t->isSimple(ST_ANY_OBJ) || t->isSimple(ST_NON_VOID) || t->isSimple(ST_ANY_TYPE);
}

// The cv of a type, looking through arrays to the innermost element.
CvQualifiers innerCv(const Type* t) {
  while (t->isArrayType()) t = t->asArrayTypeC()->eltType;
  return t->getCVFlags();
}

// The destination's cv at one level; a broad placeholder takes the source's.
CvQualifiers destCv(const Type* src, const Type* dest) {
  // With the source's own cv on both sides, a placeholder level adds no SC_QUAL_CONV and passes
  // both cv tests.
  return isBroadPlaceholder(dest) ? innerCv(src) : innerCv(dest);
}

bool isArithmeticOrEnum(const Type* t) {
  if (t->isEnumType()) return true;
  if (!t->isCVSimpleType()) return false;
  const SimpleTypeId id = t->asSimpleTypeC()->type;
  return id == ST_PROM_INT || id == ST_PROM_ARITH ||
         (simpleTypeInfo(id).flags & (STF_INTEGER | STF_FLOAT)) != 0;
}

bool isIntegralOrEnum(const Type* t) {
  return t->isEnumType() || t->isIntegerType() || t->isSimple(ST_PROM_INT);
}

bool isFloating(const Type* t) {
  return t->isCVSimpleType() && (simpleTypeInfo(t->asSimpleTypeC()->type).flags & STF_FLOAT) != 0;
}

const char* kindWord(const Type* t) {
  switch (t->getTag()) {
    case BaseType::T_ATOMIC:
      return "atomic";
    case BaseType::T_POINTER:
      return "pointer";
    case BaseType::T_REFERENCE:
      return "reference";
    case BaseType::T_FUNCTION:
      return "function";
    case BaseType::T_ARRAY:
      return "array";
    default:
      return "ptr-to-member";
  }
}

// The class a class type or a pseudo-instantiation stands for, or null.
CompoundType* classOf(const Type* t) {
  if (t->isCompoundType()) return t->asCompoundTypeC();
  return nullptr;
}

// One attempt at a conversion: the state the steps share.
class ConversionAttempt {
 public:
  ConversionAttempt(FeString* errorMsg, SpecialExpr special, Type* src, Type* dest,
                    bool destIsReceiver)
      : errorMsg(errorMsg),
        special(special),
        givenSrc(src),
        givenDest(dest),
        destIsReceiver(destIsReceiver) {}
  ConversionAttempt(const ConversionAttempt&) = delete;
  ConversionAttempt& operator=(const ConversionAttempt&) = delete;

  StandardConversion run();

 private:
  // A failure: binding to a reference to const retries with the referred
  // type (a temporary will be bound); else the reason is written.
  StandardConversion fail(const char* reason);
  // Adds the cv difference of one pointer-like level; false when it failed
  // with `failure` set.
  bool compareLevelCv(Type* src, Type* dest, bool pointerLevel, StandardConversion& failure);
  // Changes src and dest in place to what is left to compare. When `done` is set, the returned
  // code is the final answer, which can be a success as well as an error.
  StandardConversion lvalueTransformation(Type*& src, Type*& dest, bool& done);
  StandardConversion valueConversion(Type* src, Type* dest);

  FeString* errorMsg;
  SpecialExpr special;
  // The types as the caller passed them. The steps peel copies, because fail needs the originals
  // for its message and its second attempt.
  Type* givenSrc;
  Type* givenDest;
  bool destIsReceiver;

  // Group 2 holds a number, so joining two of its values yields a different one: SC_INT_PROM |
  // SC_FLOAT_PROM is 0x30, which reads as SC_INT_CONV.
  StandardConversion ret = SC_IDENTITY;
  // True as long as the destination is const at each level compared so far; only then may a deeper
  // level change its cv.
  bool allConst = true;
  // Levels peeled so far: pointers, references, pointers to member, and the decay of an array or
  // function. At 0 run compares values; 1 is the only depth at which it converts to void or to a
  // base class.
  int ptrCtorsStripped = 0;
};

StandardConversion ConversionAttempt::fail(const char* reason) {
  if (givenDest->isReferenceToConst()) {
    // The second attempt starts again from SC_IDENTITY, and its destination is no longer a
    // reference, so it cannot retry once more. For example, int& to const double& fails on the
    // atomic types, then int& to const double gives SC_LVAL_TO_RVAL | SC_FLOAT_INT_CONV, 0x51.
    return getStandardConversion(errorMsg, special, givenSrc, givenDest->asRval(), destIsReceiver);
  }
  if (errorMsg) {
    *errorMsg = FeString("cannot convert `") + givenSrc->toString() + "' to `" +
                givenDest->toString() + "': " + reason;
  }
  return SC_ERROR;
}

bool ConversionAttempt::compareLevelCv(Type* src, Type* dest, bool pointerLevel,
                                       StandardConversion& failure) {
  const CvQualifiers s = innerCv(src);
  const CvQualifiers d = destCv(src, dest);
  if (s != d) {
    if (pointerLevel) {
      ret |= SC_QUAL_CONV;
    } else {
      // A reference level comes before anything has been recorded, and its cv change is not
      // recorded either: int& to const int& stays SC_IDENTITY.
      xassert(ret == SC_IDENTITY);
    }
  }
  if ((s & kCheckedCv & ~d) != 0) {
    failure = fail("the source has some cv flag that the dest does not");
    return false;
  }
  // Stops int** to const int**: the first level is not const in the destination, so allConst is
  // false when int meets const int. With const int* const* as the destination the first level is
  // const and the change is allowed.
  if (!allConst && s != d) {
    failure = fail("changed cv flags below non-const pointer");
    return false;
  }
  ptrCtorsStripped++;
  allConst = allConst && (d & CV_CONST) != 0;
  return true;
}

StandardConversion ConversionAttempt::lvalueTransformation(Type*& src, Type*& dest, bool& done) {
  if (src->isReference() && !src->asRval()->isFunctionType() && !src->asRval()->isArrayType() &&
      !dest->isReference()) {
    ret = SC_LVAL_TO_RVAL;
    src = src->asRval();
    if (CompoundType* ct = classOf(src)) {
      // Stripping the reference means reading the object as a value, which needs the complete
      // class; binding a reference to it does not come this way.
      if (ct->forward) {
        done = true;
        return fail("type must be complete to strip '&'");
      }
    }
    return ret;
  }
  if (src->isReference() || !dest->isReference()) {
    const bool arrayToPtr = src->asRval()->isArrayType() && dest->isPointerType();
    const bool funcToPtr = src->isFunctionType() && dest->isPointerType();
    if (!arrayToPtr && !funcToPtr) return ret;
    // Both sides step below the pointer, so run carries on with the element or pointee. int[3] to
    // const int* leaves int and const int, with SC_ARRAY_TO_PTR | SC_QUAL_CONV (6) in ret. A
    // function type stays as it is, being already the pointee.
    src = arrayToPtr ? src->asRval()->asArrayTypeC()->eltType : src;
    dest = dest->getAtType();
    const CvQualifiers s = innerCv(src);
    const CvQualifiers d = destCv(src, dest);
    ret = arrayToPtr ? SC_ARRAY_TO_PTR : SC_FUNC_TO_PTR;
    if (arrayToPtr && special == SE_STRINGLIT && s == CV_CONST && d == CV_NONE) {
      // A string literal may still become a pointer to non-const char.
      ret |= SC_QUAL_CONV;
    } else {
      if (s != d) ret |= SC_QUAL_CONV;
      if ((s & kCheckedCv & ~d) != 0) {
        done = true;
        return fail("the source has some cv flag that the dest does not");
      }
    }
    // This level bypasses compareLevelCv, so its bookkeeping is done here.
    allConst = (d & CV_CONST) != 0;
    ptrCtorsStripped = 1;
    return ret;
  }
  // Binding an rvalue to a reference.
  if (!destIsReceiver && !dest->isReferenceToConst()) {
    done = true;
    return fail("attempt to bind an rvalue to a non-const reference");
  }
  // From here on the referred type is compared like a plain value: an int rvalue to const double&
  // ends as SC_FLOAT_INT_CONV.
  dest = dest->asRval();
  CompoundType* srcClass = classOf(src);
  CompoundType* destClass = classOf(dest);
  if (srcClass && destClass && srcClass != destClass && srcClass->hasBaseClass(destClass)) {
    done = true;
    // A derived-class rvalue binds to a base-class reference. Nothing has been recorded in ret
    // yet, so this is the whole code.
    return SC_PTR_CONV;
  }
  return ret;
}

StandardConversion ConversionAttempt::valueConversion(Type* src, Type* dest) {
  // Only the atomics are compared, since the top-level cv of a copied value does not matter: const
  // int to int is SC_IDENTITY.
  if (src->asCVAtomicTypeC()->atomic->equals(dest->asCVAtomicTypeC()->atomic)) return ret;
  // Must come before the SC_INT_CONV test, which an enum to int would pass too; the result would
  // then have rank 2 instead of 1.
  if (isIntegralPromotion(src, dest)) return ret | SC_INT_PROM;
  if (src->isSimple(ST_FLOAT) && dest->isSimple(ST_DOUBLE)) return ret | SC_FLOAT_PROM;
  if (isArithmeticOrEnum(src) && dest->isSimple(ST_BOOL)) return ret | SC_BOOL_CONV;
  if (isIntegralOrEnum(src) && dest->isIntegerType()) return ret | SC_INT_CONV;
  if (isFloating(src) && isFloating(dest)) return ret | SC_FLOAT_CONV;
  if (isArithmeticOrEnum(src) && isArithmeticOrEnum(dest) && (isFloating(src) || isFloating(dest))) {
    return ret | SC_FLOAT_INT_CONV;
  }
  return fail("incompatible atomic types");
}

StandardConversion ConversionAttempt::run() {
  Type* src = givenSrc;
  Type* dest = givenDest;
  bool done = false;
  const StandardConversion transformed = lvalueTransformation(src, dest, done);
  if (done) return transformed;

  if (dest->isSimple(ST_BOOL)) {
    // Arrays and functions reach bool by way of a pointer, which gives 0x82 and 0x83. The loop
    // below would not run for them, because bool is atomic.
    if (src->asRval()->isArrayType()) return ret | SC_ARRAY_TO_PTR | SC_BOOL_CONV;
    if (src->asRval()->isFunctionType()) return ret | SC_FUNC_TO_PTR | SC_BOOL_CONV;
  }

  // Takes one type constructor off each side per turn and stops once either side is atomic. The
  // depths may still differ then: int** to void* leaves int* and void.
  while (!src->isCVAtomicType() && !dest->isCVAtomicType()) {
    if (src->getTag() != dest->getTag()) {
      if (src->isPointerType() && dest->isReference()) {
        return fail("cannot convert rvalue to lvalue");
      }
      return fail("different type constructors");
    }
    StandardConversion failure = SC_ERROR;
    switch (src->getTag()) {
      case BaseType::T_POINTER:
      case BaseType::T_REFERENCE: {
        const bool pointerLevel = src->isPointerType();
        src = src->getAtType();
        dest = dest->getAtType();
        if (!compareLevelCv(src, dest, pointerLevel, failure)) return failure;
        break;
      }
      case BaseType::T_FUNCTION:
        // Nothing is converted inside a function type, so the walk ends here with a match of the
        // whole type or a failure.
        if (src->equalsUnderFlags(dest, BaseType::EF_IGNORE_EXN_SPEC)) return ret;
        return fail("unequal function types");
      case BaseType::T_ARRAY:
        // For an array below a pointer or reference, compareLevelCv has already compared the
        // element's cv through innerCv.
        if (src->equalsUnderFlags(dest, BaseType::EF_IGNORE_ELT_CV)) return ret;
        return fail("unequal array types");
      case BaseType::T_POINTERTOMEMBER: {
        const PointerToMemberType* s = src->asPointerToMemberTypeC();
        const PointerToMemberType* d = dest->asPointerToMemberTypeC();
        if (!s->inClassNAT->equals(d->inClassNAT)) {
          if (ptrCtorsStripped > 0) {
            return fail("unequal member classes in ptr-to-member that is not the topmost type");
          }
          // Members convert from base to derived, the reverse of objects: int B::* goes to int
          // D::* if D contains exactly one B and that B is not virtual.
          if (d->inClass()->countBaseSubobjects(s->inClass()) != 1) {
            return fail("src member's class is not an unambiguous base of dest member's class");
          }
          if (d->inClass()->findVirtualSubobject(s->inClass())) {
            return fail("src member's class is a virtual base of dest member's class");
          }
          ret |= SC_PTR_MEMB_CONV;
        }
        src = s->atType;
        dest = d->atType;
        if (!compareLevelCv(src, dest, true, failure)) return failure;
        if (src->isFunctionType() && dest->isFunctionType()) {
          // The receiver belongs to the member's class, and the two classes may differ here after
          // SC_PTR_MEMB_CONV.
          if (src->equalsUnderFlags(dest, BaseType::EF_IGNORE_RECEIVER)) return ret;
          return fail("unequal function types");
        }
        break;
      }
      default:
        xfailure("bad type tag");
    }
  }

  if (src->equalsUnderFlags(dest, BaseType::EF_POLYMORPHIC)) return ret;
  // Holds for one level only, and whatever the pointee is: int* and int** both reach void* with
  // SC_PTR_CONV. A const int* has already failed in compareLevelCv, as void lacks the const.
  if (ptrCtorsStripped == 1 && dest->isVoid()) return ret | SC_PTR_CONV;

  if (!src->isCVAtomicType() || !dest->isCVAtomicType()) {
    if (dest->isSimple(ST_BOOL) && (src->isPointerType() || src->isPointerToMemberType())) {
      return ret | SC_BOOL_CONV;
    }
    // A zero has an atomic type, so the loop did not run for it and dest is still the whole
    // pointer type.
    if (special == SE_ZERO) {
      if (dest->isPointerType()) return ret | SC_PTR_CONV;
      if (dest->isPointerToMemberType()) return ret | SC_PTR_MEMB_CONV;
    }
    if (!errorMsg) return SC_ERROR;
    if (dest->isReference()) return fail("cannot convert rvalue to lvalue");
    const std::string reason =
        std::string("different type constructors, ") + kindWord(src) + " vs. " + kindWord(dest);
    return fail(reason.c_str());
  }

  // Nothing was peeled, so the value itself may change its representation. Below a pointer or
  // reference it may not: int* to double* fails at the end of this function.
  if (ptrCtorsStripped == 0) return valueConversion(src, dest);

  CompoundType* srcClass = classOf(src);
  CompoundType* destClass = classOf(dest);
  // Covers D* to B* and also D& to B&, since a reference counts as a peeled level. D** to B** has
  // depth 2 and goes on to the equality test, which it fails.
  if (ptrCtorsStripped == 1 && srcClass && destClass && srcClass->hasBaseClass(destClass)) {
    if (srcClass->countBaseSubobjects(destClass) > 1) return fail("base class is ambiguous");
    return ret | SC_PTR_CONV;
  }
  // The cv flags were settled when the level was peeled, so the atomics alone decide. This also
  // lets a string literal through, where const char meets char.
  if (src->asCVAtomicTypeC()->atomic->equals(dest->asCVAtomicTypeC()->atomic)) return ret;
  return fail("incompatible atomic types");
}

}  // namespace

FeString toString(StandardConversion sc) {
  const unsigned code = sc;
  if (code == SC_IDENTITY) return "SC_IDENTITY";
  if (code == SC_ERROR) return "SC_ERROR";
  // Bit 3 belongs to no group, and a group 2 value from 0x90 up would index past the end of the
  // table in groupTwoName.
  if ((code & 8) != 0 || (code & SC_GROUP_2_MASK) > SC_BOOL_CONV) {
    return FeString("bad code: ") + std::to_string(code).c_str();
  }
  std::string text;
  for (const char* name : {groupOneName(code), (code & SC_QUAL_CONV) ? "SC_QUAL_CONV" : nullptr,
                           groupTwoName(code)}) {
    if (!name) continue;
    if (!text.empty()) text += "|";
    text += name;
  }
  return text.c_str();
}

StandardConversion removeLval(StandardConversion sc) {
  // Compares the whole group, because SC_FUNC_TO_PTR (3) contains the bit of SC_LVAL_TO_RVAL (1)
  // and must stay. 0x11 becomes 0x10.
  if ((sc & SC_GROUP_1_MASK) == SC_LVAL_TO_RVAL) return sc & ~SC_GROUP_1_MASK;
  return sc;
}

bool isSubsequenceOf(StandardConversion a, StandardConversion b) {
  for (StandardConversion mask : {SC_GROUP_1_MASK, SC_GROUP_2_MASK, SC_GROUP_3_MASK}) {
    // The groups are compared as numbers: SC_INT_PROM (0x10) is not part of SC_INT_CONV (0x30)
    // although its bit is set there. A group that `a` leaves at 0 matches whatever `b` has.
    if ((a & mask) != 0 && (a & mask) != (b & mask)) return false;
  }
  return true;
}

int getRank(StandardConversion sc) {
  // Group 2 fills the high four bits, so the other groups cannot move a code across these limits:
  // 0x07 has rank 0, 0x17 rank 1, 0x34 rank 2. SC_ERROR also yields 2, so it has to be ruled out
  // beforehand.
  if (sc < 0x10) return 0;
  if (sc < 0x30) return 1;
  return 2;
}

bool isIntegralPromotion(const Type* src, const Type* dest) {
  if (!dest->isSimple(ST_INT) && !dest->isSimple(ST_PROM_INT) && !dest->isSimple(ST_PROM_ARITH)) {
    return false;
  }
  if (src->isEnumType()) return true;
  if (!src->isCVSimpleType()) return false;
  switch (src->asSimpleTypeC()->type) {
    case ST_CHAR:
    case ST_UNSIGNED_CHAR:
    case ST_SIGNED_CHAR:
    case ST_SHORT_INT:
    case ST_UNSIGNED_SHORT_INT:
    case ST_WCHAR_T:
    case ST_BOOL:
      return true;
    default:
      return false;
  }
}

bool isReferenceRelated(const Type* first, const Type* second) {
  if (second->equalsUnderFlags(first, BaseType::EF_IGNORE_TOP_CV | BaseType::EF_POLYMORPHIC)) {
    return true;
  }
  const CompoundType* firstClass = classOf(first);
  const CompoundType* secondClass = classOf(second);
  return firstClass && secondClass && secondClass->hasBaseClass(firstClass);
}

int referenceCompatibility(const Type* first, const Type* second) {
  if (!isReferenceRelated(first, second)) return 0;
  return first->getCVFlags() == second->getCVFlags() ? 2 : 0;
}

Type* getConcreteDestType(TypeFactory& tf, Type* src, StandardConversion sconv,
                          SimpleTypeId destId) {
  if ((sconv & SC_GROUP_1_MASK) == SC_LVAL_TO_RVAL) {
    src = src->asRval();
    sconv &= ~SC_GROUP_1_MASK;
  }
  // Once the lvalue step is gone only a group 2 value may remain; array or function decay and
  // qualification changes are refused.
  xassert(!(sconv & SC_GROUP_1_MASK));
  xassert(!(sconv & SC_GROUP_3_MASK));
  xassert(sconv == (sconv & SC_GROUP_2_MASK));
  if (sconv == SC_IDENTITY) return src;
  // The range test relies on the placeholders standing together in SimpleTypeId, from ST_PROM_INT
  // to ST_ANY_TYPE.
  if (destId < ST_PROM_INT || destId > ST_ANY_TYPE) xfailure("bad polymorphic type");
  switch (destId) {
    case ST_PROM_ARITH:
      // A short arrives with SC_INT_PROM and becomes int; a float arrives with SC_FLOAT_PROM and
      // becomes double.
      return tf.getSimpleType(sconv == SC_INT_PROM ? ST_INT : ST_DOUBLE);
    case ST_PROM_INT:
    case ST_INTEGRAL:
    case ST_ARITH:
    case ST_ARITH_NOBOOL:
      return tf.getSimpleType(ST_INT);
    default:
      xfailure("I don't think this is possible; conversion to very broad polymorphic type?");
  }
}

StandardConversion getStandardConversion(FeString* errorMsg, SpecialExpr special, Type* src,
                                         Type* dest, bool destIsReceiver) {
  // Each call has its own attempt, which is what lets fail call back in here without disturbing
  // the first one.
  ConversionAttempt attempt(errorMsg, special, src, dest, destIsReceiver);
  return attempt.run();
}

}  // namespace norba
