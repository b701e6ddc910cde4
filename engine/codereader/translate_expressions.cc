#include "engine/codereader/translate_expressions.h"

#include <cstdint>
#include <iostream>
#include <string>

#include "engine/codereader/float_literal.h"
#include "engine/codereader/translate_types.h"
#include "engine/codereader/translate_unit.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

using BinaryMaker = ExprBinaryImpl* (*)(ExpressionImpl*, ExpressionImpl*);

// The creator of a binary operator, or null when the operator is not
// translated.
BinaryMaker binaryMakerFor(norba::BinaryOp op) {
  switch (op) {
    case norba::BIN_EQUAL: return makeEqual;
    case norba::BIN_NOTEQUAL: return makeNotEqual;
    case norba::BIN_LESS: return makeLess;
    case norba::BIN_GREATER: return makeGreater;
    case norba::BIN_LESSEQ: return makeLessEqual;
    case norba::BIN_GREATEREQ: return makeGreaterEqual;
    case norba::BIN_MULT: return makeMul;
    case norba::BIN_DIV: return makeDiv;
    case norba::BIN_PLUS: return makeAdd;
    case norba::BIN_MINUS: return makeSub;
    case norba::BIN_LSHIFT: return makeShiftLeft;
    case norba::BIN_RSHIFT: return makeShiftRight;
    case norba::BIN_BITAND: return makeBitAnd;
    case norba::BIN_BITXOR: return makeBitXor;
    case norba::BIN_BITOR: return makeBitOr;
    case norba::BIN_AND: return makeLogicalAnd;
    case norba::BIN_OR: return makeLogicalOr;
    default: return nullptr;
  }
}

ExpressionImpl* translateBinary(norba::E_binary& binary) {
  ExpressionImpl* left = translateExpression(binary.e1);
  ExpressionImpl* right = translateExpression(binary.e2);
  if (binary.op == norba::BIN_BRACKETS) return makeSubscript(left, right);
  if (binary.op == norba::BIN_ASSIGN) return makeAssign(left, right);
  const BinaryMaker make = binaryMakerFor(binary.op);
  return make == nullptr ? static_cast<ExpressionImpl*>(makeNop()) : make(left, right);
}

// "x op= y" becomes "x = x op y" over the one node of x.
ExpressionImpl* translateCompoundAssign(norba::E_assign& assign) {
  ExpressionImpl* target = translateExpression(assign.target);
  ExpressionImpl* source = translateExpression(assign.src);
  if (assign.op == norba::BIN_ASSIGN) return makeAssign(target, source);
  const bool arithmetic = assign.op >= norba::BIN_MULT && assign.op <= norba::BIN_BITOR && assign.op != norba::BIN_MOD;
  const BinaryMaker make = arithmetic ? binaryMakerFor(assign.op) : nullptr;
  return makeAssign(target, make == nullptr ? static_cast<ExpressionImpl*>(makeNop()) : make(target, source));
}

ExpressionImpl* translateUnary(norba::E_unary& unary) {
  ExpressionImpl* operand = translateExpression(unary.expr);
  switch (unary.op) {
    case norba::UNY_PLUS: return makeUnaryPlus(operand);
    case norba::UNY_MINUS: return makeNegate(operand);
    case norba::UNY_NOT: return makeNot(operand);
    default: return makeNop();
  }
}

ExpressionImpl* unreadableLiteral(const char* warning, const std::string& text) {
  if (verboseFlag) std::cout << warning << text;
  return makeNop();
}

