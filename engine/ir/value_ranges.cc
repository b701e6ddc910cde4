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

bool ValueRanges::derivesFromOperands(const ExpressionImpl* node) {
  if (node == nullptr || !isIntegerType(node->getType())) return false;
  const NodeKind kind = node->getKind();
  const bool unary = kind == Kind::Negate || kind == Kind::UnaryPlus;
  const bool binary = kind == Kind::Add || kind == Kind::Sub || kind == Kind::Mul;
  return (unary || binary) && node->getOperandCount() >= (unary ? 1u : 2u);
}

ValueRange ValueRanges::exact(const ExpressionImpl* node) {
  if (!derivesFromOperands(node)) return {};
  const NodeKind kind = node->getKind();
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
  if (node->getKind() == Kind::Const) {
    const double value = static_cast<const ExprConstImpl*>(node)->getValue();
    return std::trunc(value) == value ? interval(value, value) : ValueRange{};
  }
  const TObject* type = node->getType();
  // Only an operation's range reads its operands' (and theirs in turn), so
  // only operations are kept: any other node's range costs a look at its
  // type, which is cheaper than a look-up in a table of every node checked.
  if (!derivesFromOperands(node)) return rangeOfType(type);
  const auto found = computed_.find(node);
  if (found != computed_.end()) return found->second;
  const ValueRange result = exact(node);
  const ValueRange range = fits(result, type) ? result : rangeOfType(type);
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
