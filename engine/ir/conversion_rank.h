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

// Type in which an operation on two operands is carried out; the "unknown"
// type for mixed floating/integer, boolean and non-built-in operands. In the
// integer cases the result is one of the two arguments.
TObject* commonType(TObject* left, TObject* right);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CONVERSION_RANK_H
