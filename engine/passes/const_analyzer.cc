/*
 * Passes each constant test on to the namespace function of the same name.
 */
#include "engine/passes/const_analyzer.h"

#include "engine/ir/constants.h"

namespace DVIR {

void ConstAnalyzer::print(std::ostream&) const {}

bool ConstAnalyzer::isConstantOrConstVector(const ExpressionImpl* expression) const {
  // Without the qualifier the name would find this member and recurse endlessly.
  return DVIR::isConstantOrConstVector(expression);
}

bool ConstAnalyzer::isZeroValue(const ExpressionImpl* expression) const {
  return DVIR::isZeroValue(expression);
}

}  // namespace DVIR
