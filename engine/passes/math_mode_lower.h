// MathModeLower: the model-side pass that writes saturating integer
// arithmetic as the generated code does. The right-hand side of every
// assignment marked saturating (engine/ir/math_mode.h) is broken into
// temporaries, if/else clamps and calls of the code's arithmetic helpers
// ("mul_s32_s32_s32_sat", "div_s32_sat", ...), so that the verifier can
// compare it with the code node by node. Non-saturating helper operations are
// ExpressionLower's (expression_lower.h); the shared frame is in
// lowering_support.h.
#ifndef DORVA_ENGINE_PASSES_MATH_MODE_LOWER_H
#define DORVA_ENGINE_PASSES_MATH_MODE_LOWER_H

#include "engine/ir/language_object.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class StatCompImpl;
class StatementImpl;
class SymbolTable;
class TObject;

class MathModeLower : public Transform {
 public:
  // root: the function body rewritten in place; scope: where temporaries
  // are declared (neither owned; both outlive the pass). blockReduction: the
  // model's "BlockReduction" option, which makes the lower clamp of a narrow
  // product by a power of two inclusive.
  MathModeLower(StatementImpl* root, SymbolTable* scope, bool blockReduction, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every saturating assignment statement under the root whose lowering
  // emits statements becomes a block of them, ending in the assignment.
  void run() override;

  // One saturating assignment statement.
  void lowerAssignment(StatementImpl** slot);
  // One node: operands first, then by kind; whatever the slot then holds
  // is marked not saturating.
  void lowerExpression(ExpressionImpl** slot, StatCompImpl* block);

 private:
  // The rules, one per operator; a type no row covers leaves the node.
  void lowerAdd(ExpressionImpl** slot, StatCompImpl* block);
  void lowerSub(ExpressionImpl** slot, StatCompImpl* block);
  void lowerMul(ExpressionImpl** slot, StatCompImpl* block);
  void lowerDiv(ExpressionImpl** slot, StatCompImpl* block);
  void lowerNegate(ExpressionImpl** slot, StatCompImpl* block);
  void lowerCast(ExpressionImpl** slot, StatCompImpl* block);
  void lowerAbs(ExpressionImpl** slot, StatCompImpl* block);

  // Shared rows. A sum or difference by the type of its first operand.
  void lowerSumOrDifference(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind);
  // int32 sum or difference with the overflow tests of its kind.
  void lowerInt32Overflow(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind);
  // uint32 sum or difference: a wrapped result is replaced by the limit.
  void lowerUInt32Wrap(ExpressionImpl** slot, StatCompImpl* block, NodeKind kind);
  // Narrow signed operation computed in int32 and clamped to the type.
  void lowerThroughInt32(ExpressionImpl** slot, StatCompImpl* block, TObject* type, NodeKind kind);
  // Narrow unsigned sum or product computed in uint32 and clamped above.
  void lowerUnsignedNarrow(ExpressionImpl** slot, StatCompImpl* block, TObject* type,
                           NodeKind kind, bool castOperands);
  // Narrow unsigned difference computed in uint32: a wrapped result is 0.
  void lowerUnsignedNarrowDifference(ExpressionImpl** slot, StatCompImpl* block, TObject* type);
  // The 32-bit saturating multiplication helpers.
  void lowerHelperProduct(ExpressionImpl** slot, StatCompImpl* block, TObject* type, const char* helper);
  // Floating operand cast to an integer type.
  void lowerFloatingCast(ExpressionImpl** slot, StatCompImpl* block, TObject* source, TObject* target);
  // A narrowing integer cast through a temporary of the source type.
  void lowerIntegerCast(ExpressionImpl** slot, StatCompImpl* block, TObject* source, TObject* target);

  // Whether the product qualifies for the inclusive lower clamp.
  bool isReducedProduct(const ExpressionImpl* product) const;
  // The type of the node's operand 0 after inference; null without one.
  TObject* operandType(const ExpressionImpl* node) const;

  StatementImpl* root_;
  SymbolTable* scope_;
  bool blockReduction_;
};

// A new factory-owned pass (null when creation fails).
MathModeLower* makeMathModeLower(StatementImpl* root, SymbolTable* scope, bool blockReduction,
                                 TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_MATH_MODE_LOWER_H
