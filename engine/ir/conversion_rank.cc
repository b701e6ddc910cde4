/*
 * Computes what happens to types and values when built-in arithmetic types meet or are converted.
 * Two models serve this. The type computations compare ranks from one constant table through
 * short-lived calculators, while the value questions reduce a type to a ValueSet of range and
 * digits and compare those. commonType deals with floating operands first, then promotes integers
 * before it looks at signedness and rank. Resulting types are an operand itself, a type found
 * inside it, or what builtInTypeFor returns.
 */
#include "engine/ir/conversion_rank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/ir/constructed_types.h"
#include "engine/ir/math_mode.h"

namespace DVIR {

namespace {

const std::map<BuildInKind, unsigned>& rankTable() {
  // Built on first use and then only read. Signed and unsigned kinds of one width share a rank, so
  // rank alone cannot choose between int32 and uint32; commonType settles that by signedness.
  static const std::map<BuildInKind, unsigned> ranks = {
      {BuiltIn::LongInt, 50}, {BuiltIn::ULongInt, 50}, {BuiltIn::Int32, 40},
      {BuiltIn::UInt32, 40},  {BuiltIn::Int16, 30},    {BuiltIn::UInt16, 30},
      {BuiltIn::Int8, 20},    {BuiltIn::UInt8, 20},    {BuiltIn::Char, 20},
      {BuiltIn::UChar, 20},   {BuiltIn::SChar, 20},    {BuiltIn::Boolean, 20}};
  return ranks;
}

TObject* unknownType() { return builtInTypeFor(BuiltIn::Unknown); }

// The higher-ranked of two integer types of the same signedness; `first`
// wins a tie. Constructs exactly two calculators, first then second.
TObject* higherRanked(TObject* first, TObject* second) {
  // The casts need built-in operands, which commonType ensures by testing both with isIntegerType
  // first. isLower is strict, so equal ranks answer false and `first` is returned.
  ConversionRank rankFirst(static_cast<const BuildInType*>(first));
  ConversionRank rankSecond(static_cast<const BuildInType*>(second));
  return rankFirst.isLower(rankSecond) ? second : first;
}

// An integer type narrower than int becomes int32, as promotedType gives,
// without rank calculators.
TObject* promotedInteger(TObject* type) {
  return bitWidthOf(type) < 32 ? builtInTypeFor(BuiltIn::Int32) : type;
}

}  // namespace

ConversionRank::ConversionRank(const BuildInType* type) : type_(type) {}

bool ConversionRank::isLower(const ConversionRank& other) const {
  return conversionRankOf(*this) < conversionRankOf(other);
}

bool ConversionRank::isLowerOrEqual(const ConversionRank& other) const {
  return conversionRankOf(*this) <= conversionRankOf(other);
}

void ConversionRank::print(std::ostream&) const {}

unsigned conversionRankOf(const ConversionRank& rank) {
  if (rank.getType() == nullptr) return 0;
  auto found = rankTable().find(rank.getType()->getKind());
  return found == rankTable().end() ? 0 : found->second;
}

bool isFloatingType(const TObject* type) {
  return type != nullptr && (type->isLongDouble() || type->isDouble() || type->isSingle());
}

bool isUnsignedIntegerType(const TObject* type) {
  return type != nullptr &&
         (type->isUInt32() || type->isUInt16() || type->isUInt8() || type->isUChar());
}

bool isSignedIntegerType(const TObject* type) {
  return type != nullptr &&
         (type->isInt32() || type->isInt16() || type->isInt8() || type->isChar());
}

bool isIntegerType(const TObject* type) {
  return isUnsignedIntegerType(type) || isSignedIntegerType(type);
}

int bitWidthOf(const TObject* type) {
  if (type == nullptr) return 0;
  if (type->isInt32() || type->isUInt32()) return 32;
  if (type->isInt16() || type->isUInt16()) return 16;
  if (type->isInt8() || type->isUInt8() || type->isBoolean()) return 8;
  return 0;
}

double maxValueOf(const TObject* type) {
  if (type == nullptr) return 0;
  if (type->isInt32()) return 2147483647.0;
  if (type->isUInt32()) return 4294967295.0;
  if (type->isInt16()) return 32767.0;
  if (type->isUInt16()) return 65535.0;
  if (type->isInt8()) return 127.0;
  if (type->isUInt8() || type->isBoolean()) return 255.0;
  return 0;
}

double minValueOf(const TObject* type) {
  if (type == nullptr) return 0;
  if (type->isInt32()) return -2147483648.0;
  if (type->isInt16()) return -32768.0;
  if (type->isInt8()) return -128.0;
  return 0;
}

TObject* innermostElementType(TObject* type) {
  while (type != nullptr && type->isArray()) {
    type = static_cast<ArrayType*>(type)->getElementType();
  }
  return type;
}

TObject* promotedType(TObject* type) {
  if (isFloatingType(type)) return type;
  if (isIntegerType(type)) {
    TObject* int32 = builtInTypeFor(BuiltIn::Int32);
    ConversionRank rankInt32(static_cast<const BuildInType*>(int32));
    ConversionRank rankType(static_cast<const BuildInType*>(type));
    // The threshold is int32's rank of 40: uint32 also has 40 and stays itself, uint16 has 30 and
    // becomes int32.
    return rankInt32.isLowerOrEqual(rankType) ? type : int32;
  }
  if (type != nullptr && type->isBoolean()) return type;
  return unknownType();
}

TObject* commonType(TObject* left, TObject* right) {
  if (isFloatingType(left) && isFloatingType(right)) {
    // Tested from the widest down, so single results only when both operands are single.
    if (left->isLongDouble() || right->isLongDouble()) return builtInTypeFor(BuiltIn::LongDouble);
    if (left->isDouble() || right->isDouble()) return builtInTypeFor(BuiltIn::Double);
    return builtInTypeFor(BuiltIn::Single);
  }
  // An integer operand meets a floating one converted to its type.
  if (isFloatingType(left) && isIntegerType(right)) return left;
  if (isIntegerType(left) && isFloatingType(right)) return right;
  if (isIntegerType(left) && isIntegerType(right)) {
    // Operands narrower than int take part as int (integral promotion).
    left = promotedInteger(left);
    // Promotion must come before the signedness test. uint8 with int8 become int32 twice and give
    // int32; unpromoted, their equal ranks of 20 would give uint8.
    right = promotedInteger(right);
    const bool leftUnsigned = isUnsignedIntegerType(left);
    if (leftUnsigned == isUnsignedIntegerType(right)) return higherRanked(left, right);
    TObject* unsignedOne = leftUnsigned ? left : right;
    TObject* signedOne = leftUnsigned ? right : left;
    ConversionRank rankUnsigned(static_cast<const BuildInType*>(unsignedOne));
    ConversionRank rankSigned(static_cast<const BuildInType*>(signedOne));
    // For int16 with uint32 the signed side has already become int32, the ranks are 40 and 40, and
    // the tie gives uint32.
    return rankSigned.isLowerOrEqual(rankUnsigned) ? unsignedOne : signedOne;
  }
  return unknownType();
}

namespace {

// What a built-in type holds exactly: an integral span with its number of
// value bits, or a floating type with its mantissa digits.
struct ValueSet {
  enum Class { None, Boolean, Integral, Floating } kind = None;
  double low = 0;
  double high = 0;
  // Value bits leave out the sign, 31 for int32, so they compare directly with mantissa digits.
  int digits = 0;
};

ValueSet valueSetOf(const TObject* type) {
  ValueSet set;
  if (type == nullptr || !type->isBuildIn()) return set;
  const auto integral = [&set](double low, double high, int digits) {
    set.kind = ValueSet::Integral;
    set.low = low;
    set.high = high;
    set.digits = digits;
  };
  switch (static_cast<const BuildInType*>(type)->getKind()) {
    case BuiltIn::Boolean: set.kind = ValueSet::Boolean; set.high = 1; set.digits = 1; break;
    case BuiltIn::Int8: case BuiltIn::Char: case BuiltIn::SChar: integral(-128.0, 127.0, 7); break;
    case BuiltIn::UInt8: case BuiltIn::UChar: integral(0, 255.0, 8); break;
    case BuiltIn::Int16: integral(-32768.0, 32767.0, 15); break;
    case BuiltIn::UInt16: integral(0, 65535.0, 16); break;
    case BuiltIn::Int32: integral(-2147483648.0, 2147483647.0, 31); break;
    case BuiltIn::UInt32: integral(0, 4294967295.0, 32); break;
    case BuiltIn::LongInt: integral(-9223372036854775808.0, 9223372036854775807.0, 63); break;
    case BuiltIn::ULongInt: integral(0, 18446744073709551615.0, 64); break;
    // Floating sets leave low and high at 0. Their limit is the digit count, so the two bounds
    // must not be used for them.
    case BuiltIn::Single: set.kind = ValueSet::Floating; set.digits = 24; break;
    case BuiltIn::Double: set.kind = ValueSet::Floating; set.digits = 53; break;
    case BuiltIn::LongDouble: set.kind = ValueSet::Floating; set.digits = 64; break;
    default: break;
  }
  return set;
}

// The value rounded to single precision; beyond single's range an infinity
// (the cast would be undefined there).
double singleRounded(double value) {
  // Infinities and NaN skip this branch and go through the cast. A finite 1e39 exceeds float's
  // maximum and becomes infinity, while 0.1 comes back as the nearest float, which is not the
  // double 0.1.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(static_cast<float>(value));
}

}  // namespace

bool keepsEveryValue(const TObject* from, const TObject* to) {
  // Equality is settled first because it is the only way a type that is not built-in can answer
  // true. Two nulls count as equal too.
  if (from == to || (from != nullptr && to != nullptr && from->equals(to))) return true;
  const ValueSet source = valueSetOf(from);
  const ValueSet target = valueSetOf(to);
  if (source.kind == ValueSet::None || target.kind == ValueSet::None || target.kind == ValueSet::Boolean) {
    return false;
  }
  if (source.kind == ValueSet::Boolean) return true;
  if (source.kind == ValueSet::Floating) return target.kind == ValueSet::Floating && source.digits <= target.digits;
  // int16 needs 15 digits and fits single's 24; int32 needs 31, which fits double's 53 but not
  // single. The lowest value, -2^31, needs no further digit because it is a power of two.
  if (target.kind == ValueSet::Floating) return source.digits <= target.digits;
  // Both ends must fit: uint8 into int8 fails at 255 > 127, int8 into uint8 at -128 < 0.
  return target.low <= source.low && source.high <= target.high;
}

bool integerRangeOf(const TObject* type, double& low, double& high) {
  const ValueSet set = valueSetOf(type);
  // On false, low and high are left untouched, so the caller must test the result before reading
  // them.
  if (set.kind != ValueSet::Integral && set.kind != ValueSet::Boolean) return false;
  low = set.low;
  high = set.high;
  return true;
}

bool keepsIntegers(double low, double high, const TObject* to) {
  const ValueSet target = valueSetOf(to);
  switch (target.kind) {
    case ValueSet::Boolean:
    case ValueSet::Integral:
      return target.low <= low && high <= target.high;
    case ValueSet::Floating:
      // For single the limit is 2^24 = 16777216. Whole numbers up to it are exact, while 16777217
      // is not representable.
      return std::max(std::fabs(low), std::fabs(high)) <= std::ldexp(1.0, target.digits);
    default:
      return false;
  }
}

bool keepsValue(double value, const TObject* to) {
  const ValueSet target = valueSetOf(to);
  switch (target.kind) {
    case ValueSet::Boolean:
      return value == 0 || value == 1;
    case ValueSet::Integral:
      return std::trunc(value) == value && target.low <= value && value <= target.high;
    case ValueSet::Floating:
      // The value is itself a double, so floating types with more than 24 digits hold it as it is.
      // NaN needs its own test because it never compares equal, even to itself. For single, 0.5
      // passes and 0.1 does not.
      return target.digits > 24 || std::isnan(value) || singleRounded(value) == value;
    default:
      return false;
  }
}

double convertedValue(double value, const TObject* to) {
  switch (valueSetOf(to).kind) {
    case ValueSet::Boolean:
      return value != 0 ? 1 : 0;
    case ValueSet::Integral:
      // isIntegerType leaves out long int, unsigned long int and signed char, which are truncated
      // without wrapping. For the others the fraction goes first: 300.7 to uint8 hands 300 to
      // wrapToType.
      return isIntegerType(to) ? wrapToType(std::trunc(value), to) : std::trunc(value);
    case ValueSet::Floating:
      // `to` cannot be null here, because valueSetOf gives None for null and that takes the
      // default branch.
      return to->isSingle() ? singleRounded(value) : value;
    default:
      return value;
  }
}

}  // namespace DVIR
