/*
 * Turns access expressions into text keys, finds the variable an lvalue starts from and reads
 * constant index ranges. identifierPath walks from the outermost step inwards and prepends;
 * identifierPathOf wraps it, with shortcuts for plain variables and short member chains.
 * identifierRoot does the walk behind both statementIdentifier, which raises on an unusable root,
 * and hasStatementIdentifier, which lets a caller ask first. The functions leave the expressions
 * unchanged, but the text of a path also depends on the saturation marks kept in math_mode.
 */
#include "engine/ir/lvalue_paths.h"

#include <sstream>

#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/math_mode.h"

namespace DVIR {

namespace {

std::string printedForm(const ExpressionImpl* expression) {
  std::ostringstream out;
  printObject(out, expression);
  return out.str();
}

// With 17 significant digits two different finite doubles do not share a text, so they cannot fall
// on one key. The value 2 still prints as 2, while 0.1 prints as 0.10000000000000001.
std::string constantText(double value) {
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}

// The end is inclusive: start 2, stride 1, count 3 gives "2:4". A single element of stride 1 is
// the start alone, the same text as a constant of that value.
std::string tripleText(const ExprIndexImpl* index) {
  std::string text = std::to_string(index->getStart());
  if (index->getStride() != 1) text += ":" + std::to_string(index->getStride());
  if (index->getCount() != 1) {
    text += ":" + std::to_string(index->getStart() + index->getCount() - 1);
  }
  return text;
}

}  // namespace

// Casts and address-of are not in this list, although the root walks below pass through them.
bool isLValueKind(const ExpressionImpl* expression) {
  if (expression == nullptr) return false;
  switch (expression->getKind()) {
    case Kind::Subscript:
    case Kind::Deref:
    case Kind::Var:
    case Kind::Arrow:
    case Kind::Dot:
      return true;
    default:
      return false;
  }
}

bool isVariableOrMemberPath(const ExpressionImpl* expression) {
  while (expression != nullptr && (expression->getKind() == Kind::Dot || expression->getKind() == Kind::Arrow)) {
    expression = expression->getOperand(0);
  }
  return expression != nullptr && expression->getKind() == Kind::Var;
}

// The text passed in is what follows this expression, so the walk prepends as it goes inwards. For
// (*p).f the dot leaves ".f", the dereference puts p before it and then its own sign before
// everything: "*p.f".
void identifierPath(const ExpressionImpl* expression, std::string& text) {
  while (true) {
    if (expression == nullptr) {
      text = printedForm(expression) + text;
      return;
    }
    switch (expression->getKind()) {
      case Kind::Var:
        text = static_cast<const ExprVarImpl*>(expression)->getName() + text;
        return;
      case Kind::Dot:
        text = nodeKindName(expression) + static_cast<const ExprDotImpl*>(expression)->getFieldName() + text;
        expression = expression->getOperand(0);
        break;
      case Kind::Arrow:
        text = nodeKindName(expression) + static_cast<const ExprArrowImpl*>(expression)->getFieldName() + text;
        expression = expression->getOperand(0);
        break;
      case Kind::Subscript:
        // The index gets a text of its own. Sharing the outer one would put a dereference sign in
        // the index before the wrong text; x[*p] has to keep it inside the brackets.
        text = "[" + identifierPathOf(expression->getOperand(1)) + "]" + text;
        expression = expression->getOperand(0);
        break;
      case Kind::Deref:
        // Recursion instead of another turn of the loop, because the sign can go in front only
        // when the whole operand has been written.
        identifierPath(expression->getOperand(0), text);
        text = nodeKindName(expression) + text;
        return;
      case Kind::Const:
        text = constantText(static_cast<const ExprConstImpl*>(expression)->getValue()) + text;
        return;
      case Kind::Index:
        text = tripleText(static_cast<const ExprIndexImpl*>(expression)) + text;
        return;
      default:
        text = printedForm(expression) + text;
        return;
    }
  }
}

std::string identifierPathOf(const ExpressionImpl* expression) {
  // The usual path, a variable's name, without building it piece by piece.
  if (expression != nullptr && expression->getKind() == Kind::Var) {
    return static_cast<const ExprVarImpl*>(expression)->getName();
  }
  // A few member steps over a variable, the next most usual, appended to
  // one text from the variable out instead of prepended step by step.
  constexpr std::size_t kMostSteps = 8;
  // Filled from the outermost step inwards, so the loop that writes the text runs through it
  // backwards: for a.b.c it holds the step to c, then the step to b.
  const ExpressionImpl* steps[kMostSteps];
  std::size_t count = 0;
  const ExpressionImpl* base = expression;
  while (base != nullptr && count < kMostSteps &&
         (base->getKind() == Kind::Dot || base->getKind() == Kind::Arrow)) {
    steps[count++] = base;
    base = base->getOperand(0);
  }
  // A ninth member step, or a subscript or dereference on the way, leaves a base that is no
  // variable; such paths go to identifierPath. Both routes must give the same text for the same
  // expression, or one location would have two keys.
  if (count > 0 && base != nullptr && base->getKind() == Kind::Var) {
    // nodeKindName of a step, with the kind names looked up once.
    static const std::string dotName = nodeKindName(Kind::Dot);
    static const std::string arrowName = nodeKindName(Kind::Arrow);
    std::string text = static_cast<const ExprVarImpl*>(base)->getName();
    for (std::size_t i = count; i > 0; --i) {
      const ExpressionImpl* step = steps[i - 1];
      text += step->getKind() == Kind::Dot ? dotName : arrowName;
      // The saturation mark is part of the key, between the kind name and the field name.
      if (isSaturationOn(step)) text += ".sat_on";
      text += step->getKind() == Kind::Dot ? static_cast<const ExprDotImpl*>(step)->getFieldName()
                                           : static_cast<const ExprArrowImpl*>(step)->getFieldName();
    }
    return text;
  }
  std::string text;
  identifierPath(expression, text);
  return text;
}

namespace {

// Follows the lvalue steps through their first operand, recording each in
// steps when given; the node where the walk stops (null past a null operand).
ExpressionImpl* identifierRoot(ExpressionImpl* expression, std::deque<ExpressionImpl*>* steps) {
  while (expression != nullptr) {
    switch (expression->getKind()) {
      case Kind::Subscript:
      case Kind::AddressOf:
      case Kind::Deref:
      case Kind::Cast:
      case Kind::FuncVar:
      case Kind::Arrow:
      case Kind::Dot:
        // Walking inwards and inserting at the front puts the innermost step first: a.b[2] gives
        // the dot, then the subscript. Entries the caller already had stay behind the new ones.
        if (steps != nullptr) steps->push_front(expression);
        expression = expression->getOperand(0);
        continue;
      default:
        return expression;
    }
  }
  return nullptr;
}

bool namesIdentifier(const ExpressionImpl* root) {
  return root != nullptr && (root->getKind() == Kind::Var || root->getKind() == Kind::Nop);
}

}  // namespace

std::string statementIdentifier(ExpressionImpl* expression, std::deque<ExpressionImpl*>& steps) {
  // The steps are recorded before the root is judged, so they are filled in even when the call
  // raises.
  ExpressionImpl* root = identifierRoot(expression, &steps);
  if (root != nullptr && root->getKind() == Kind::Var) return static_cast<ExprVarImpl*>(root)->getName();
  if (namesIdentifier(root)) return std::string();
  raiseIrMessage(IrMessage::UnsupportedStatExpr, "can not get identifier for expression " + printedForm(root));
}

bool hasStatementIdentifier(ExpressionImpl* expression) {
  return namesIdentifier(identifierRoot(expression, nullptr));
}

// Steps through the same node kinds as identifierRoot. A nop, a constant and a null operand all
// give the empty text, so the caller cannot tell them apart.
std::string rootVariableName(const ExpressionImpl* expression) {
  while (expression != nullptr) {
    switch (expression->getKind()) {
      case Kind::Var:
        return static_cast<const ExprVarImpl*>(expression)->getName();
      case Kind::Subscript:
      case Kind::Dot:
      case Kind::Arrow:
      case Kind::Cast:
      case Kind::Deref:
      case Kind::AddressOf:
      case Kind::FuncVar:
        expression = expression->getOperand(0);
        break;
      default:
        return "";
    }
  }
  return "";
}

// The path text x[2:4] corresponds to start 2, count 3. A stride other than 1 leaves gaps that
// start and count cannot express, so it is not valid. Callers must test valid first, since the
// zeros of an invalid range are no position.
IndexRange constantIndexRange(const ExpressionImpl* index) {
  if (index != nullptr && index->getKind() == Kind::Const) {
    return {true, truncatedIndex(constantValue(index)), 1};
  }
  if (index != nullptr && index->getKind() == Kind::Index) {
    const auto* triple = static_cast<const ExprIndexImpl*>(index);
    if (triple->getStride() == 1) return {true, triple->getStart(), triple->getCount()};
  }
  return {false, 0, 0};
}

}  // namespace DVIR
