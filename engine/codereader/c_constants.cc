/*
 * Folds an expression tree of the IR into a C value with its type. evaluateCConstant evaluates the
 * operands first, then hands them to the routine for a unary, shift or binary operator, which
 * picks the result type by C's rules and computes in __int128 or double. fitted then wraps an
 * integer result or refuses it. convertCValue serves casts as well as the operands of floating
 * operations, and irNumberOf turns a finished value into a double. A failure anywhere returns
 * false up through the recursion with the reason of the first operand that failed.
 */
#include "engine/codereader/c_constants.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"

namespace DVIR {
namespace {

// Integers beyond 2^53 have no exact double.
constexpr double kExactDoubleLimit = 9007199254740992.0;

CArithmetic integerType(CArithmetic::Class kind, int bits) { return CArithmetic{kind, bits}; }

// The lowest value of an integer type: -128 for 8 signed bits, 0 for an unsigned type and for
// _Bool. A floating type has no meaning here.
__int128 lowestOf(CArithmetic type) {
  return type.kind == CArithmetic::Signed ? -(static_cast<__int128>(1) << (type.bits - 1)) : 0;
}

__int128 highestOf(CArithmetic type) {
  // _Bool occupies 8 bits but holds 0 and 1, so its width must not decide its range.
  if (type.kind == CArithmetic::Bool) return 1;
  const int valueBits = type.kind == CArithmetic::Signed ? type.bits - 1 : type.bits;
  return (static_cast<__int128>(1) << valueBits) - 1;
}

bool holds(CArithmetic type, __int128 value) { return lowestOf(type) <= value && value <= highestOf(type); }

// The value modulo 2^bits in the type's range: what C stores of an integer
// in an unsigned type, and what gcc stores in a signed one.
__int128 wrapped(__int128 value, CArithmetic type) {
  const __int128 span = static_cast<__int128>(1) << type.bits;
  __int128 rest = value % span;
  // The remainder takes the sign of the value: -1 % 256 is -1, and adding 256 gives the 255 that
  // an unsigned char stores.
  if (rest < 0) rest += span;
  // The upper half of the span stands for the negative values: 200 in 8 signed bits is 200 - 256 =
  // -56.
  if (type.kind == CArithmetic::Signed && rest > highestOf(type)) rest -= span;
  return rest;
}

// Integer promotion: every integer type narrower than int, and _Bool, is int.
CArithmetic promoted(CArithmetic type) {
  if (type.kind == CArithmetic::Floating || (type.kind != CArithmetic::Bool && type.bits >= 32)) return type;
  return integerType(CArithmetic::Signed, 32);
}

// The usual arithmetic conversions of two operand types.
CArithmetic commonOf(CArithmetic left, CArithmetic right) {
  if (left.kind == CArithmetic::Floating || right.kind == CArithmetic::Floating) {
    // Only a floating operand can widen the result: a 64-bit integer with a float still gives a
    // float.
    const bool wide = (left.kind == CArithmetic::Floating && left.bits > 32) ||
                      (right.kind == CArithmetic::Floating && right.bits > 32);
    return CArithmetic{CArithmetic::Floating, wide ? 64 : 32};
  }
  left = promoted(left);
  right = promoted(right);
  if (left.kind == right.kind) return left.bits >= right.bits ? left : right;
  const CArithmetic unsignedOne = left.kind == CArithmetic::Unsigned ? left : right;
  const CArithmetic signedOne = left.kind == CArithmetic::Unsigned ? right : left;
  // At equal width the unsigned type wins, so int with unsigned int is computed as unsigned int. A
  // wider signed type holds all values of the unsigned one and wins instead: unsigned int with
  // long is long.
  if (unsignedOne.bits >= signedOne.bits) return unsignedOne;
  return signedOne;
}

// Takes the value as given, without a range check. The result starts with typeUnsure false, which
// is how a conversion clears that mark.
CValue integerValue(CArithmetic type, __int128 value) {
  CValue result;
  result.type = type;
  result.integer = value;
  return result;
}

CValue floatingValue(int bits, double value) {
  CValue result;
  result.type = CArithmetic{CArithmetic::Floating, bits};
  // A single is kept in a double but rounded through float, so that each step of a float
  // computation loses the digits it loses in C.
  result.real = bits == 32 ? static_cast<double>(static_cast<float>(value)) : value;
  return result;
}

// The integer result of an operation in its type: wrapped for an unsigned
// type, undefined beyond a signed one.
bool fitted(__int128 value, CArithmetic type, CValue& out, std::string& reason) {
  // The type is a promoted one here, so _Bool does not arrive. 4294967295u + 1 wraps to 0, while
  // 2147483647 + 1 is refused.
  if (type.kind != CArithmetic::Signed) {
    out = integerValue(type, wrapped(value, type));
    return true;
  }
  if (!holds(type, value)) {
    reason = "signed overflow in a constant expression";
    return false;
  }
  out = integerValue(type, value);
  return true;
}

bool evaluateConst(const ExprConstImpl& constant, CValue& value, std::string& reason) {
  const TObject* type = constant.getType();
  const double number = constant.getValue();
  CArithmetic arithmetic;
  if (type == nullptr || !cArithmeticOf(type, false, arithmetic)) {
    reason = "constant of a type without arithmetic";
    return false;
  }
  if (arithmetic.kind == CArithmetic::Floating) {
    value = floatingValue(arithmetic.bits, number);
    return true;
  }
  // Written as a negated comparison so that a NaN is refused too. 2^53 itself is refused because
  // 2^53 + 1 rounds to the same double, so the constant written can no longer be told. What passes
  // converts to __int128 without loss.
  if (!(std::fabs(number) < kExactDoubleLimit) || std::trunc(number) != number) {
    reason = "integer constant the reader cannot hold exactly";
    return false;
  }
  value = integerValue(arithmetic, static_cast<__int128>(number));
  if (!holds(arithmetic, value.integer)) {
    // A decimal constant too large for its type takes the next wider one.
    value.type = integerType(arithmetic.kind == CArithmetic::Unsigned ? CArithmetic::Unsigned : CArithmetic::Signed, 64);
    // 3000000000 with the type int ends up here as a 64-bit value. The mark makes the operators
    // refuse it, while a cast converts it by its value alone and drops the mark.
    value.typeUnsure = true;
  }
  return true;
}

bool evaluateUnary(NodeKind kind, CValue operand, CValue& value, std::string& reason) {
  // Comes before the promotion because the result is an int whatever the operand's type.
  if (kind == Kind::Not) {
    const bool zero = operand.type.kind == CArithmetic::Floating ? operand.real == 0 : operand.integer == 0;
    value = integerValue(integerType(CArithmetic::Signed, 32), zero ? 1 : 0);
    return true;
  }
  // Promotion decides the result of a negation: an unsigned char 1 becomes the int -1, but 1u
  // stays unsigned and wraps to 4294967295.
  const CArithmetic type = promoted(operand.type);
  if (type.kind == CArithmetic::Floating) {
    value = floatingValue(type.bits, kind == Kind::Negate ? -operand.real : operand.real);
    return true;
  }
  return fitted(kind == Kind::Negate ? -operand.integer : operand.integer, type, value, reason);
}

bool evaluateShift(NodeKind kind, const CValue& left, const CValue& right, CValue& value, std::string& reason) {
  // The left operand alone gives the type; the right one is just a count. So 1 << 40 is refused
  // even if the 40 is a long.
  const CArithmetic type = promoted(left.type);
  if (right.integer < 0 || right.integer >= type.bits) {
    reason = "shift by a count beyond the width of its type";
    return false;
  }
  const int count = static_cast<int>(right.integer);
  if (kind == Kind::ShiftRight) {
    // gcc shifts a negative value arithmetically: the quotient rounded down.
    const __int128 divisor = static_cast<__int128>(1) << count;
    // Division truncates towards zero, so a negative value with a remainder needs one less: -5 >>
    // 1 gives -2 with remainder -1, corrected to -3.
    __int128 quotient = left.integer / divisor;
    if (left.integer % divisor != 0 && left.integer < 0) --quotient;
    value = integerValue(type, quotient);
    return true;
  }
  if (type.kind == CArithmetic::Signed && left.integer < 0) {
    reason = "left shift of a negative value";
    return false;
  }
  // The product stays below 2^127, as the left value is below 2^64 and the count at most 63. 1 <<
  // 31 exceeds int and is refused; 3u << 31 wraps to 2147483648.
  return fitted(left.integer * (static_cast<__int128>(1) << count), type, value, reason);
}

bool evaluateBinary(NodeKind kind, const CValue& left, const CValue& right, CValue& value,
                    std::string& reason) {
  const bool integers = left.type.kind != CArithmetic::Floating && right.type.kind != CArithmetic::Floating;
  if (kind == Kind::ShiftLeft || kind == Kind::ShiftRight || kind == Kind::BitAnd || kind == Kind::BitOr ||
      kind == Kind::BitXor) {
    if (!integers) {
      reason = "bitwise operator on a floating operand";
      return false;
    }
    // Shifts leave before commonOf, because C does not bring their operands to a common type. The
    // other bitwise operators go on.
    if (kind == Kind::ShiftLeft || kind == Kind::ShiftRight) return evaluateShift(kind, left, right, value, reason);
  }
  const CArithmetic type = commonOf(left.type, right.type);
  if (type.kind == CArithmetic::Floating) {
    // Each operand is first converted to the common type.
    CValue first = left;
    CValue second = right;
    // The conversion can round: 16777217 added to a float enters the sum as 16777216.
    if (!convertCValue(first, type, reason) || !convertCValue(second, type, reason)) return false;
    const double a = first.real;
    const double b = second.real;
    if (kind == Kind::Div && b == 0) {
      reason = "division by zero in a constant expression";
      return false;
    }
    // The last branch is the division: the bitwise operators have been refused above for floating
    // operands.
    const double computed = kind == Kind::Add ? a + b : kind == Kind::Sub ? a - b : kind == Kind::Mul ? a * b : a / b;
    value = floatingValue(type.bits, computed);
    return true;
  }
  // Both operands as values of the common type.
  const __int128 a = type.kind == CArithmetic::Unsigned ? wrapped(left.integer, type) : left.integer;
  // The wrapping has to come before the operation, since a quotient depends on it: -1 / 2u divides
  // 4294967295 and gives 2147483647, not 0.
  const __int128 b = type.kind == CArithmetic::Unsigned ? wrapped(right.integer, type) : right.integer;
  switch (kind) {
    case Kind::Add: return fitted(a + b, type, value, reason);
    case Kind::Sub: return fitted(a - b, type, value, reason);
    case Kind::Mul: return fitted(a * b, type, value, reason);
    case Kind::Div:
      if (b == 0) {
        reason = "division by zero in a constant expression";
        return false;
      }
      // The quotient truncates towards zero as in C. The lowest int divided by -1 gives
      // 2147483648, which fitted refuses.
      return fitted(a / b, type, value, reason);
    case Kind::BitAnd: return fitted(wrapped(a & b, type), type, value, reason);
    case Kind::BitOr: return fitted(wrapped(a | b, type), type, value, reason);
    // Stands for BitXor, the one kind left after the cases above. A kind added to
    // isEvaluatedBinary needs its own case here, or it would be computed as an exclusive or.
    default: return fitted(wrapped(a ^ b, type), type, value, reason);
  }
}

// The gate to evaluateBinary, which relies on it and does not report a kind it does not know.
bool isEvaluatedBinary(NodeKind kind) {
  switch (kind) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div: case Kind::ShiftLeft: case Kind::ShiftRight:
    case Kind::BitAnd: case Kind::BitOr: case Kind::BitXor:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Writes out only when it answers true, so a caller must not read it after false.
bool cArithmeticOf(const TObject* type, bool booleanIsUnsignedChar, CArithmetic& out) {
  if (type == nullptr) return false;
  if (type->isNamed()) {
    if (static_cast<const NamedType*>(type)->getName() != "_Bool") return false;
    out = CArithmetic{CArithmetic::Bool, 8};
    return true;
  }
  if (type->isEnum()) {
    const auto* enumeration = static_cast<const EnumType*>(type);
    bool negative = false;
    for (std::size_t i = 0; i < enumeration->getEnumeratorCount(); ++i) {
      const ExpressionImpl* value = enumeration->getEnumerator(i).second;
      // The sign of the enumerators decides the type, so one whose value is absent or not a plain
      // constant leaves the type unknown. An enumeration without enumerators counts as unsigned.
      if (value == nullptr || value->getKind() != Kind::Const) return false;
      negative = negative || static_cast<const ExprConstImpl*>(value)->getValue() < 0;
    }
    out = integerType(negative ? CArithmetic::Signed : CArithmetic::Unsigned, 32);
    return true;
  }
  if (!type->isBuildIn()) return false;
  switch (static_cast<const BuildInType*>(type)->getKind()) {
    case BuiltIn::LongDouble:
    case BuiltIn::Double: out = CArithmetic{CArithmetic::Floating, 64}; return true;
    case BuiltIn::Single: out = CArithmetic{CArithmetic::Floating, 32}; return true;
    case BuiltIn::LongInt: out = integerType(CArithmetic::Signed, 64); return true;
    case BuiltIn::ULongInt: out = integerType(CArithmetic::Unsigned, 64); return true;
    case BuiltIn::Int32: out = integerType(CArithmetic::Signed, 32); return true;
    case BuiltIn::UInt32: out = integerType(CArithmetic::Unsigned, 32); return true;
    case BuiltIn::Int16: out = integerType(CArithmetic::Signed, 16); return true;
    case BuiltIn::UInt16: out = integerType(CArithmetic::Unsigned, 16); return true;
    case BuiltIn::Int8: case BuiltIn::Char: case BuiltIn::SChar: out = integerType(CArithmetic::Signed, 8); return true;
    case BuiltIn::UInt8: case BuiltIn::UChar: out = integerType(CArithmetic::Unsigned, 8); return true;
    case BuiltIn::Boolean:
      out = booleanIsUnsignedChar ? integerType(CArithmetic::Unsigned, 8) : CArithmetic{CArithmetic::Bool, 8};
      return true;
    default: return false;
  }
}

bool evaluateCConstant(const ExpressionImpl* expression, CValue& value, std::string& reason, bool& recorded) {
  if (expression == nullptr || expression->getKind() == Kind::Nop) {
    // The one place that writes the flag, so the caller must initialise it. The recursion hands
    // the same flag down, which lets a placeholder deep in an expression reach the caller.
    recorded = expression != nullptr;
    reason = "initialiser without a value";
    return false;
  }
  const NodeKind kind = expression->getKind();
  if (kind == Kind::Const) return evaluateConst(*static_cast<const ExprConstImpl*>(expression), value, reason);
  if (kind == Kind::Cast) {
    CArithmetic target;
    if (!cArithmeticOf(expression->getType(), false, target)) {
      reason = "cast to a type without arithmetic";
      return false;
    }
    CValue operand;
    if (!evaluateCConstant(expression->getOperand(0), operand, reason, recorded)) return false;
    // A cast to the IR's boolean is one to boolean_T or to _Bool, which keep
    // a value other than 0 and 1 differently.
    CValue asUnsignedChar = operand;
    CValue asBool = operand;
    // Both conversions are tried on copies and must agree. 0 and 1 pass; 2 gives 2 and 1, 0.5
    // gives 0 and 1, and 256 gives 0 and 1, so these are refused.
    if (expression->getType()->isBoolean() &&
        (!convertCValue(asUnsignedChar, integerType(CArithmetic::Unsigned, 8), reason) ||
         !convertCValue(asBool, target, reason) || asUnsignedChar.integer != asBool.integer)) {
      reason = "cast to a boolean type the reader cannot tell from the cast";
      return false;
    }
    value = operand;
    return convertCValue(value, target, reason);
  }
  if (kind == Kind::Negate || kind == Kind::UnaryPlus || kind == Kind::Not) {
    CValue operand;
    if (!evaluateCConstant(expression->getOperand(0), operand, reason, recorded)) return false;
    // The type changes the result: negating 3000000000 gives -3000000000 if it is a long, but
    // 1294967296 if it was written in hexadecimal and is an unsigned int.
    if (operand.typeUnsure) {
      reason = "integer constant whose type depends on how it is written";
      return false;
    }
    return evaluateUnary(kind, operand, value, reason);
  }
  if (isEvaluatedBinary(kind)) {
    CValue left;
    CValue right;
    if (!evaluateCConstant(expression->getOperand(0), left, reason, recorded) ||
        !evaluateCConstant(expression->getOperand(1), right, reason, recorded)) {
      return false;
    }
    if (left.typeUnsure || right.typeUnsure) {
      reason = "integer constant whose type depends on how it is written";
      return false;
    }
    return evaluateBinary(kind, left, right, value, reason);
  }
  reason = "initialiser that is no constant expression the reader evaluates";
  return false;
}

// Replaces the value and its type together on success; on failure the value stays as it was.
bool convertCValue(CValue& value, CArithmetic to, std::string& reason) {
  const bool floating = value.type.kind == CArithmetic::Floating;
  switch (to.kind) {
    case CArithmetic::Bool:
      // Compares with zero instead of truncating or wrapping, so 0.5 and 256 both become 1.
      value = integerValue(to, (floating ? value.real != 0 : value.integer != 0) ? 1 : 0);
      return true;
    case CArithmetic::Floating: {
      if (!floating) {
        // Rounded once, from the exact integer.
        const long double exact = static_cast<long double>(value.integer);
        value = floatingValue(to.bits, to.bits == 32 ? static_cast<float>(exact) : static_cast<double>(exact));
        return true;
      }
      // Refuses a finite value too large for a float; an infinity or a NaN passes on as it is.
      if (to.bits == 32 && std::isfinite(value.real) && std::fabs(value.real) > FLT_MAX) {
        reason = "floating value out of the range of single";
        return false;
      }
      value = floatingValue(to.bits, value.real);
      return true;
    }
    default:
      break;
  }
  if (!floating) {
    value = integerValue(to, wrapped(value.integer, to));
    return true;
  }
  // The fraction is dropped before the range is tested, so 255.9 fits an unsigned char as 255 and
  // -0.5 fits as 0.
  const double whole = std::trunc(value.real);
  // The bounds are compared as long double because 2^63 - 1 has no exact double: it would round up
  // to 2^63 and let that value through.
  if (!std::isfinite(whole) || static_cast<long double>(whole) < static_cast<long double>(lowestOf(to)) ||
      static_cast<long double>(whole) > static_cast<long double>(highestOf(to))) {
    reason = "floating value out of the range of its integer type";
    return false;
  }
  value = integerValue(to, static_cast<__int128>(whole));
  return true;
}

bool irNumberOf(const CValue& value, double& number, std::string& reason) {
  if (value.type.kind == CArithmetic::Floating) {
    number = value.real;
    return true;
  }
  // 2^53 itself passes here, unlike in evaluateConst: this integer was computed exactly, so its
  // double stands for no other value.
  if (value.integer > static_cast<__int128>(kExactDoubleLimit) ||
      value.integer < -static_cast<__int128>(kExactDoubleLimit)) {
    reason = "integer value the reader cannot hold exactly";
    return false;
  }
  number = static_cast<double>(value.integer);
  return true;
}

}  // namespace DVIR
