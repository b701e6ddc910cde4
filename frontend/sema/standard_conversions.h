// Standard conversion sequences: the 8-bit StandardConversion code in three
// groups (lvalue transformation, promotion or conversion, qualification),
// its helpers, and getStandardConversion, which decides whether and how a
// value of one type becomes a value of another. The arithmetic helpers it
// shares with the operators live in arithmetic_conversions.h.
#ifndef NORBA_FRONTEND_SEMA_STANDARD_CONVERSIONS_H
#define NORBA_FRONTEND_SEMA_STANDARD_CONVERSIONS_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"

namespace norba {

class Type;
class TypeFactory;

enum StandardConversion : unsigned char {
  SC_IDENTITY = 0,

  SC_LVAL_TO_RVAL = 1,
  SC_ARRAY_TO_PTR = 2,
  SC_FUNC_TO_PTR = 3,
  SC_GROUP_1_MASK = 3,

  SC_QUAL_CONV = 4,
  SC_GROUP_3_MASK = 4,

  SC_INT_PROM = 0x10,
  SC_FLOAT_PROM = 0x20,
  SC_INT_CONV = 0x30,
  SC_FLOAT_CONV = 0x40,
  SC_FLOAT_INT_CONV = 0x50,
  SC_PTR_CONV = 0x60,
  SC_PTR_MEMB_CONV = 0x70,
  SC_BOOL_CONV = 0x80,
  SC_GROUP_2_MASK = 0xF0,

  SC_ERROR = 0xFF,
};

inline StandardConversion operator|(StandardConversion a, StandardConversion b) {
  return static_cast<StandardConversion>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline StandardConversion operator&(StandardConversion a, StandardConversion b) {
  return static_cast<StandardConversion>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline StandardConversion operator~(StandardConversion a) {
  return static_cast<StandardConversion>(~static_cast<unsigned>(a) & 0xFFu);
}
inline StandardConversion& operator|=(StandardConversion& a, StandardConversion b) {
  return a = a | b;
}
inline StandardConversion& operator&=(StandardConversion& a, StandardConversion b) {
  return a = a & b;
}

// "SC_IDENTITY", "SC_ERROR", else the group 1, group 3 and group 2 names
// joined by "|"; an impossible value prints "bad code: " and the number.
FeString toString(StandardConversion sc);

// Clears SC_LVAL_TO_RVAL; other values stay.
StandardConversion removeLval(StandardConversion sc);

// Every group that `a` uses is used by `b` with the same value.
bool isSubsequenceOf(StandardConversion a, StandardConversion b);

// 0 exact match, 1 promotion, 2 conversion.
int getRank(StandardConversion sc);

// The destination is int (or <prom_int>, <prom_arith>) and the source a
// type that promotes to int: the small integer types, bool or an enum.
bool isIntegralPromotion(const Type* src, const Type* dest);

// The conversion from a value of `src` (of kind `special`) to `dest`, or
// SC_ERROR; with `errorMsg` given, a failure writes the reason there.
// `destIsReceiver` is true when `dest` is a method's implicit object
// parameter, which may bind an rvalue to a non-const reference.
StandardConversion getStandardConversion(FeString* errorMsg, SpecialExpr special, Type* src,
                                         Type* dest, bool destIsReceiver = false);

// `second` equals `first` up to top-level cv (placeholders match the
// classes they stand for), or both are classes and `second` derives from
// `first`.
bool isReferenceRelated(const Type* first, const Type* second);
// 0 when not reference-related; 2 when related with the same cv flags,
// else 0.
int referenceCompatibility(const Type* first, const Type* second);
inline bool isReferenceCompatible(const Type* first, const Type* second) {
  return referenceCompatibility(first, second) != 0;
}

// The concrete type a polymorphic built-in operator parameter of the
// placeholder `destId` takes when `src` reaches it by `sconv`; a new type,
// when needed, comes from `tf`.
Type* getConcreteDestType(TypeFactory& tf, Type* src, StandardConversion sconv,
                          SimpleTypeId destId);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_STANDARD_CONVERSIONS_H
