// The nodes of SSA form: a phi joins the values that reach a block, each as
// a phi operand pairing a value with the control condition of the branch it
// comes from (true branch, false branch or neither).
#ifndef DORVA_ENGINE_IR_EXPR_SSA_H
#define DORVA_ENGINE_IR_EXPR_SSA_H

#include <cstdint>

#include "engine/ir/expression_impl.h"

namespace DVIR {

// Branch codes of a control condition.
namespace Branch {
enum : std::int32_t {
  True = 1,   // "T_"
  False = 2,  // "F_"
};
}  // namespace Branch

// A phi; its phi operands are appended after creation.
class ExprPhiImpl : public ExprWithOperandsImpl {
 public:
  ExprPhiImpl();

  struct Sides {
    bool found;
    ExpressionImpl* trueSide;
    ExpressionImpl* falseSide;
  };
  // For exactly two phi operands whose controls are one true and one false
  // branch: those operands, the true side first, in either order of
  // standing. Otherwise not found, with the phi itself twice.
  Sides getTrueFalse();

  void print(std::ostream& out) const override;
  // With two operands the choice between their values' types, else
  // "unknown".
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Two-sided phis compare side by side; others pair operands in any order.
  bool isEquivalent(ExpressionImpl* other, LinkTable& table) override;
};

// A value and its control (a control condition, may be null).
class ExprPhiOpndImpl : public ExprWithOperandsImpl {
 public:
  ExprPhiOpndImpl(ExpressionImpl* value, ExpressionImpl* control);

  ExpressionImpl* getValue() const { return getOperand(0); }
  ExpressionImpl* getControl() const { return getOperand(1); }

  void print(std::ostream& out) const override;
  // The value's type.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Values match, and controls match when both have one.
  bool isEquivalent(ExpressionImpl* other, LinkTable& table) override;
};

// A control condition: an optional condition and a branch code.
class ExprCtrlImpl : public ExprWithOperandsImpl {
 public:
  ExprCtrlImpl(ExpressionImpl* condition, std::int32_t branchCode);

  ExpressionImpl* getCondition() const { return getOperand(0); }
  std::int32_t getBranchCode() const { return branchCode_; }

  // "T_", "F_" or "X_" and the condition; "NONE" without one.
  void print(std::ostream& out) const override;
  // The condition's type; "unknown" without one.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Equal branch codes.
  bool sameAttributes(const ExpressionImpl* other) const override;
  // The conditions compared; when they differ the control itself is
  // recorded unlinked too: the branch it stands for is taken on another
  // test, which is a fault of the block that made the test even where the
  // test is a bare value (a boolean switch control) with no node of its own.
  bool isEquivalent(ExpressionImpl* other, LinkTable& table) override;

 private:
  std::int32_t branchCode_;
};

// Creation functions; each returns a new factory-owned node.
ExprPhiImpl* makePhi();
ExprPhiOpndImpl* makePhiOpnd(ExpressionImpl* value, ExpressionImpl* control);
ExprCtrlImpl* makeCtrl(ExpressionImpl* condition, std::int32_t branchCode);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_SSA_H
