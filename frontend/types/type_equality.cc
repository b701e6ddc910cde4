// Structural equality of types under equality flags.
#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

typedef BaseType::EqFlags EqFlags;

// The flags that survive the step below a pointer, reference or pointer to
// member, and below an array, a return type or a parameter.
constexpr EqFlags kBelowPointerMask = static_cast<EqFlags>(0x2C8);
// 0x2C8 is EF_TEMPLATE_MATCH, EF_POLYMORPHIC, EF_SIMILAR and EF_IGNORE_PARAM_CV; 0x288 is the same
// set without EF_SIMILAR. Similarity therefore reaches through chains of pointers but stops at an
// array element, a return type or a parameter. Neither mask holds EF_IGNORE_TOP_CV, so that flag
// covers one level unless a caller adds it again.
constexpr EqFlags kBelowArrayMask = static_cast<EqFlags>(0x288);

bool has(EqFlags flags, EqFlags f) { return (flags & f) != 0; }

bool ignoresTopCv(EqFlags flags) {
  return has(flags, BaseType::EF_IGNORE_TOP_CV) || has(flags, BaseType::EF_SIMILAR);
}

// The simple-type flags of `a` when it is CV-atomic over a simple type.
bool simpleFlagsOf(const Type* a, SimpleTypeFlags& flags, SimpleTypeId& id) {
  // Must come first, because asSimpleTypeC fails on other types. On false the output arguments
  // keep the caller's values.
  if (!a->isCVSimpleType()) return false;
  id = a->asSimpleTypeC()->type;
  flags = simpleTypeInfo(id).flags;
  return true;
}

// Whether `a` matches the polymorphic placeholder `placeholder`.
bool matchesPlaceholder(const Type* a, SimpleTypeId placeholder) {
  // These three placeholders are settled before the flags are read because they also accept types
  // that are not simple, such as pointers and classes. The remaining ones need simple-type flags,
  // so such types fail them below.
  switch (placeholder) {
    case ST_ANY_OBJ:
      return !a->isFunctionType() && !a->isSimple(ST_VOID);
    case ST_NON_VOID:
      return !a->isSimple(ST_VOID);
    case ST_ANY_TYPE:
      return true;
    default:
      break;
  }
  SimpleTypeFlags flags = STF_NONE;
  SimpleTypeId id = ST_ERROR;
  if (!simpleFlagsOf(a, flags, id)) return false;
  const bool promotedInteger = (flags & STF_INTEGER) && (flags & STF_PROM);
  const bool arithmetic = (flags & (STF_INTEGER | STF_FLOAT)) != 0;
  switch (placeholder) {
    case ST_PROM_INT:
      return promotedInteger;
    case ST_PROM_ARITH:
      return promotedInteger || (flags & STF_FLOAT);
    case ST_INTEGRAL:
      return (flags & STF_INTEGER) != 0;
    case ST_ARITH:
      return arithmetic;
    default:  // ST_ARITH_NOBOOL
      return arithmetic && id != ST_BOOL;
  }
}

bool isPlaceholder(const Type* b, SimpleTypeId& id) {
  if (!b->isCVSimpleType()) return false;
  id = b->asSimpleTypeC()->type;
  // Relies on the placeholders being contiguous in SimpleTypeId. An enumerator added inside this
  // range would reach the last default of matchesPlaceholder and be treated as ST_ARITH_NOBOOL.
  return id >= ST_PROM_INT && id <= ST_ANY_TYPE;
}

bool arrayEquals(const ArrayType* a, const ArrayType* b, EqFlags flags) {
  EqFlags eltFlags = flags & kBelowArrayMask;
  if (has(flags, BaseType::EF_IGNORE_ELT_CV)) {
    // The flag travels down until the element is no longer an array, then turns into
    // EF_IGNORE_TOP_CV. Comparing int const [2][3] with int [2][3], the outer step passes
    // EF_IGNORE_ELT_CV on, the inner step passes EF_IGNORE_TOP_CV, and the two int types compare
    // equal.
    eltFlags = eltFlags | (a->eltType->isArrayType() ? BaseType::EF_IGNORE_ELT_CV
                                                     : BaseType::EF_IGNORE_TOP_CV);
  }
  if (!a->eltType->equalsUnderFlags(b->eltType, eltFlags)) return false;
  // NO_SIZE and DYN_SIZE count as the same here: size -1 equals -2, but neither equals 3.
  // sizeParam takes no part in the comparison.
  if ((a->size < 0) != (b->size < 0)) return false;
  return a->size < 0 || a->size == b->size;
}
}  // namespace

