// The C rules of integral promotion and of the usual arithmetic conversions,
// restricted to the built-in kinds (builtin_type.h): conversion ranks, the
// floating / signed / unsigned classes, bit widths and value ranges, and the
// two type computations `promotedType` and `commonType`.
#ifndef DORVA_ENGINE_IR_CONVERSION_RANK_H
#define DORVA_ENGINE_IR_CONVERSION_RANK_H

#include "engine/ir/builtin_type.h"

namespace DVIR {

// Rank calculator for one built-in type: a scoped object made for one
// comparison (it takes an identifier like every object). The type is not
// owned and must be a built-in type.
class ConversionRank : public Object {
 public:
  explicit ConversionRank(const BuildInType* type);

  const BuildInType* getType() const { return type_; }
  bool isLower(const ConversionRank& other) const;
  bool isLowerOrEqual(const ConversionRank& other) const;
  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  const BuildInType* type_;
};

// Rank of the calculator's kind: 50 long ints, 40 the 32-bit kinds, 30 the
// 16-bit kinds, 20 the 8-bit, char and boolean kinds, 0 every other kind.
unsigned conversionRankOf(const ConversionRank& rank);

// Type classes; "boolean", "long int", "unsigned long int" and "signed char"
// belong to none of them. Null is in no class.
bool isFloatingType(const TObject* type);          // long double, double, single
bool isUnsignedIntegerType(const TObject* type);   // uint32, uint16, uint8, unsigned char
bool isSignedIntegerType(const TObject* type);     // int32, int16, int8, char
bool isIntegerType(const TObject* type);           // either of the two above

// 32, 16 or 8 for the integer kinds and boolean; 0 for every other type.
int bitWidthOf(const TObject* type);

// Value range of an integer type (and boolean) as doubles; 0 for others.
double maxValueOf(const TObject* type);
double minValueOf(const TObject* type);

// The element type, looking through arrays of arrays; the type itself when
// it is not an array.
TObject* innermostElementType(TObject* type);

// Type of a unary operand after promotion: floating types, boolean, int32
// and uint32 stay; narrower integer types become int32; anything else is
// the "unknown" type.
TObject* promotedType(TObject* type);

// Type in which an operation on two operands is carried out, by the usual
// arithmetic conversions: the wider floating type; the floating type of a
// floating and an integer operand; for two integers the promoted types
// (int8 with int8 gives int32), then the higher rank, the unsigned one on a
// tie of ranks. The "unknown" type for boolean and non-built-in operands.
TObject* commonType(TObject* left, TObject* right);

// Whether converting any value of `from` to `to` gives the same value: a
// wider integer span, an integer type into a floating type whose mantissa
// holds it (int16 into single, int32 into double, not int32 into single), a
// wider floating type, and boolean into any arithmetic type. Nothing but
// boolean itself converts into boolean without change; types that are not
// built-in only into an equal type.
bool keepsEveryValue(const TObject* from, const TObject* to);

// The integers an integer type, boolean (0 and 1) or long int holds; false
// for any other type.
bool integerRangeOf(const TObject* type, double& low, double& high);

// Whether converting any integer from low to high to `to` keeps it: the
// range lies within an integer type's, or within what a floating type's
// mantissa holds.
bool keepsIntegers(double low, double high, const TObject* to);

// Whether converting this one value to `to` keeps it: a whole number within
// an integer type's range, 0 or 1 for boolean, a value single precision
// holds exactly for single.
bool keepsValue(double value, const TObject* to);

// The value that C's conversion to `to` gives: integer types truncate and
// wrap, boolean tests against zero, single rounds; others keep the value.
double convertedValue(double value, const TObject* to);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CONVERSION_RANK_H
