// Recognising constants for folding: a constant seen through unary minus and
// casts, the value it stands for, and the zero tests. The folding itself is
// each class's `simplify` (expr_operators.h, expr_call.h).
#ifndef DORVA_ENGINE_IR_CONSTANTS_H
#define DORVA_ENGINE_IR_CONSTANTS_H

#include <cstdint>
#include <functional>

namespace DVIR {

class ExprConstImpl;
class ExpressionImpl;
class TObject;

// True when the chain of first operands through unary minus and casts ends
// at a constant. Unary plus, not and abs are not looked through.
bool isConstantExpr(const ExpressionImpl* node);

// The value such a chain stands for: a constant's value, negated under a
// unary minus, fitted to the cast's type under a cast (saturated when the
// cast is marked saturating, else wrapped); 0 for anything else.
double constantValue(const ExpressionImpl* node);

// A constant expression whose value is exactly 0 (a NaN is not zero).
bool isZeroConstant(const ExpressionImpl* node);

// Following the array operand of subscripts: whether the walk stops at a
// constant expression or a constant vector. Indexes are not looked at.
bool isConstantOrConstVector(const ExpressionImpl* node);

// The same walk: a zero constant, or a constant vector of zeros only (an
// empty vector counts as zero).
bool isZeroValue(const ExpressionImpl* node);

// The same walk: whether the test holds for the constant's value, or for
// every value of the constant vector (vacuously for an empty one). False for
// anything else.
bool holdsForEveryValue(const ExpressionImpl* node, const std::function<bool(double)>& test);

// A constant's value as an index: truncated toward zero to unsigned 64
// bits, a negative value giving the two's-complement pattern (-1 gives the
// largest value); a NaN gives 0.
std::uint64_t truncatedIndex(double value);

// What an object of the built-in arithmetic type `target` holds once the
// constant expression `value` of another type is stored into it: a new
// constant of the target type with the value C's conversion gives (0.1 in a
// single holds 0.1 rounded to single, 300 in an int8 holds 44). Null when
// there is nothing to convert: the same type, a value that is no constant
// expression, or a type that is not built-in, or a value other than 0 and 1
// stored into boolean (the generated code's boolean type is an unsigned char
// that keeps it).
ExprConstImpl* storedConstant(const ExpressionImpl* value, TObject* target);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CONSTANTS_H