bool Type::equalsUnderFlags(const Type* other, EqFlags flags) const {
  SimpleTypeId placeholder = ST_ERROR;
  // Tested before the tags, since a placeholder is itself CV-atomic and would otherwise never
  // match a pointer or function. Only `other` is examined, so swapping the operands can change the
  // answer.
  if (has(flags, EF_POLYMORPHIC) && isPlaceholder(other, placeholder)) {
    return matchesPlaceholder(this, placeholder);
  }
  if (getTag() != other->getTag()) return false;

  switch (getTag()) {
    case T_ATOMIC: {
      const CVAtomicType* a = asCVAtomicTypeC();
      const CVAtomicType* b = other->asCVAtomicTypeC();
      return a->atomic->equals(b->atomic) && (ignoresTopCv(flags) || a->cv == b->cv);
    }
    case T_POINTER: {
      const PointerType* a = asPointerTypeC();
      const PointerType* b = other->asPointerTypeC();
      if (!ignoresTopCv(flags) && a->cv != b->cv) return false;
      return a->atType->equalsUnderFlags(b->atType, flags & kBelowPointerMask);
    }
    case T_REFERENCE:
      return asReferenceTypeC()->atType->equalsUnderFlags(other->asReferenceTypeC()->atType,
                                                          flags & kBelowPointerMask);
    case T_FUNCTION:
      return asFunctionTypeC()->equals(other->asFunctionTypeC(), flags);
    case T_ARRAY:
      return arrayEquals(asArrayTypeC(), other->asArrayTypeC(), flags);
    case T_POINTERTOMEMBER: {
      const PointerToMemberType* a = asPointerToMemberTypeC();
      const PointerToMemberType* b = other->asPointerToMemberTypeC();
      if (a->inClassNAT != b->inClassNAT) return false;
      if (!ignoresTopCv(flags) && a->cv != b->cv) return false;
      return a->atType->equalsUnderFlags(b->atType, flags & kBelowPointerMask);
    }
    default:
      xfailure("bad tag");
  }
}

bool FunctionType::equals(const FunctionType* other, EqFlags flags) const {
  if (!has(flags, EF_IGNORE_RETURN) &&
      !retType->equalsUnderFlags(other->retType, flags & kBelowArrayMask)) {
    return false;
  }
  // Missing parameter information on either side ends the comparison as equal, so differences in
  // method status, varargs, parameters and exception specifications go unnoticed. Only the return
  // type has been checked by then.
  if (hasFlag(FF_NO_PARAM_INFO) || other->hasFlag(FF_NO_PARAM_INFO)) return true;
  if (!has(flags, EF_IGNORE_METHOD) && isMethod() != other->isMethod()) return false;
  if (acceptsVarargs() != other->acceptsVarargs()) return false;

  PtrListIter mine(params);
  PtrListIter theirs(other->params);
  // A receiver is skipped when the other side has none or when EF_IGNORE_RECEIVER is set. With
  // EF_IGNORE_METHOD, a method C::f(int) thus lines its int up with that of a plain f(int). Two
  // methods without EF_IGNORE_RECEIVER still compare receivers as ordinary first parameters.
  if (isMethod() && (!other->isMethod() || has(flags, EF_IGNORE_RECEIVER))) mine.adv();
  if (other->isMethod() && (!isMethod() || has(flags, EF_IGNORE_RECEIVER))) theirs.adv();
  EqFlags paramFlags = flags & kBelowArrayMask;
  // Added after masking, because kBelowArrayMask would remove it.
  if (has(flags, EF_IGNORE_PARAM_CV)) paramFlags = paramFlags | EF_IGNORE_TOP_CV;
  for (; !mine.isDone() && !theirs.isDone(); mine.adv(), theirs.adv()) {
    const Type* a = static_cast<const Variable*>(mine.data())->type;
    const Type* b = static_cast<const Variable*>(theirs.data())->type;
    if (!a->equalsUnderFlags(b, paramFlags)) return false;
  }
  if (!mine.isDone() || !theirs.isDone()) return false;

  if (!has(flags, EF_IGNORE_EXN_SPEC)) {
    // A null specification equals only another null one; a present but empty list differs from it.
    if (!exnSpec || !other->exnSpec) return !exnSpec && !other->exnSpec;
    PtrListIter a(exnSpec->types);
    PtrListIter b(other->exnSpec->types);
    for (; !a.isDone() && !b.isDone(); a.adv(), b.adv()) {
      // Listed types are compared exactly and in order, whatever flags the caller gave, so the
      // same two types in reverse order are unequal.
      if (!static_cast<const Type*>(a.data())->equalsUnderFlags(
              static_cast<const Type*>(b.data()))) {
        return false;
      }
    }
    if (!a.isDone() || !b.isDone()) return false;
  }
  return true;
}

}  // namespace norba
