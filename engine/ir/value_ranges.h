// The integers an expression of the normalised IR can take, as an interval:
// what its type holds, narrowed by what its operands can give (a sum of two
// uint16 values lies in 0 .. 131070 whatever integer type it is carried out
// in), then by the conversions folded into its type list. The type check of
// linked nodes (link_table.h) reads it to tell the conversions and
// operations that cannot change a value from those that can.
#ifndef DORVA_ENGINE_IR_VALUE_RANGES_H
#define DORVA_ENGINE_IR_VALUE_RANGES_H

#include <unordered_map>

namespace DVIR {

class ExpressionImpl;

// An interval of integers; unknown for values that need not be integers
// (floating types, pointers, types that are not built-in).
struct ValueRange {
  bool known = false;
  double low = 0;
  double high = 0;
};

// Ranges of the integer operations asked for, kept for the nodes' life in
// one check: nodes must not change while the object is in use.
class ValueRanges {
 public:
  // The value's range in the node's own type (entry 0 of its type list):
  // a constant's integer value; the exact result of +, -, * and unary - and
  // + where it fits the type (else, as the result wraps, the type's whole
  // range); the whole range of the type for any other node.
  ValueRange computed(const ExpressionImpl* node);
  // The exact result of an integer +, -, * or unary - or + from its
  // operands' ranges, before it wraps into the node's type; unknown for
  // any other node.
  ValueRange exact(const ExpressionImpl* node);
  // The value's range after the conversions its type list holds.
  ValueRange converted(const ExpressionImpl* node);

 private:
  // An integer +, -, * or unary - or + with its operands: the one node whose
  // range reads its operands' ranges.
  static bool derivesFromOperands(const ExpressionImpl* node);


  std::unordered_map<const ExpressionImpl*, ValueRange> computed_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_VALUE_RANGES_H
