/*
 * Sees constants through unary minus, casts and subscripts, and computes the values they stand
 * for. The zero and vector tests first walk to the base of any subscripts, then judge a constant
 * expression by constantValue or a constant vector element by element. storedConstant builds on
 * the same recognition to make a new constant of a target type.
 */
#include "engine/ir/constants.h"

#include <cmath>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/math_mode.h"

namespace DVIR {

namespace {

bool looksThrough(const ExpressionImpl* node) {
  return node->getKind() == Kind::Negate || node->getKind() == Kind::Cast;
}

// The node reached by following array operands of subscripts while the node
// is not a constant expression.
const ExpressionImpl* subscriptBase(const ExpressionImpl* node) {
  while (node != nullptr && node->getKind() == Kind::Subscript && !isConstantExpr(node)) {
    node = node->getOperand(0);
  }
  return node;
}

}  // namespace

bool isConstantExpr(const ExpressionImpl* node) {
  while (node != nullptr && looksThrough(node)) node = node->getOperand(0);
  return node != nullptr && node->getKind() == Kind::Const;
}

// Works from the inside out: for a minus over a wrapping int8 cast of 300, the cast gives 44 and
// the result is -44. With a saturating cast it is -127.
double constantValue(const ExpressionImpl* node) {
  if (node == nullptr) return 0;
  switch (node->getKind()) {
    case Kind::Const:
      return static_cast<const ExprConstImpl*>(node)->getValue();
    case Kind::Negate:
      return -constantValue(node->getOperand(0));
    case Kind::Cast:
      return fitToType(constantValue(node->getOperand(0)), node->getType(), isSaturationOn(node));
    default:
      return 0;
  }
}

bool isZeroConstant(const ExpressionImpl* node) {
  // The first test is needed because constantValue also returns 0 for nodes that are not
  // constants.
  return isConstantExpr(node) && constantValue(node) == 0;
}

bool isConstantOrConstVector(const ExpressionImpl* node) {
  node = subscriptBase(node);
  return node != nullptr && (isConstantExpr(node) || node->getKind() == Kind::ConstVector);
}

bool isZeroValue(const ExpressionImpl* node) {
  return holdsForEveryValue(node, [](double value) { return value == 0; });
}

// Since the index is ignored, a subscripted vector passes only when all its values do, whichever
// element is read.
bool holdsForEveryValue(const ExpressionImpl* node, const std::function<bool(double)>& test) {
  node = subscriptBase(node);
  if (node == nullptr) return false;
  if (isConstantExpr(node)) return test(constantValue(node));
  if (node->getKind() != Kind::ConstVector) return false;
  for (double value : static_cast<const ExprConstVectorImpl*>(node)->getValues()) {
    if (!test(value)) return false;
  }
  return true;
}

std::uint64_t truncatedIndex(double value) {
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  if (whole < 0) {
    // Values below -2^63 do not fit the signed cast, whose result would be undefined, so they get
    // the pattern of -2^63.
    if (whole < -9223372036854775808.0) return 0x8000000000000000ULL;
    // Goes through the signed type because converting a negative double directly to unsigned is
    // undefined. A value such as -0.5 truncates to negative zero and does not enter this branch.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  }
  // From 2^64 upward the result is held at the largest index.
  if (whole >= 18446744073709551616.0) return ~0ULL;
  return static_cast<std::uint64_t>(whole);
}

ExprConstImpl* storedConstant(const ExpressionImpl* value, TObject* target) {
  if (value == nullptr || target == nullptr || !isConstantExpr(value)) return nullptr;
  if (!(isIntegerType(target) || isFloatingType(target) || target->isBoolean())) return nullptr;
  // The pointer comparison settles shared types quickly; equals catches separate but equal
  // objects. A constant without a type counts as different and is converted.
  if (value->getType() == target || (value->getType() != nullptr && value->getType()->equals(target))) return nullptr;
  // The compiled code's boolean type holds other values than 0 and 1 as
  // they are (an unsigned char), so only those two convert alike.
  if (target->isBoolean() && constantValue(value) != 0 && constantValue(value) != 1) return nullptr;
  return makeConst(convertedValue(constantValue(value), target), target);
}

}  // namespace DVIR
