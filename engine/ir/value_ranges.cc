#include "engine/ir/value_ranges.h"

#include <algorithm>
#include <cmath>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

ValueRange rangeOfType(const TObject* type) {
  ValueRange range;
  range.known = integerRangeOf(type, range.low, range.high);
  return range;
}

ValueRange interval(double a, double b, double c = NAN, double d = NAN) {
  ValueRange range;
  range.known = true;
  range.low = std::fmin(std::fmin(a, b), std::fmin(c, d));
  range.high = std::fmax(std::fmax(a, b), std::fmax(c, d));
  return range;
}

bool fits(const ValueRange& range, const TObject* type) {
  return range.known && keepsIntegers(range.low, range.high, type);
}

}  // namespace

ValueRange ValueRanges::exact(const ExpressionImpl* node) {
  if (node == nullptr || !isIntegerType(node->getType())) return {};
  const NodeKind kind = node->getKind();
  const bool unary = kind == Kind::Negate || kind == Kind::UnaryPlus;
  const bool binary = kind == Kind::Add || kind == Kind::Sub || kind == Kind::Mul;
  if ((!unary && !binary) || node->getOperandCount() < (unary ? 1u : 2u)) return {};
  const ValueRange a = converted(node->getOperand(0));
  if (!a.known) return {};
  if (kind == Kind::UnaryPlus) return a;
  if (kind == Kind::Negate) return interval(-a.high, -a.low);
  const ValueRange b = converted(node->getOperand(1));
  if (!b.known) return {};
  if (kind == Kind::Add) return interval(a.low + b.low, a.high + b.high);
  if (kind == Kind::Sub) return interval(a.low - b.high, a.high - b.low);
  return interval(a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high);
}

ValueRange ValueRanges::computed(const ExpressionImpl* node) {
  if (node == nullptr) return {};
  const auto found = computed_.find(node);
  if (found != computed_.end()) return found->second;
  ValueRange range;
  if (node->getKind() == Kind::Const) {
    const double value = static_cast<const ExprConstImpl*>(node)->getValue();
    if (std::trunc(value) == value) range = interval(value, value);
  } else {
    const ValueRange result = exact(node);
    range = fits(result, node->getType()) ? result : rangeOfType(node->getType());
  }
  computed_.emplace(node, range);
  return range;
}

ValueRange ValueRanges::converted(const ExpressionImpl* node) {
  if (node == nullptr) return {};
  ValueRange range = computed(node);
  const ExpressionImpl::TypeList& types = node->getTypes();
  for (std::size_t i = 1; i < types.size(); ++i) {
    // A conversion that keeps every value leaves the range; any other gives
    // what the target holds (a wrap can reach every value of it).
    if (!fits(range, types[i])) range = rangeOfType(types[i]);
  }
  return range;
}

}  // namespace DVIR
