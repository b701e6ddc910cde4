#include <cmath>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// A shift count that multiplies by a whole power of two: a whole number
// from 0 to 63 (no integer type shifts further; a negative or fractional
// count would make a fractional factor).
bool isWholeShiftCount(double count) { return count >= 0 && count <= 63 && std::trunc(count) == count; }

// The factor 2^count typed for a left operand of type `type`: constants of
// the narrow types are written as a cast of a 32-bit constant.
ExpressionImpl* factorFor(double count, TObject* type, ExpressionImpl* shift, TagHandler* handler) {
  const char* stage = "LShift";
  ExpressionImpl* factor = makeConst(std::pow(2.0, count), type);
  copyTags(factor, handler, stage, shift);
  BuildInKind wideKind = -1;
  if (type != nullptr && (type->isInt16() || type->isInt8())) wideKind = BuiltIn::Int32;
  if (type != nullptr && (type->isUInt16() || type->isUInt8())) wideKind = BuiltIn::UInt32;
  if (wideKind < 0) return factor;
  factor->setType(builtInTypeFor(wideKind));
  ExpressionImpl* narrowed = makeCast(factor, type);
  copyTags(narrowed, handler, stage, shift);
  return narrowed;
}

}  // namespace

void NormLShift::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* shift = *slot;
  if (shift->getKind() != Kind::ShiftLeft || !isConstantExpr(shift->getOperand(1))) return;
  const double count = constantValue(shift->getOperand(1));
  if (!isWholeShiftCount(count)) return;
  ExpressionImpl* value = shift->getOperand(0);
  ExpressionImpl* product = makeMul(value, factorFor(count, value->getType(), shift, handler));
  copyTags(product, handler, "LShift", shift);
  *slot = product;
}

NormLShift* makeNormLShift() { return Factory::instance()->create<NormLShift>(); }

}  // namespace DVIR
