// Operator expressions: the two-operand operators (kinds 5 to 22), the unary
// operators (+, -, !, abs), assignment, cast and the conditional. Their
// creation functions stand at the end; folding is each class's `simplify`.
#ifndef DORVA_ENGINE_IR_EXPR_OPERATORS_H
#define DORVA_ENGINE_IR_EXPR_OPERATORS_H

#include "engine/ir/expression_impl.h"

namespace DVIR {

// left <kind> right, for the kinds 5 to 22. Final: the tree match
// (matchTrees) runs its isEquivalent in place of a virtual call.
class ExprBinaryImpl final : public ExprWithOperandsImpl {
 public:
  ExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind);

  bool isBinary() const override { return true; }
  bool isEquality() const;     // == !=
  bool isOrdering() const;     // >= > <= <
  bool isCommutative() const;  // + *
  bool isBitwise() const;      // & ^ |
  bool isLogical() const;      // AND OR

  void print(std::ostream& out) const override;
  // commonType of the operands (the promoted left operand for a shift);
  // boolean for comparisons and logical kinds, and for the bitwise kinds
  // when an operand is boolean.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* simplify() override;
  ExpressionImpl* clone() const override;
  // Tries the operand pairings the operator allows (straight, crossed).
  bool isEquivalent(ExpressionImpl* other, LinkTable& table) override;
};

// ExpressionImpl::matchLinked's work: the nested matches under two-operand
// operators are kept on a list of their own instead of the call stack, so
// that a chain of operators of any length matches in a bounded stack.
bool matchTrees(ExpressionImpl* model, ExpressionImpl* code, LinkTable& table);

// <kind> operand, for + (25), - (26), ! (27) and abs (32).
class ExprUnaryImpl : public ExprWithOperandsImpl {
 public:
  ExprUnaryImpl(ExpressionImpl* operand, NodeKind kind);

  bool isUnary() const override { return true; }

  void print(std::ostream& out) const override;
  // promotedType of the operand; boolean for !.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* simplify() override;
  ExpressionImpl* clone() const override;
};

// target = value.
class ExprAssignImpl : public ExprWithOperandsImpl {
 public:
  ExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value);

  void print(std::ostream& out) const override;
  // The type of the target.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

// A conversion of the operand to the target type, held as type entry 0.
class ExprCastImpl : public ExprWithOperandsImpl {
 public:
  ExprCastImpl(ExpressionImpl* operand, TObject* target);

  void print(std::ostream& out) const override;
  // Types the operand; the target type stays.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* simplify() override;
  ExpressionImpl* clone() const override;
};

// condition ? then-value : else-value.
class ExprCondImpl : public ExprWithOperandsImpl {
 public:
  ExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue, ExpressionImpl* elseValue);

  void print(std::ostream& out) const override;
  // The choice between the two value types (choiceOfValueTypes).
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

// The type of a value chosen from a and b (a conditional's branches, a
// two-operand phi): the same object when both have it; "unknown" unless both
// are signed or both unsigned integers; otherwise the higher-ranked type,
// unless the other value is a constant that fits the lower-ranked one.
TObject* choiceOfValueTypes(const ExpressionImpl* a, const ExpressionImpl* b);

// The expression below any casts around it (itself when it is no cast).
ExpressionImpl* withoutCasts(ExpressionImpl* expression);

// Creation functions; operands are stored as given, never copied.
ExprBinaryImpl* makeEqual(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeNotEqual(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeGreaterEqual(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeGreater(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeLessEqual(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeLess(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeAdd(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeSub(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeMul(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeDiv(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeShiftLeft(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeShiftRight(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeBitAnd(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeBitXor(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeBitOr(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeLogicalAnd(ExpressionImpl* left, ExpressionImpl* right);
ExprBinaryImpl* makeLogicalOr(ExpressionImpl* left, ExpressionImpl* right);
// Any two-operand kind from 5 to 22.
ExprBinaryImpl* makeBinary(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind);

ExprUnaryImpl* makeUnaryPlus(ExpressionImpl* operand);
ExprUnaryImpl* makeNegate(ExpressionImpl* operand);
ExprUnaryImpl* makeNot(ExpressionImpl* operand);
ExprUnaryImpl* makeAbs(ExpressionImpl* operand);

ExprAssignImpl* makeAssign(ExpressionImpl* target, ExpressionImpl* value);
ExprCastImpl* makeCast(ExpressionImpl* operand, TObject* target);
ExprCondImpl* makeCond(ExpressionImpl* condition, ExpressionImpl* thenValue,
                       ExpressionImpl* elseValue);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_OPERATORS_H
