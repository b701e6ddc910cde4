// Test helper: statements and expressions written as short infix text
// ("y0 = (p * u0)"), with chosen names for variables, so that the block
// tests state the statements a block emits without node identifiers.
#ifndef DORVA_TESTS_ENGINE_BLOCKS_RENDERED_IR_H
#define DORVA_TESTS_ENGINE_BLOCKS_RENDERED_IR_H

#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/ir/type.h"

namespace renderedir {

// Variable name -> the name to write for it.
using Names = std::map<std::string, std::string>;

inline std::string typeText(const DVIR::TObject* type) {
  std::ostringstream out;
  DVIR::printObject(out, type);
  return out.str();
}

// Twelve significant digits, without trailing zeros: 10 is written "10" and 0.5 is written "0.5".
inline std::string numberText(double value) {
  std::ostringstream out;
  out << std::setprecision(12) << value;
  return out.str();
}

// Works recursively, handing the same names to each operand. A null pointer gives "null", which
// keeps it apart from a Nop node, written "nop".
inline std::string render(const DVIR::ExpressionImpl* node, const Names& names) {
  using namespace DVIR;
  if (node == nullptr) return "null";
  auto operand = [&](std::size_t i) { return render(node->getOperand(i), names); };
  const NodeKind kind = node->getKind();
  switch (kind) {
    case Kind::Var: {
      const std::string name = static_cast<const ExprVarImpl*>(node)->getName();
      const auto renamed = names.find(name);
      // A variable without an entry keeps its own name, which is how arguments such as rtU_In show
      // up in expected texts.
      return renamed != names.end() ? renamed->second : name;
    }
    case Kind::Nop: return "nop";
    // The type is part of the text, so a zero of the wrong type fails a comparison: 0:int8 differs
    // from 0:double.
    case Kind::Const: return numberText(static_cast<const ExprConstImpl*>(node)->getValue()) + ":" +
                             typeText(node->getType());
    case Kind::Func:
    case Kind::BZFunc: {
      std::string text = (kind == Kind::Func ? static_cast<const ExprFuncImpl*>(node)->getCalleeName()
                                             : static_cast<const ExprBZFuncImpl*>(node)->getName()) + "(";
      // The separator goes before each operand but the first, so a call without operands ends in
      // "()".
      for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
      return text + ")";
    }
    case Kind::AddressOf: return "&" + operand(0);
    case Kind::Cast: return "cast<" + typeText(node->getType()) + ">(" + operand(0) + ")";
    case Kind::Arrow: return operand(0) + "->" + static_cast<const ExprMemberAccessImpl*>(node)->getFieldName();
    case Kind::Dot: return operand(0) + "." + static_cast<const ExprMemberAccessImpl*>(node)->getFieldName();
    case Kind::Deref: return "*" + operand(0);
    case Kind::Subscript: return operand(0) + "[" + operand(1) + "]";
    case Kind::Index: {
      const auto* index = static_cast<const ExprIndexImpl*>(node);
      return std::to_string(index->getStart()) + ":" + std::to_string(index->getCount()) + ":" +
             std::to_string(index->getStride());
    }
    case Kind::Abs: return "abs(" + operand(0) + ")";
    // No parentheses are added here; those in "!(u0 AND u1)" come from the binary operand.
    case Kind::Negate:
    case Kind::Not: return nodeKindName(kind) + operand(0);
    case Kind::Assign: return operand(0) + " = " + operand(1);
    default: break;
  }
  // Relies on the order of the enumeration: each kind from Equal to LogicalOr is taken as a binary
  // operator, so a kind with fewer than two operands must not be placed between them. The
  // parentheses are always written, which makes nesting visible, as in "((a OR b) OR c)".
  if (kind >= Kind::Equal && kind <= Kind::LogicalOr) {
    return "(" + operand(0) + " " + nodeKindName(kind) + " " + operand(1) + ")";
  }
  // Other kinds show only their name, as in "<RangedVar>", and their operands are not visited.
  return "<" + nodeKindName(kind) + ">";
}

// One line per expression statement of the body.
inline std::string render(const DVIR::StatCompImpl* body, const Names& names) {
  std::string text;
  for (const DVIR::StatementImpl* statement : body->statements()) {
    // Statements of other classes still take a line, "<statement>", so the number of lines equals
    // the number of statements, and an empty body gives an empty text.
    const auto* expression = dynamic_cast<const DVIR::StatExprImpl*>(statement);
    text += (expression != nullptr ? render(expression->getExpression(), names) : "<statement>") + "\n";
  }
  return text;
}

}  // namespace renderedir

#endif  // DORVA_TESTS_ENGINE_BLOCKS_RENDERED_IR_H
