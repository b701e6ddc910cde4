/*
 * Rewrites an access that C can spell in several ways, judging by the node's kind and its first
 * operand. The one-argument call reads that operand's type and passes it to the two-argument one,
 * which picks an existing operand, builds a subscript or dereference, or hands the node back. One
 * rewrite is made per call; the result is not examined again.
 */
#include "engine/ir/location_forms.h"

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

// A triple with start 0, stride 1 and count 1 passes as well as the constant 0.
bool isFirstElement(const ExpressionImpl* index) {
  const IndexRange range = constantIndexRange(index);
  return range.valid && range.start == 0 && range.count == 1;
}

// The array or pointer e of "&e[0]"; null for any other node.
ExpressionImpl* addressedFirstElement(ExpressionImpl* node) {
  if (node->getKind() != Kind::AddressOf) return nullptr;
  ExpressionImpl* element = node->getOperand(0);
  if (element == nullptr || element->getKind() != Kind::Subscript || !isFirstElement(element->getOperand(1))) {
    return nullptr;
  }
  return element->getOperand(0);
}

}  // namespace

ExpressionImpl* locationNormalForm(ExpressionImpl* node, const TObject* operandType) {
  if (node == nullptr || node->getOperandCount() == 0) return node;
  ExpressionImpl* operand = node->getOperand(0);
  if (operand == nullptr) return node;
  switch (node->getKind()) {
    case Kind::AddressOf:
      return operand->getKind() == Kind::Deref ? operand->getOperand(0) : node;
    case Kind::Deref:
      if (operand->getKind() == Kind::AddressOf) return operand->getOperand(0);
      if (operandType != nullptr && operandType->isArray()) {
        return makeSubscript(operand, makeConst(0, builtInTypeFor(BuiltIn::Int32)));
      }
      return node;
    case Kind::Subscript:
      // Has to come before the zero test below, which gives the node back for other indexes:
      // (&e[0])[3] becomes e[3] here.
      if (ExpressionImpl* first = addressedFirstElement(operand)) return makeSubscript(first, node->getOperand(1));
      if (!isFirstElement(node->getOperand(1))) return node;
      // The address-of decides this without a type, so it also works when operandType is null.
      if (operand->getKind() == Kind::AddressOf) return operand->getOperand(0);
      if (operandType != nullptr && operandType->isPointer()) return makeDeref(operand);
      return node;
    default:
      return node;
  }
}

ExpressionImpl* locationNormalForm(ExpressionImpl* node) {
  const ExpressionImpl* operand = node == nullptr || node->getOperandCount() == 0 ? nullptr : node->getOperand(0);
  return locationNormalForm(node, operand == nullptr ? nullptr : operand->getType());
}

}  // namespace DVIR