ExpressionImpl* translateIntLiteral(const norba::E_intLit& literal) {
  const std::string text = literal.text == nullptr ? "" : literal.text;
  std::int64_t value = 0;
  if (!parseIntLiteral(text, &value)) return unreadableLiteral("warnning: unknown int literal", text);
  BuildInKind kind = BuiltIn::Int32;
  const char last = text.empty() ? '\0' : text.back();
  if (last == 'L' || last == 'l') {
    const char before = text.size() < 2 ? '\0' : text[text.size() - 2];
    kind = (before == 'U' || before == 'u') ? BuiltIn::ULongInt : BuiltIn::LongInt;
  } else if (last == 'U' || last == 'u') {
    kind = BuiltIn::UInt32;
  }
  return makeConst(static_cast<double>(value), builtInTypeFor(kind));
}

ExpressionImpl* translateFloatLiteral(const norba::E_floatLit& literal) {
  const std::string text = literal.text == nullptr ? "" : literal.text;
  double value = 0;
  if (!parseFloatLiteral(text, &value)) return unreadableLiteral("warnning: unknown float literal", text);
  BuildInKind kind = BuiltIn::Double;
  const char last = text.empty() ? '\0' : text.back();
  if (last == 'F' || last == 'f') kind = BuiltIn::Single;
  if (last == 'L' || last == 'l') kind = BuiltIn::LongDouble;
  return makeConst(value, builtInTypeFor(kind));
}

ExpressionImpl* translateCall(norba::E_funCall& call) {
  ExpressionImpl* callee = translateExpression(call.func);
  ArgumentList arguments;
  for (norba::ArgExpression* arg = call.args; arg != nullptr; arg = arg->next) {
    arguments.push_back(translateExpression(arg->expr));
  }
  return makeCall(callee, arguments);
}

ExpressionImpl* translateCast(norba::E_cast& cast) {
  ExpressionImpl* operand = translateExpression(cast.expr);
  TObject* type = translateTypeSpecifier(cast.ctype->spec);
  norba::IDeclarator* declarator = cast.ctype->decl == nullptr ? nullptr : cast.ctype->decl->decl;
  return makeCast(operand, convertDeclaratorType(declarator, type));
}

}  // namespace

ExpressionImpl* translateExpression(norba::Expression* expression) {
  if (expression == nullptr) return makeNop();
  expression = expression->skipGroups();
  using E = norba::Expression;
  switch (expression->kind()) {
    case E::E_BOOLLIT:
      return makeConst(expression->asE_boolLit()->b ? 1 : 0, builtInTypeFor(BuiltIn::Boolean));
    case E::E_INTLIT:
      return translateIntLiteral(*expression->asE_intLit());
    case E::E_FLOATLIT:
      return translateFloatLiteral(*expression->asE_floatLit());
    case E::E_VARIABLE:
      return makeVar(nameText(expression->asE_variable()->name));
    case E::E_BINARY:
      return translateBinary(*expression->asE_binary());
    case E::E_ASSIGN:
      return translateCompoundAssign(*expression->asE_assign());
    case E::E_UNARY:
      return translateUnary(*expression->asE_unary());
    case E::E_CAST:
      return translateCast(*expression->asE_cast());
    case E::E_ADDROF:
      return makeAddressOf(translateExpression(expression->asE_addrOf()->expr));
    case E::E_DEREF:
      return makeDeref(translateExpression(expression->asE_deref()->ptr));
    case E::E_FIELDACC: {
      norba::E_fieldAcc* access = expression->asE_fieldAcc();
      return makeDot(translateExpression(access->obj), nameText(access->fieldName));
    }
    case E::E_ARROW: {
      norba::E_arrow* access = expression->asE_arrow();
      return makeArrow(translateExpression(access->obj), nameText(access->fieldName));
    }
    case E::E_FUNCALL:
      return translateCall(*expression->asE_funCall());
    case E::E_COND: {
      norba::E_cond* conditional = expression->asE_cond();
      ExpressionImpl* condition = translateExpression(conditional->cond);
      ExpressionImpl* thenValue = translateExpression(conditional->th);
      ExpressionImpl* elseValue = translateExpression(conditional->el);
      return makeCond(condition, thenValue, elseValue);
    }
    default:
      return makeNop();
  }
}

}  // namespace DVIR
