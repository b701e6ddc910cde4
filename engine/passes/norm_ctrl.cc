#include <cmath>
#include <cstdint>

#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/utilities.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// The limits of the integer types that saturation tests compare with.
bool isTypeLimit(std::int32_t value) {
  switch (value) {
    case 0: case 127: case 255: case 32767: case 65535: case 2147483647:
    case -2147483647 - 1: case -32768: case -128: case -1:
      return true;
    default:
      return false;
  }
}

// The value truncated toward zero into `out`; false when it is NaN or does
// not fit 32 bits (such a value is neither a limit nor a scale).
bool truncatedInt32(const ExpressionImpl* constant, std::int32_t& out) {
  const double value = std::trunc(constantValue(constant));
  if (!(value >= -2147483648.0 && value < 2147483648.0)) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// The index of the first operand that is a constant expression, or -1.
int constantOperand(const ExpressionImpl* node) {
  if (isConstantExpr(node->getOperand(0))) return 0;
  if (isConstantExpr(node->getOperand(1))) return 1;
  return -1;
}

// A non-constant operand multiplied by a positive power of two, as read from
// a product or a left shift.
struct Scaling {
  ExpressionImpl* scaled = nullptr;
  std::int32_t scale = 0;
  ExpressionImpl* scaleSource = nullptr;  // the factor or the shift count
};

// "e * a" or "a * e" with a whole e and an integer constant a that is a
// positive power of two fitting 32 bits.
bool readProduct(ExpressionImpl* product, Scaling& out) {
  const int scaleIndex = constantOperand(product);
  if (scaleIndex < 0) return false;
  ExpressionImpl* scale = product->getOperand(scaleIndex);
  ExpressionImpl* scaled = product->getOperand(1 - scaleIndex);
  // Moving the scale is exact only for whole values of the scaled operand.
  if (isConstantExpr(scaled) || isFloatingType(scaled->getType())) return false;
  if (!isIntegerType(scale->getType())) return false;
  std::int32_t scaleValue = 0;
  if (!truncatedInt32(scale, scaleValue)) return false;
  if (scaleValue <= 0 || !isPowerOfTwo(static_cast<std::uint32_t>(scaleValue))) return false;
  out = {scaled, scaleValue, scale};
  return true;
}

// "e << n" with an integer e and a whole constant n: the product e * 2^n
// that the later left-shift rewrite makes of it, read here because limit
// tests are normalised before that rewrite runs. The factor must fit the
// same 32 bits as a written one.
bool readLeftShift(ExpressionImpl* shift, Scaling& out) {
  ExpressionImpl* scaled = shift->getOperand(0);
  ExpressionImpl* count = shift->getOperand(1);
  if (!isConstantExpr(count) || isConstantExpr(scaled) || !isIntegerType(scaled->getType())) return false;
  const double countValue = constantValue(count);
  if (!(countValue >= 0 && countValue <= 62) || std::trunc(countValue) != countValue) return false;
  const std::int64_t scale = std::int64_t{1} << static_cast<int>(countValue);
  if (scale > INT32_MAX) return false;
  out = {scaled, static_cast<std::int32_t>(scale), count};
  return true;
}

// The bound b with "e * scale <op> limit" exactly when "e <op> b" for whole
// e and scale > 0. `scaledOnLeft` says whether the scaled side stands left
// of the operator. > and <= round the quotient down, >= and < round it up.
std::int64_t scaledBound(NodeKind kind, bool scaledOnLeft, std::int64_t limit, std::int64_t scale) {
  const bool greaterSide = scaledOnLeft ? (kind == Kind::Greater || kind == Kind::LessEqual)
                                        : (kind == Kind::Less || kind == Kind::GreaterEqual);
  std::int64_t quotient = limit / scale;  // truncates toward zero
  const bool inexact = limit % scale != 0;
  if (greaterSide && inexact && limit < 0) --quotient;   // round down
  if (!greaterSide && inexact && limit > 0) ++quotient;  // round up
  return quotient;
}

}  // namespace

bool NormCtrl::revisits(const LObject* node) { return node->getKind() == Kind::Ctrl; }

void NormCtrl::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* control = *slot;
  if (control->getKind() != Kind::Ctrl) return;
  ExpressionImpl* comparison = control->getOperand(0);
  if (comparison == nullptr || comparison->getKind() < Kind::GreaterEqual ||
      comparison->getKind() > Kind::Less) {
    return;
  }
  const int limitIndex = constantOperand(comparison);
  if (limitIndex < 0) return;
  ExpressionImpl* limit = comparison->getOperand(limitIndex);

  // Casts between the comparison and the product stay in place.
  ExpressionImpl** productCell = comparison->getOperandSlot(1 - limitIndex);
  while (*productCell != nullptr && (*productCell)->getKind() == Kind::Cast) {
    productCell = (*productCell)->getOperandSlot(0);
  }
  ExpressionImpl* product = *productCell;
  if (product == nullptr) return;
  Scaling scaling;
  if (product->getKind() == Kind::Mul) {
    if (!readProduct(product, scaling)) return;
  } else if (product->getKind() == Kind::ShiftLeft) {
    if (!readLeftShift(product, scaling)) return;
  } else {
    return;
  }
  if (!isIntegerType(limit->getType())) return;
  std::int32_t limitValue = 0;
  if (!truncatedInt32(limit, limitValue) || !isTypeLimit(limitValue)) return;

  const std::int64_t bound = scaledBound(comparison->getKind(), limitIndex == 1, limitValue, scaling.scale);
  ExpressionImpl* newLimit = makeConst(static_cast<double>(bound), limit->getType());
  copyTags(newLimit, handler, "NormCtrl", limit);
  copyTagsFromMany(scaling.scaled, handler, "NormCtrl", scaling.scaleSource, product);
  comparison->setOperand(limitIndex, newLimit);
  *productCell = scaling.scaled;
}

NormCtrl* makeNormCtrl() { return Factory::instance()->create<NormCtrl>(); }

}  // namespace DVIR
