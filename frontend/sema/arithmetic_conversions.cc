/*
 * Works out the type in which arithmetic operands are computed. The functions on type ids do the
 * work: promotion replaces the small integer types, and the usual conversions promote both sides
 * and combine their ranks. The functions on Type objects wrap these, treating an enumeration as
 * int before they read an id, and expect operands that are enumerations or simple types.
 */
#include "frontend/sema/arithmetic_conversions.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/env.h"
#include "frontend/types/atomic_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "stdconv";

}  // namespace

// Unsigned short becomes int and not unsigned int, which presumes an int wider than short.
// Floating types and integers from int upwards come back unchanged.
SimpleTypeId promotedId(SimpleTypeId id) {
  switch (id) {
    case ST_CHAR:
    case ST_UNSIGNED_CHAR:
    case ST_SIGNED_CHAR:
    case ST_BOOL:
    case ST_SHORT_INT:
    case ST_UNSIGNED_SHORT_INT:
    case ST_WCHAR_T:
      return ST_INT;
    default:
      return id;
  }
}

// Returns a rank from 0 to 2, not a size in bytes. Only promoted integer ids are accepted; char or
// a floating id fails, so callers promote first.
int getIntegerLength(SimpleTypeId id, bool& isUnsigned) {
  switch (id) {
    case ST_INT:
    case ST_UNSIGNED_INT:
      isUnsigned = id == ST_UNSIGNED_INT;
      return 0;
    case ST_LONG_INT:
    case ST_UNSIGNED_LONG_INT:
      isUnsigned = id == ST_UNSIGNED_LONG_INT;
      return 1;
    case ST_LONG_LONG_INT:
    case ST_UNSIGNED_LONG_LONG_INT:
      isUnsigned = id == ST_UNSIGNED_LONG_LONG_INT;
      return 2;
    default:
      xfailure("bad id for getIntegerLength");
  }
}

SimpleTypeId usualArithmeticConversions(SimpleTypeId left, SimpleTypeId right) {
  // Runs from widest to narrowest, so float with double gives double. It must precede the integer
  // part, since getIntegerLength fails on floating ids.
  for (SimpleTypeId floating : {ST_LONG_DOUBLE, ST_DOUBLE, ST_FLOAT}) {
    if (left == floating || right == floating) return floating;
  }
  bool leftUnsigned = false;
  bool rightUnsigned = false;
  const int leftLength = getIntegerLength(promotedId(left), leftUnsigned);
  const int rightLength = getIntegerLength(promotedId(right), rightUnsigned);
  static const SimpleTypeId kByRank[] = {ST_INT,           ST_UNSIGNED_INT,
                                         ST_LONG_INT,      ST_UNSIGNED_LONG_INT,
                                         ST_LONG_LONG_INT, ST_UNSIGNED_LONG_LONG_INT};
  const int length = leftLength > rightLength ? leftLength : rightLength;
  // The table holds a signed and unsigned pair for each rank, so its order is part of this
  // formula: int with unsigned long gives 1 * 2 + 1 = 3, unsigned long.
  return kByRank[length * 2 + ((leftUnsigned || rightUnsigned) ? 1 : 0)];
}

bool isArithmeticType(const Type* t) {
  return t->isCVSimpleType() &&
         (simpleTypeInfo(t->asSimpleTypeC()->type).flags & (STF_INTEGER | STF_FLOAT)) != 0;
}

bool isIntegralType(const Type* t) { return t->isIntegerType(); }

Type* promotedType(Env& env, Type* t) {
  // An enumeration has no simple type id to read, so it is answered before asSimpleTypeC.
  if (t->isEnumType()) return env.getSimpleType(ST_INT);
  const SimpleTypeId id = t->asSimpleTypeC()->type;
  const SimpleTypeId promoted = promotedId(id);
  // Hands back the same type object when promotion changes nothing.
  return promoted == id ? t : env.getSimpleType(promoted);
}

Type* usualArithmeticType(Env& env, Type* left, Type* right) {
  const SimpleTypeId l = left->isEnumType() ? ST_INT : left->asSimpleTypeC()->type;
  const SimpleTypeId r = right->isEnumType() ? ST_INT : right->asSimpleTypeC()->type;
  return env.getSimpleType(usualArithmeticConversions(l, r));
}

}  // namespace norba
