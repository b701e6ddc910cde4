/*
 * Sorts the slicer's assignment slices by a test on each slice's root and edits both of its lists
 * in place through references, so the slicer itself holds the result.
 */
#include "engine/passes/norm_zero_assign.h"

#include <algorithm>
#include <ostream>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/transform/slicer.h"

namespace DVIR {

NormZeroAssign::NormZeroAssign(std::uint8_t enabled, Slicer* slicer, TagHandler* handler)
    : Transform("ZeroAssign", handler), enabled_(enabled), slicer_(slicer) {}

void NormZeroAssign::print(std::ostream& out) const {
  out << (enabled_ ? "Zero Assigns Removed" : "Zero Assigns Retained") << std::endl;
  printObject(out, slicer_);
}

void NormZeroAssign::run() {
  if (!enabled_ || slicer_ == nullptr) return;
  SliceList& slices = slicer_->assignmentSlices();
  // Slices A, 0, B, 0 become A, B, 0, 0, with dropped at the first zero; both groups keep their
  // order.
  const auto dropped = std::stable_partition(
      slices.begin(), slices.end(), [](const Slice* slice) { return !isZeroAssignment(slice->getRoot()); });
  SliceList& zeroSlices = slicer_->zeroSlices();
  // Appending has to precede the erase, which removes this tail from the assignment list.
  zeroSlices.insert(zeroSlices.end(), dropped, slices.end());
  slices.erase(dropped, slices.end());
}

bool isZeroAssignment(const ExpressionImpl* expression) {
  if (expression == nullptr || expression->getKind() != Kind::Assign) return false;
  const ExpressionImpl* value = expression->getOperand(1);
  while (value != nullptr && value->getKind() == Kind::Cast) value = value->getOperand(0);
  // The comparison is exact: x = (T)0 matches, while x = 1e-9 does not.
  return value != nullptr && value->getKind() == Kind::Const &&
         static_cast<const ExprConstImpl*>(value)->getValue() == 0.0;
}

NormZeroAssign* makeNormZeroAssign(std::uint8_t enabled, Slicer* slicer, TagHandler* handler) {
  return Factory::instance()->create<NormZeroAssign>(enabled, slicer, handler);
}

}  // namespace DVIR
