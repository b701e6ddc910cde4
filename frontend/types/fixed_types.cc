// The fixed simple types and the fixed CV-atomic types over them. Both
// arrays live in this one file so that the simple types are built first and
// destroyed last.
#include "frontend/types/atomic_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"

namespace norba {

// The position of an entry is its meaning: fixed() below picks an element by using the
// SimpleTypeId as the index. The entries must therefore follow the numbering of the enumeration
// without gaps. SimpleType(ST_INT) is the fifth entry, for instance, so fixed(ST_INT) finds it
// only while ST_INT is 4. A new id needs its entry at the matching place here and in the CV-atomic
// array below.
const SimpleType SimpleType::fixedSimpleTypes[NUM_SIMPLE_TYPES] = {
    SimpleType(ST_CHAR),
    SimpleType(ST_UNSIGNED_CHAR),
    SimpleType(ST_SIGNED_CHAR),
    SimpleType(ST_BOOL),
    SimpleType(ST_INT),
    SimpleType(ST_UNSIGNED_INT),
    SimpleType(ST_LONG_INT),
    SimpleType(ST_UNSIGNED_LONG_INT),
    SimpleType(ST_LONG_LONG_INT),
    SimpleType(ST_UNSIGNED_LONG_LONG_INT),
    SimpleType(ST_SHORT_INT),
    SimpleType(ST_UNSIGNED_SHORT_INT),
    SimpleType(ST_WCHAR_T),
    SimpleType(ST_FLOAT),
    SimpleType(ST_DOUBLE),
    SimpleType(ST_LONG_DOUBLE),
    SimpleType(ST_VOID),
    SimpleType(ST_ELLIPSIS),
    SimpleType(ST_CDTOR),
    SimpleType(ST_ERROR),
    SimpleType(ST_DEPENDENT),
    SimpleType(ST_IMPLICIT_INT),
    SimpleType(ST_NOTFOUND),
    SimpleType(ST_PROM_INT),
    SimpleType(ST_PROM_ARITH),
    SimpleType(ST_INTEGRAL),
    SimpleType(ST_ARITH),
    SimpleType(ST_ARITH_NOBOOL),
    SimpleType(ST_ANY_OBJ),
    SimpleType(ST_NON_VOID),
    SimpleType(ST_ANY_TYPE),
    SimpleType(ST_PRET_STRIP_REF),
    SimpleType(ST_PRET_PTM),
    SimpleType(ST_PRET_ARITH_CONV),
    SimpleType(ST_PRET_FIRST),
    SimpleType(ST_PRET_FIRST_PTR2REF),
    SimpleType(ST_PRET_SECOND),
    SimpleType(ST_PRET_SECOND_PTR2REF),
};

namespace {
// The fixed types are constant; a CV-atomic type holds its atomic type by a
// plain pointer, which none of these objects writes through.
AtomicType* fixed(SimpleTypeId id) {
  // The elements are const objects, so writing through the returned pointer would be undefined
  // behaviour; the cast only fits the pointer type that CVAtomicType stores. The id is used as an
  // index without a range check and must be below NUM_SIMPLE_TYPES.
  return const_cast<SimpleType*>(&SimpleType::fixedSimpleTypes[id]);
}
}  // namespace

// Uses the same order as fixedSimpleTypes, so one id selects an unqualified CV-atomic type here
// and its atomic type there. The entries store addresses into that array rather than copies, so
// comparing atomic pointers is enough to recognise the same fixed simple type.
const CVAtomicType fixedCVAtomicTypes[NUM_SIMPLE_TYPES] = {
    {fixed(ST_CHAR), CV_NONE},
    {fixed(ST_UNSIGNED_CHAR), CV_NONE},
    {fixed(ST_SIGNED_CHAR), CV_NONE},
    {fixed(ST_BOOL), CV_NONE},
    {fixed(ST_INT), CV_NONE},
    {fixed(ST_UNSIGNED_INT), CV_NONE},
    {fixed(ST_LONG_INT), CV_NONE},
    {fixed(ST_UNSIGNED_LONG_INT), CV_NONE},
    {fixed(ST_LONG_LONG_INT), CV_NONE},
    {fixed(ST_UNSIGNED_LONG_LONG_INT), CV_NONE},
    {fixed(ST_SHORT_INT), CV_NONE},
    {fixed(ST_UNSIGNED_SHORT_INT), CV_NONE},
    {fixed(ST_WCHAR_T), CV_NONE},
    {fixed(ST_FLOAT), CV_NONE},
    {fixed(ST_DOUBLE), CV_NONE},
    {fixed(ST_LONG_DOUBLE), CV_NONE},
    {fixed(ST_VOID), CV_NONE},
    {fixed(ST_ELLIPSIS), CV_NONE},
    {fixed(ST_CDTOR), CV_NONE},
    {fixed(ST_ERROR), CV_NONE},
    {fixed(ST_DEPENDENT), CV_NONE},
    {fixed(ST_IMPLICIT_INT), CV_NONE},
    {fixed(ST_NOTFOUND), CV_NONE},
    {fixed(ST_PROM_INT), CV_NONE},
    {fixed(ST_PROM_ARITH), CV_NONE},
    {fixed(ST_INTEGRAL), CV_NONE},
    {fixed(ST_ARITH), CV_NONE},
    {fixed(ST_ARITH_NOBOOL), CV_NONE},
    {fixed(ST_ANY_OBJ), CV_NONE},
    {fixed(ST_NON_VOID), CV_NONE},
    {fixed(ST_ANY_TYPE), CV_NONE},
    {fixed(ST_PRET_STRIP_REF), CV_NONE},
    {fixed(ST_PRET_PTM), CV_NONE},
    {fixed(ST_PRET_ARITH_CONV), CV_NONE},
    {fixed(ST_PRET_FIRST), CV_NONE},
    {fixed(ST_PRET_FIRST_PTR2REF), CV_NONE},
    {fixed(ST_PRET_SECOND), CV_NONE},
    {fixed(ST_PRET_SECOND_PTR2REF), CV_NONE},
};

}  // namespace norba
