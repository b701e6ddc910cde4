// The arithmetic side of the standard conversions that operators and
// constant evaluation share: which types are arithmetic or integral, the
// integral promotions and the usual arithmetic conversions, over simple-type
// ids (frontend/ast/cc_flags.h) and over types.
#ifndef NORBA_FRONTEND_SEMA_ARITHMETIC_CONVERSIONS_H
#define NORBA_FRONTEND_SEMA_ARITHMETIC_CONVERSIONS_H

#include "frontend/ast/cc_flags.h"

namespace norba {

class Env;
class Type;

// char, unsigned char, signed char, bool, short int, unsigned short int and
// wchar_t become int; every other id stays.
SimpleTypeId promotedId(SimpleTypeId id);

// The rank of an integer type after promotion: 0 for int, 1 for long int, 2
// for long long int (signed or not), and whether it is unsigned.
int getIntegerLength(SimpleTypeId id, bool& isUnsigned);

// The common type of two arithmetic ids: the widest floating type when
// either is floating, else the promoted integer type of the larger rank,
// unsigned when either is.
SimpleTypeId usualArithmeticConversions(SimpleTypeId left, SimpleTypeId right);

// A simple integer or floating type (bool and the character types count).
bool isArithmeticType(const Type* t);
// A simple integer type (bool and the character types count).
bool isIntegralType(const Type* t);
// The promoted type of an arithmetic or enum type (an enum gives int).
Type* promotedType(Env& env, Type* t);
// The common type of two arithmetic or enum types (an enum counts as int).
Type* usualArithmeticType(Env& env, Type* left, Type* right);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ARITHMETIC_CONVERSIONS_H
