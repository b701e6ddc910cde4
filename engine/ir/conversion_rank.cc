#include "engine/ir/conversion_rank.h"

#include <map>

#include "engine/ir/constructed_types.h"

namespace DVIR {

namespace {

const std::map<BuildInKind, unsigned>& rankTable() {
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
  ConversionRank rankFirst(static_cast<const BuildInType*>(first));
  ConversionRank rankSecond(static_cast<const BuildInType*>(second));
  return rankFirst.isLower(rankSecond) ? second : first;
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
    return rankInt32.isLowerOrEqual(rankType) ? type : int32;
  }
  if (type != nullptr && type->isBoolean()) return type;
  return unknownType();
}

TObject* commonType(TObject* left, TObject* right) {
  if (isFloatingType(left) && isFloatingType(right)) {
    if (left->isLongDouble() || right->isLongDouble()) return builtInTypeFor(BuiltIn::LongDouble);
    if (left->isDouble() || right->isDouble()) return builtInTypeFor(BuiltIn::Double);
    return builtInTypeFor(BuiltIn::Single);
  }
  if (isIntegerType(left) && isIntegerType(right)) {
    const bool leftUnsigned = isUnsignedIntegerType(left);
    if (leftUnsigned == isUnsignedIntegerType(right)) return higherRanked(left, right);
    TObject* unsignedOne = leftUnsigned ? left : right;
    TObject* signedOne = leftUnsigned ? right : left;
    ConversionRank rankUnsigned(static_cast<const BuildInType*>(unsignedOne));
    ConversionRank rankSigned(static_cast<const BuildInType*>(signedOne));
    return rankSigned.isLowerOrEqual(rankUnsigned) ? unsignedOne : signedOne;
  }
  return unknownType();
}

}  // namespace DVIR
