/*
 * Computes on 32-bit values whose type id says which member of the payload union is meant; the
 * kind is never stored but worked out from that id by classifyType. Changes of kind between
 * operands go through convertTo, which the promotions and the usual conversions call. The
 * operators first let error and dependent values pass, then bring the operands to a suitable type,
 * and then compute in place. Integer arithmetic is mostly done on the unsigned member, where
 * overflow wraps by definition. A bad operand turns the value into an error, while an unexpected
 * operator or conversion ends in an assertion or xfailure.
 */
#include "frontend/sema/const_value.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "frontend/base/exceptions.h"
#include "frontend/sema/arithmetic_conversions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "const_eval";

// A float truncated toward zero into the range of `Int` (NaN gives 0), so
// that no conversion leaves the integer's range.
template <class Int>
Int truncateFloat(float f) {
  // NaN compares false with both bounds below and would reach the cast, which is undefined for it.
  if (std::isnan(f)) return 0;
  const double d = std::trunc(static_cast<double>(f));
  // The bounds are compared as doubles. The largest int64 rounds up to 2^63 there, so >= is needed
  // to catch exactly 2^63, which does not fit. For int32, 3e9 gives 2147483647 and -2.7 gives -2.
  if (d <= static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  if (d >= static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(d);
}

}  // namespace

ConstValue::Kind ConstValue::classifyType(SimpleTypeId type) {
  switch (type) {
    case ST_CHAR:
    case ST_SIGNED_CHAR:
    case ST_INT:
    case ST_LONG_INT:
    case ST_LONG_LONG_INT:
    case ST_SHORT_INT:
    case ST_WCHAR_T:
      return K_SIGNED;
    case ST_UNSIGNED_CHAR:
    case ST_BOOL:
    case ST_UNSIGNED_INT:
    case ST_UNSIGNED_LONG_INT:
    case ST_UNSIGNED_LONG_LONG_INT:
    case ST_UNSIGNED_SHORT_INT:
      return K_UNSIGNED;
    case ST_FLOAT:
    case ST_DOUBLE:
    case ST_LONG_DOUBLE:
      return K_FLOAT;
    case ST_DEPENDENT:
      return K_DEPENDENT;
    default:
      return K_ERROR;
  }
}

void ConstValue::setSigned(SimpleTypeId t, std::int32_t value) {
  // The type is set before the assertion because isSigned derives the kind from it. The value is
  // stored as given; narrowing to a small type happens only in convertTo.
  type = t;
  xassert(isSigned());
  payload.si = value;
}

void ConstValue::setUnsigned(SimpleTypeId t, std::uint32_t value) {
  type = t;
  xassert(isUnsigned());
  payload.ui = value;
}

void ConstValue::setFloat(SimpleTypeId t, float value) {
  type = t;
  xassert(isFloat());
  payload.f = value;
}

void ConstValue::setBool(bool flag) {
  // bool is of the unsigned kind, so the flag lives in ui. A message from an earlier error may
  // remain, but errorMessage hides it once the type is no longer an error.
  type = ST_BOOL;
  payload.ui = flag ? 1 : 0;
}

void ConstValue::setError(const FeString& message) {
  type = ST_ERROR;
  payload.ui = 0;
  this->message = std::make_shared<const FeString>(message);
}

void ConstValue::setDependent() {
  type = ST_DEPENDENT;
  payload.ui = 0;
}

std::int32_t ConstValue::getIntegralValue() const {
  xassert(isIntegral());
  // An unsigned value comes out with its bits unchanged, so 4294967295 reads as -1; a caller that
  // cares must look at the kind.
  return payload.si;
}

bool ConstValue::isZero() const {
  switch (kind()) {
    case K_FLOAT:
      // Negative zero counts as zero too, while NaN does not.
      return payload.f == 0.0f;
    case K_ERROR:
      return false;
    default:
      return payload.ui == 0;
  }
}

FeString ConstValue::asString() const {
  FeStringBuilder sb;
  switch (kind()) {
    case K_SIGNED:
      sb << simpleTypeName(type) << ": ";
      sb.appendInt(payload.si);
      break;
    case K_UNSIGNED:
      sb << simpleTypeName(type) << ": ";
      sb.appendUnsigned(payload.ui);
      break;
    case K_FLOAT:
      sb << simpleTypeName(type) << ": ";
      sb.appendDouble(payload.f);
      break;
    case K_ERROR:
      sb << "error: " << (message ? message->c_str() : "");
      break;
    case K_DEPENDENT:
      sb << "dependent";
      break;
  }
  return sb.str();
}

// ---------------------------------------------------------------- arithmetic

void ConstValue::convertTo(SimpleTypeId newType) {
  const Kind oldKind = kind();
  const Kind newKind = classifyType(newType);
  xassert((unsigned)oldKind < 8u);
  // Equal kinds skip the payload conversion, so even an error may be converted to another id of
  // the error kind.
  if (oldKind != newKind) {
    xassert(oldKind != K_ERROR && oldKind != K_DEPENDENT && newKind != K_ERROR &&
            newKind != K_DEPENDENT);
    if ((oldKind == K_SIGNED && newKind == K_UNSIGNED) ||
        (oldKind == K_UNSIGNED && newKind == K_SIGNED)) {
      // The bits stay.
    } else if (oldKind == K_FLOAT && newKind == K_SIGNED) {
      payload.si = truncateFloat<std::int32_t>(payload.f);
    } else if (oldKind == K_FLOAT && newKind == K_UNSIGNED) {
      // Going through 64 bits makes values outside the 32-bit range wrap: -1.0 gives 4294967295
      // and 5e9 gives 705032704.
      payload.ui = static_cast<std::uint32_t>(truncateFloat<std::int64_t>(payload.f));
    } else if (oldKind == K_SIGNED && newKind == K_FLOAT) {
      // A float has 24 significant bits, so large integers are rounded: 16777217 becomes 16777216.
      payload.f = static_cast<float>(payload.si);
    } else if (oldKind == K_UNSIGNED && newKind == K_FLOAT) {
      payload.f = static_cast<float>(payload.ui);
    } else {
      xfailure("unexpected type conversion scenario in const-eval");
    }
  }
  type = newType;

  const int size = simpleTypeReprSize(newType);
  // The size test also keeps the shift below 32, where it would be undefined. For a one-byte
  // unsigned type the mask is 255, so 300 becomes 255, and so does -1, whose bits read as
  // 4294967295.
  if (size < 4 && (newKind == K_SIGNED || newKind == K_UNSIGNED)) {
    const std::uint32_t mask = (1u << (8 * size)) - 1u;
    if (newKind == K_SIGNED && payload.si > static_cast<std::int32_t>(mask)) {
      payload.si = static_cast<std::int32_t>(mask);
    }
    if (newKind == K_UNSIGNED && payload.ui > mask) payload.ui = mask;
  }
}

void ConstValue::applyIntegralPromotions() { convertTo(promotedId(type)); }

void ConstValue::applyUsualArithmeticConversions(ConstValue& other) {
  // The common type is taken from both operands before either is converted, since convertTo
  // overwrites the type.
  const SimpleTypeId common = usualArithmeticConversions(type, other.type);
  convertTo(common);
  other.convertTo(common);
}

void ConstValue::applyUnary(UnaryOp op) {
  if (isError() || isDependent()) return;
  switch (op) {
    case UNY_PLUS:
      applyIntegralPromotions();
      return;
    case UNY_MINUS:
      applyIntegralPromotions();
      if (isFloat()) {
        payload.f = -payload.f;
      } else {
        // Subtracting from unsigned zero avoids signed overflow: the most negative int,
        // -2147483648, stays as it is.
        payload.ui = 0u - payload.ui;
      }
      return;
    case UNY_NOT:
      setBool(isZero());
      return;
    case UNY_BITNOT:
      applyIntegralPromotions();
      if (isFloat()) {
        setError("cannot apply ~ to float types");
      } else {
        payload.ui = ~payload.ui;
      }
      return;
    default:
      xfailure("bad code");
  }
}

namespace {

// The three-way comparison of two values of one common kind.
int compareValues(const ConstValue& a, const ConstValue& b, std::int32_t si, std::int32_t osi) {
  if (a.isFloat()) {
    const float x = a.getFloatValue();
    const float y = b.getFloatValue();
    return x < y ? -1 : (x > y ? 1 : (x == y ? 0 : 2));
  }
  if (a.isUnsigned()) {
    const std::uint32_t x = static_cast<std::uint32_t>(si);
    const std::uint32_t y = static_cast<std::uint32_t>(osi);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return si < osi ? -1 : (si > osi ? 1 : 0);
}

}  // namespace

// The right operand is taken by value, so converting it here leaves the caller's copy alone.
void ConstValue::applyBinary(BinaryOp op, ConstValue other) {
  if (isError() || isDependent()) return;
  if (other.isError() || other.isDependent()) {
    *this = other;
    return;
  }

  switch (op) {
    case BIN_LSHIFT:
    case BIN_RSHIFT: {
      // Shift operands are promoted separately and never brought to a common type, so the result
      // keeps the promoted type of the left one.
      applyIntegralPromotions();
      other.applyIntegralPromotions();
      if (isFloat() || other.isFloat()) {
        setError("cannot shift with float types");
        return;
      }
      // Only the low five bits count, which keeps the shift defined: 1 << 33 is computed as 1 << 1
      // and gives 2.
      const unsigned count = other.payload.ui & 31u;
      if (op == BIN_LSHIFT) {
        payload.ui = payload.ui << count;
      } else if (isUnsigned()) {
        payload.ui = payload.ui >> count;
      } else {
        payload.si = payload.si >> count;
      }
      return;
    }
    case BIN_AND:
    case BIN_OR: {
      const bool left = !isZero();
      const bool right = !other.isZero();
      setBool(op == BIN_AND ? (left && right) : (left || right));
      return;
    }
    // These operators have no folding here. Expression::constEval handles a comma itself, before
    // it would call this method.
    case BIN_COMMA:
    case BIN_BRACKETS:
    case BIN_ASSIGN:
    case BIN_DOT_STAR:
    case BIN_ARROW_STAR:
    case BIN_IMPLIES:
    case BIN_EQUIVALENT:
      setError(FeString("cannot const-eval binary operator `") + binaryOpName(op) + "'");
      return;
    default:
      break;
  }

  // From here on both operands have one type, so a single kind test serves for both.
  applyUsualArithmeticConversions(other);
  const bool floating = isFloat();
  const bool isUnsignedKind = isUnsigned();
  const std::int32_t si = payload.si;
  const std::int32_t osi = other.payload.si;
  const std::uint32_t ui = payload.ui;
  const std::uint32_t oui = other.payload.ui;
  const float f = payload.f;
  const float of = other.payload.f;
  // Worked out before the switch, because setBool replaces the type and payload that the
  // comparison reads.
  const int order = compareValues(*this, other, si, osi);

  switch (op) {
    case BIN_EQUAL:
      setBool(order == 0);
      return;
    case BIN_NOTEQUAL:
      setBool(order != 0);
      return;
    case BIN_LESS:
      setBool(order == -1);
      return;
    case BIN_GREATER:
      setBool(order == 1);
      return;
    case BIN_LESSEQ:
      setBool(order == -1 || order == 0);
      return;
    case BIN_GREATEREQ:
      setBool(order == 1 || order == 0);
      return;
    case BIN_MULT:
      if (floating) {
        payload.f = f * of;
      } else {
        // The low 32 bits of a product, sum or difference are the same for signed and unsigned
        // operands, so one unsigned computation serves both: 2147483647 + 1 gives -2147483648 as
        // an int.
        payload.ui = ui * oui;
      }
      return;
    case BIN_PLUS:
      if (floating) {
        payload.f = f + of;
      } else {
        payload.ui = ui + oui;
      }
      return;
    case BIN_MINUS:
      if (floating) {
        payload.f = f - of;
      } else {
        payload.ui = ui - oui;
      }
      return;
    case BIN_DIV:
      // Tested before the kinds are told apart, so 1.0 / 0.0 is an error as well and not infinity.
      if (other.isZero()) {
        setError("division by zero");
      } else if (floating) {
        payload.f = f / of;
      } else if (isUnsignedKind) {
        payload.ui = ui / oui;
      } else {
        // Through 64 bits, so that the most negative value over -1 wraps.
        payload.ui = static_cast<std::uint32_t>(static_cast<std::int64_t>(si) / osi);
      }
      return;
    case BIN_MOD:
      if (other.isZero()) {
        setError("mod by zero");
      } else if (floating) {
        setError("mod applied to floating-point args");
      } else if (isUnsignedKind) {
        payload.ui = ui % oui;
      } else {
        // In 32 bits the most negative value % -1 would be undefined; through 64 bits it is 0. The
        // sign follows the left operand, so -7 % 3 is -1.
        payload.si = static_cast<std::int32_t>(static_cast<std::int64_t>(si) % osi);
      }
      return;
    case BIN_BITAND:
    case BIN_BITXOR:
    case BIN_BITOR:
      if (floating) {
        setError(op == BIN_BITAND   ? "cannot apply bitand to float types"
                 : op == BIN_BITXOR ? "cannot apply bitxor to float types"
                                    : "cannot apply bitor to float types");
      } else {
        payload.ui = op == BIN_BITAND ? (ui & oui) : op == BIN_BITXOR ? (ui ^ oui) : (ui | oui);
      }
      return;
    case BIN_MINIMUM:
      // Copying the payload is enough, as the types already agree. Equal or unordered operands
      // keep the left value, here and for the maximum.
      if (order == 1) payload = other.payload;
      return;
    case BIN_MAXIMUM:
      if (order == -1) payload = other.payload;
      return;
    default:
      xfailure("bad code");
  }
}

}  // namespace norba
