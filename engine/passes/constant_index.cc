/*
 * Converts a constant expression to an unsigned 64-bit start, then wraps that start in an index
 * triple.
 */
#include "engine/passes/constant_index.h"

#include "engine/ir/checked_convert.h"
#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"

namespace DVIR {

std::uint64_t constantIndexStart(const ExpressionImpl* constant) {
  const char* what = "constant subscript index";
  const double value = constantValue(constant);
  // Negatives go through int64 so that they wrap: -2 becomes 2^64 - 2.
  if (value < 0) return static_cast<std::uint64_t>(checkedToInt64(value, what));
  return checkedToCount(value, what);  // a NaN is raised here
}

ExprIndexImpl* makeConstantIndexTriple(const ExpressionImpl* constant) {
  return makeIndex(constantIndexStart(constant), 1, 1);
}

}  // namespace DVIR
