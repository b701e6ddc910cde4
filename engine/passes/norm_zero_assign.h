// NormZeroAssign: the pass that closes the model's initialisation pipeline,
// after its slicer (engine/transform/slicer.h): for the functions that run
// once at start-up on zeroed memory (initialize, start) it drops the slices
// of assignments of zero from the slicer's assignment list, so that
// verification does not look for them in the code; the slicer keeps them
// apart, so that code that writes such a zero explicitly is still compared
// with them. A function that runs again at a reset (init) keeps its zero
// assignments. The pass that makes output-argument writes explicit is
// NormalizeExprFuncToAssign (normalize_expr_func_to_assign.h).
#ifndef DORVA_ENGINE_PASSES_NORM_ZERO_ASSIGN_H
#define DORVA_ENGINE_PASSES_NORM_ZERO_ASSIGN_H

#include <cstdint>

#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class Slicer;

class NormZeroAssign : public Transform {
 public:
  // enabled: 0 leaves the slices alone. The slicer is not owned and must
  // outlive the pass.
  NormZeroAssign(std::uint8_t enabled, Slicer* slicer, TagHandler* handler);

  // "Zero Assigns Removed" or "Zero Assigns Retained" on a line, then the
  // slicer.
  void print(std::ostream& out) const override;
  // When enabled, moves every assignment slice whose root is a zero
  // assignment to the slicer's zero slices; the others keep their order,
  // call slices stay.
  void run() override;

 private:
  std::uint8_t enabled_;
  Slicer* slicer_;
};

// An assignment whose value is a constant stored as exactly 0, possibly
// under a chain of casts. The casts' conversions play no part; a unary
// minus or a constant vector is no zero.
bool isZeroAssignment(const ExpressionImpl* expression);

// A new factory-owned pass (null when creation fails).
NormZeroAssign* makeNormZeroAssign(std::uint8_t enabled, Slicer* slicer, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_ZERO_ASSIGN_H
