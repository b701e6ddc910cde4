// NormBZSwitch: the model-side pass that reduces the control test of a
// switch block on a boolean input to the boolean itself, as the generated
// code writes it. Expression lowering (expression_lower.h) has made each
// switch an if statement on "u2 >= Threshold", "u2 > Threshold" or
// "u2 ~= 0"; when u2 is a boolean the code tests u2 alone.
#ifndef DORVA_ENGINE_PASSES_NORM_BZ_SWITCH_H
#define DORVA_ENGINE_PASSES_NORM_BZ_SWITCH_H

#include <iosfwd>

#include "engine/passes/const_analyzer.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class LObject;
class SymbolTable;

class NormBZSwitch : public Transform {
 public:
  // A pass named "NormBZSwitch" over the statement tree `root`; `table` is
  // the scope of type inference. Neither is owned; both outlive the pass.
  NormBZSwitch(LObject* root, SymbolTable* table, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every if statement under the root, in pre-order, gets its condition
  // normalised. Nothing is tagged.
  void run() override;

  // The condition with every reducible comparison replaced by its boolean
  // operand: AND and OR are entered (their operands are stored back);
  // L >= K, L > K and L != K give L for a boolean lvalue L and a constant
  // (or constant vector element) K whose every value makes the comparison
  // equal to L: 0 < K <= 1, 0 <= K < 1 and K = 0 respectively. Any other
  // node comes back unchanged.
  ExpressionImpl* normalizeCondition(ExpressionImpl* condition);

 private:
  // L is an lvalue of boolean type and K a constant or constant element.
  bool isBooleanAgainstConstant(ExpressionImpl* left, const ExpressionImpl* right);

  LObject* root_;
  SymbolTable* table_;
  ConstAnalyzer analyzer_;
};

// A new factory-owned pass (null when creation fails).
NormBZSwitch* makeNormBZSwitch(LObject* root, SymbolTable* table, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_BZ_SWITCH_H
