/*
 * Checks the arithmetic rules for built-in types: the type two operands meet in, the promotion of
 * a single operand, and the class, width and limits of each kind. Further tests ask whether a
 * conversion keeps all values of a type or one given value, and what the converted value is. Most
 * tests are tables of kinds, turned into type objects by builtIn. Results are compared as
 * pointers, so a kind must be represented by one shared object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;

// One row of the table: two operand kinds and the kind they must meet in. Order should not matter,
// so several pairs appear both ways round.
struct CommonCase {
  BuildInKind left;
  BuildInKind right;
  BuildInKind expected;
};

TEST(ConversionRanks, CommonTypeOverTheBuiltInKinds) {
  using namespace BuiltIn;
  // Integer operands are promoted first: two narrow operands meet as int32.
  const CommonCase cases[] = {
      {Int16, Int32, Int32},      {Int32, Int16, Int32},    {UInt16, UInt8, Int32},
      {Int32, UInt16, Int32},     {UInt16, Int32, Int32},   {Int16, UInt32, UInt32},
      {Int32, UInt32, UInt32},    {UInt32, Int32, UInt32},  {Char, UInt8, Int32},
      {Int8, Int8, Int32},        {Int16, Int16, Int32},    {UInt8, UChar, Int32},
      {UInt16, UInt32, UInt32},   {Single, Double, Double}, {Single, Single, Single},
      {Double, LongDouble, LongDouble}, {Double, Int32, Double}, {Int32, Double, Double},
      {Single, UInt32, Single},   {Int8, LongDouble, LongDouble},
      {Boolean, Boolean, Unknown}, {Boolean, Int32, Unknown}, {LongInt, Int32, Unknown},
      {SChar, Int8, Unknown},     {Void, Void, Unknown},    {Unknown, Int32, Unknown},
      {Boolean, Double, Unknown},
  };
  for (const CommonCase& c : cases) {
    SCOPED_TRACE(builtInKindName(c.left) + " with " + builtInKindName(c.right));
    // Comparing addresses is enough only because the result must be the shared built-in object,
    // not an equal copy.
    EXPECT_EQ(commonType(builtIn(c.left), builtIn(c.right)), builtIn(c.expected));
  }
  // A type that is not built in has no common type here. The answer is Unknown, not null or an
  // exception, so callers have to check for it.
  EXPECT_EQ(commonType(makePointerType(builtIn(Int32)), builtIn(Int32)), builtIn(Unknown));
}

TEST(ConversionRanks, PromotedTypeOverTheBuiltInKinds) {
  using namespace BuiltIn;
  // Kinds narrower than 32 bits become Int32 whatever their sign, since Int32 holds all their
  // values. Boolean stays as it is, and kinds without a promotion give Unknown.
  const std::pair<BuildInKind, BuildInKind> cases[] = {
      {LongDouble, LongDouble}, {Double, Double}, {Single, Single}, {Int32, Int32},
      {UInt32, UInt32},         {Int16, Int32},   {UInt16, Int32},  {Int8, Int32},
      {UInt8, Int32},           {Char, Int32},    {UChar, Int32},   {Boolean, Boolean},
      {LongInt, Unknown},       {ULongInt, Unknown}, {SChar, Unknown}, {Void, Unknown},
      {Unknown, Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(builtInKindName(c.first));
    EXPECT_EQ(promotedType(builtIn(c.first)), builtIn(c.second));
  }
  // A named type is not looked through: an alias of Int16 gives Unknown, where Int16 itself gives
  // Int32.
  EXPECT_EQ(promotedType(makeNamedType("T", builtIn(Int16))), builtIn(Unknown));
}

TEST(ConversionRanks, IntegerTypeComputationsTakeTwoIdentifiers) {
  // Asks for each kind once, so that identifiers taken on first use are spent before counting
  // starts.
  for (BuildInKind kind = 0; kind <= BuiltIn::Unknown; ++kind) builtIn(kind);
  const auto before = objectIdCounter;
  commonType(builtIn(BuiltIn::Int16), builtIn(BuiltIn::UInt32));
  // The integer path advances the shared counter by two per call, while the floating and Boolean
  // calls below leave it alone. A change here would shift the identifiers of all objects made
  // later.
  EXPECT_EQ(objectIdCounter, before + 2);
  promotedType(builtIn(BuiltIn::Int8));
  EXPECT_EQ(objectIdCounter, before + 4);
  commonType(builtIn(BuiltIn::Single), builtIn(BuiltIn::Double));
  promotedType(builtIn(BuiltIn::Boolean));
  EXPECT_EQ(objectIdCounter, before + 4);
}

TEST(ConversionRanks, ClassesWidthsAndLimits) {
  using namespace BuiltIn;
  // Expected answers for one kind. Zero width and limits mean that the functions have no answer
  // for it, not that the type has no size. Boolean is the odd one: it has width 8 and limits 0 to
  // 255 but belongs to no integer class.
  struct Row {
    BuildInKind kind;
    bool floating, isSigned, isUnsigned;
    int width;
    double min, max;
  };
  const Row rows[] = {
      {LongDouble, true, false, false, 0, 0, 0}, {Double, true, false, false, 0, 0, 0},
      {Single, true, false, false, 0, 0, 0},     {LongInt, false, false, false, 0, 0, 0},
      {ULongInt, false, false, false, 0, 0, 0},  {Int32, false, true, false, 32, -2147483648.0, 2147483647.0},
      {Int16, false, true, false, 16, -32768, 32767}, {Int8, false, true, false, 8, -128, 127},
      {UInt32, false, false, true, 32, 0, 4294967295.0}, {UInt16, false, false, true, 16, 0, 65535},
      {UInt8, false, false, true, 8, 0, 255},    {Char, false, true, false, 8, -128, 127},
      {UChar, false, false, true, 8, 0, 255},    {SChar, false, false, false, 0, 0, 0},
      {Boolean, false, false, false, 8, 0, 255}, {Void, false, false, false, 0, 0, 0},
      {Unknown, false, false, false, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(builtInKindName(row.kind));
    TObject* type = builtIn(row.kind);
    EXPECT_EQ(isFloatingType(type), row.floating);
    EXPECT_EQ(isSignedIntegerType(type), row.isSigned);
    EXPECT_EQ(isUnsignedIntegerType(type), row.isUnsigned);
    // The integer class is exactly the signed and unsigned ones together, so Boolean and LongInt
    // are outside it.
    EXPECT_EQ(isIntegerType(type), row.isSigned || row.isUnsigned);
    EXPECT_EQ(bitWidthOf(type), row.width);
    EXPECT_EQ(minValueOf(type), row.min);
    EXPECT_EQ(maxValueOf(type), row.max);
  }
  EXPECT_EQ(bitWidthOf(makePointerType(builtIn(Int32))), 0);
}

TEST(ConversionRanks, WidthComparisonsAndInnermostElement) {
  BuildInType* int8 = builtIn(BuiltIn::Int8);
  EXPECT_TRUE(int8->isNarrowerThan(builtIn(BuiltIn::Int16)));
  EXPECT_FALSE(builtIn(BuiltIn::Int16)->isNarrowerThan(builtIn(BuiltIn::Int16)));
  // Null is accepted as the other type and compares false, here and for isSameWidth.
  EXPECT_FALSE(int8->isNarrowerThan(nullptr));
  // Only width counts: both kinds have 8 bits although one is signed and the other is not.
  EXPECT_TRUE(int8->isSameWidth(builtIn(BuiltIn::UChar)));
  EXPECT_FALSE(int8->isSameWidth(nullptr));

  TObject* int16 = builtIn(BuiltIn::Int16);
  // Both array levels are removed in one call, and a type that is no array comes back unchanged.
  EXPECT_EQ(innermostElementType(makeArrayTypeOfSize(makeArrayTypeOfSize(int16, 2), 3)), int16);
  EXPECT_EQ(innermostElementType(int16), int16);
}

}  // namespace

namespace {

// The direction matters: Int8 to Int16 keeps all values, Int16 to Int8 does not.
struct KeepsCase {
  DVIR::BuildInKind from;
  DVIR::BuildInKind to;
  bool keeps;
};

TEST(ConversionRanks, WhichConversionsKeepEveryValue) {
  using namespace DVIR::BuiltIn;
  // For floating targets the precision decides. Single holds integers exactly up to 24 bits,
  // enough for UInt16 but not for Int32, where 16777217 is lost. Double has 53 bits, enough for
  // UInt32 but not for LongInt. For integers, an unsigned source needs a wider signed target, and
  // a negative value has no place in an unsigned one.
  const KeepsCase cases[] = {
      {Int8, Int16, true},    {Int16, Int8, false},     {UInt8, Int16, true},    {UInt16, Int16, false},
      {Int8, UInt32, false},  {UInt32, Int32, false},   {Int32, LongInt, true},  {UInt32, LongInt, true},
      {Int16, Single, true},  {UInt16, Single, true},   {Int32, Single, false},  {UInt32, Double, true},
      {LongInt, Double, false}, {Single, Double, true}, {Double, Single, false}, {Double, LongDouble, true},
      {LongDouble, Double, false}, {Double, Int32, false}, {Boolean, Int8, true}, {Boolean, Single, true},
      {Int8, Boolean, false}, {Char, Int8, true},       {Void, Void, true},      {Unknown, Int32, false},
  };
  for (const KeepsCase& c : cases) {
    SCOPED_TRACE(DVIR::builtInKindName(c.from) + " to " + DVIR::builtInKindName(c.to));
    EXPECT_EQ(DVIR::keepsEveryValue(builtIn(c.from), builtIn(c.to)), c.keeps);
  }
  EXPECT_FALSE(DVIR::keepsEveryValue(DVIR::makePointerType(builtIn(Int32)), builtIn(Int32)));
}

TEST(ConversionRanks, OneValueConvertedAsCDoes) {
  using namespace DVIR::BuiltIn;
  EXPECT_TRUE(DVIR::keepsValue(200, builtIn(UInt8)));
  EXPECT_FALSE(DVIR::keepsValue(200, builtIn(Int8)));
  EXPECT_FALSE(DVIR::keepsValue(2.5, builtIn(Int32)));
  EXPECT_TRUE(DVIR::keepsValue(2.5, builtIn(Single)));
  // 0.1 has no exact binary form, and Single rounds it differently from Double. 2.5 is exact in
  // both.
  EXPECT_FALSE(DVIR::keepsValue(0.1, builtIn(Single)));
  EXPECT_TRUE(DVIR::keepsValue(0.1, builtIn(Double)));
  // Any nonzero value becomes 1 in a Boolean, so 2 does not survive.
  EXPECT_FALSE(DVIR::keepsValue(2, builtIn(Boolean)));
  // Integers wrap at the width of the target: 300 - 256 = 44, and below -1 + 256 = 255.
  EXPECT_EQ(DVIR::convertedValue(300, builtIn(Int8)), 44);
  EXPECT_EQ(DVIR::convertedValue(-1, builtIn(UInt8)), 255);
  // The fraction is dropped towards zero; rounding down would give -3.
  EXPECT_EQ(DVIR::convertedValue(-2.7, builtIn(Int16)), -2);
  EXPECT_EQ(DVIR::convertedValue(0.1, builtIn(Single)), static_cast<double>(0.1F));
  // A value beyond the range of Single becomes infinity; it is not held at the largest finite
  // value.
  EXPECT_EQ(DVIR::convertedValue(1e300, builtIn(Single)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(DVIR::convertedValue(7, builtIn(Boolean)), 1);
  EXPECT_EQ(DVIR::convertedValue(0.1, builtIn(LongDouble)), 0.1);
}

}  // namespace
