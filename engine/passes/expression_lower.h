// ExpressionLower: the model-side pass that writes the model's helper
// operations and narrow integer arithmetic as the generated code does:
// "bz_saturate", "bz_min", "bz_max" and "bz_switch" become a temporary
// assigned under if/else, integer division a division helper call or a
// guarded unsigned division, narrow sums, differences and products a
// temporary with explicit casts, and the argument of acos and asin is clamped
// to [-1, 1]. Saturating nodes are left to MathModeLower
// (math_mode_lower.h); the shared frame is in lowering_support.h.
#ifndef DORVA_ENGINE_PASSES_EXPRESSION_LOWER_H
#define DORVA_ENGINE_PASSES_EXPRESSION_LOWER_H

#include <set>

#include "engine/ir/language_object.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class StatCompImpl;
class StatementImpl;
class SymbolTable;

class ExpressionLower : public Transform {
 public:
  // root: the function body rewritten in place; scope: where temporaries
  // are declared. Neither is owned; both must outlive the pass.
  ExpressionLower(StatementImpl* root, SymbolTable* scope, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every assignment statement under the root whose lowering emits
  // statements becomes a block of them, ending in the assignment itself;
  // the others stay as they are.
  void run() override;

  // One statement slot; statements that hold no assignment stay.
  void lowerStatement(StatementImpl** slot);
  // One node: operators of two operands after their operands, then by kind;
  // model-function calls by name. Saturating nodes stay.
  void lowerExpression(ExpressionImpl** slot, StatCompImpl* block);

 private:
  // The rules; each leaves a node its types do not cover alone.
  void lowerModelCall(ExpressionImpl** slot, StatCompImpl* block);
  void lowerAdd(ExpressionImpl** slot, StatCompImpl* block);
  void lowerSub(ExpressionImpl** slot, StatCompImpl* block);
  void lowerMul(ExpressionImpl** slot, StatCompImpl* block);
  void lowerDiv(ExpressionImpl** slot, StatCompImpl* block);
  void lowerSaturate(ExpressionImpl** slot, StatCompImpl* block);
  void lowerMin(ExpressionImpl** slot, StatCompImpl* block);
  void lowerMax(ExpressionImpl** slot, StatCompImpl* block);
  void clampTrigArgument(ExpressionImpl** slot, StatCompImpl* block);
  void lowerSwitch(ExpressionImpl** slot, StatCompImpl* block);

  // A narrow sum, difference or product (kind 11, 12 or 13) into a
  // temporary, with the casts of its kind and signedness.
  void lowerNarrow(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind);
  // if (a cmp b) t = a; else t = b;
  void lowerChoice(ExpressionImpl** slot, StatCompImpl* block, bool minimum);

  StatementImpl* root_;
  SymbolTable* scope_;
  // The acos and asin calls already clamped in the statement being lowered:
  // the call stays in its slot and is reached again through its parent.
  std::set<const ExpressionImpl*, ObjectIdLess> clampedCalls_;
  // The block the next statement's lowering emits into: one that a
  // statement left empty serves the next.
  StatCompImpl* spare_ = nullptr;
};

// A new factory-owned pass (null when creation fails).
ExpressionLower* makeExpressionLower(StatementImpl* root, SymbolTable* scope, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_EXPRESSION_LOWER_H
