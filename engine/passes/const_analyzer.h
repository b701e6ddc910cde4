// The constant tests that constant propagation (prop_const.h) and the
// boolean-switch normalisation (norm_bz_switch.h) hold as a member: whether
// an expression is a constant or an element of a constant vector, and
// whether that value is zero. The folding helpers they rest on are in
// engine/ir/constants.h.
#ifndef DORVA_ENGINE_PASSES_CONST_ANALYZER_H
#define DORVA_ENGINE_PASSES_CONST_ANALYZER_H

#include <iosfwd>

#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;

class ConstAnalyzer : public Object {
 public:
  ConstAnalyzer() = default;
  ConstAnalyzer(const ConstAnalyzer&) = delete;
  ConstAnalyzer& operator=(const ConstAnalyzer&) = delete;

  // Prints nothing.
  void print(std::ostream& out) const override;

  // A constant expression (a constant under unary minus and casts), or,
  // following the array operand of subscripts, such an expression or a
  // constant vector. Null is not constant.
  bool isConstantOrConstVector(const ExpressionImpl* expression) const;
  // The same walk: a constant expression of value exactly 0, or a constant
  // vector whose elements are all 0 (an empty one included).
  bool isZeroValue(const ExpressionImpl* expression) const;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_CONST_ANALYZER_H
