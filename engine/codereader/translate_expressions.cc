/*
 * Turns syntax tree expressions into IR expression nodes by recursive descent. translateExpression
 * serves operands and other used values: it strips parentheses, settles which reading of an
 * ambiguous expression holds, and hands that reading to translateSettled, whose cases come back to
 * translateExpression for their operands. Assignments, increments and calls met on that path pass
 * through NestedEffects, so the order in which operands are translated is the order in which their
 * effects are handed over. translateEffectExpression settles the reading the same way but returns
 * an outermost assignment, increment or call directly. A construct without an IR form is recorded
 * and replaced by a placeholder, so the surrounding expression can still be built.
 */
#include "engine/codereader/translate_expressions.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "engine/codereader/block_scopes.h"
#include "engine/codereader/c_literals.h"
#include "engine/codereader/member_accesses.h"
#include "engine/codereader/nested_effects.h"
#include "engine/codereader/translate_ambiguous.h"
#include "engine/codereader/translate_types.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

using BinaryMaker = ExprBinaryImpl* (*)(ExpressionImpl*, ExpressionImpl*);

// The creator of a binary operator, or null when the IR has no form for it.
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
    // Subscript and plain assignment come out null here too, so translateBinary has to deal with
    // both before it asks for a creator.
    default: return nullptr;
  }
}

// The suffix names the compound form in the record: translateCompoundAssign passes "=", because
// the op of an E_assign holds just the operator in front of the equals sign.
std::string operatorConstruct(norba::BinaryOp op, const char* suffix = "") {
  return std::string("operator ") + norba::binaryOpName(op) + suffix;
}

// The right operand of && and || is evaluated only when the left one does
// not decide the value.
ExpressionImpl* translateRightOperand(norba::E_binary& binary) {
  if (binary.op != norba::BIN_AND && binary.op != norba::BIN_OR) return translateExpression(binary.e2);
  // The guard is a scoped object: it must exist before e2 is translated and lasts until the return
  // value has been computed, so effects found anywhere inside the right operand are noted as
  // conditional.
  NestedEffects::ConditionalOperand conditional;
  return translateExpression(binary.e2);
}

// Both operands are translated before the operator is looked at, left first, so nested effects are
// handed over in reading order. An operator without a creator loses its operands to the
// placeholder, but effects inside them have been passed on by then.
ExpressionImpl* translateBinary(norba::E_binary& binary) {
  ExpressionImpl* left = translateExpression(binary.e1);
  ExpressionImpl* right = translateRightOperand(binary);
  if (binary.op == norba::BIN_BRACKETS) return makeSubscript(left, right);
  if (binary.op == norba::BIN_ASSIGN) return makeAssign(left, right);
  const BinaryMaker make = binaryMakerFor(binary.op);
  if (make == nullptr) return untranslatedExpression(operatorConstruct(binary.op), &binary);
  return make(left, right);
}

// A write to a location whose object the IR cannot name ("*(c ? y : y)")
// would stop the passes that follow writes to their variables.
bool namesWrittenObject(ExpressionImpl* target, const norba::Expression& source) {
  // The record is written here on failure, so callers return a placeholder without recording the
  // write a second time.
  if (hasStatementIdentifier(target)) return true;
  recordUntranslated("write to a location without a named object", sourceText(&source));
  return false;
}

// "x op= y" becomes "x = x op y" over the one node of x; the placeholder
// when x names no object.
ExpressionImpl* translateCompoundAssign(norba::E_assign& assign) {
  // The target is translated once and its node is used on both sides. In "a[i++] += 2" the
  // increment is therefore handed over once; translating the target again for the right side would
  // hand it over twice.
  ExpressionImpl* target = translateExpression(assign.target);
  ExpressionImpl* source = translateExpression(assign.src);
  if (!namesWrittenObject(target, assign)) return makeNop();
  if (assign.op == norba::BIN_ASSIGN) return makeAssign(target, source);
  // The range test depends on the order of the BinaryOp enumerators from BIN_MULT to BIN_BITOR. It
  // keeps comparisons and logical operators, which binaryMakerFor also knows, from being accepted
  // here. For "x += 3" the op is BIN_PLUS, which gives x = makeAdd(x, 3).
  const bool arithmetic = assign.op >= norba::BIN_MULT && assign.op <= norba::BIN_BITOR;
  const BinaryMaker make = arithmetic ? binaryMakerFor(assign.op) : nullptr;
  // The assignment is kept even though its value is a placeholder, so the passes still see that
  // the target is written.
  if (make == nullptr) return makeAssign(target, untranslatedExpression(operatorConstruct(assign.op, "="), &assign));
  return makeAssign(target, make(target, source));
}

// Plus, minus and logical not have an IR form. The operand is translated before the operator is
// tested, so effects inside it are handed over even when the default case drops the operand.
ExpressionImpl* translateUnary(norba::E_unary& unary) {
  ExpressionImpl* operand = translateExpression(unary.expr);
  switch (unary.op) {
    case norba::UNY_PLUS: return makeUnaryPlus(operand);
    case norba::UNY_MINUS: return makeNegate(operand);
    case norba::UNY_NOT: return makeNot(operand);
    default: return untranslatedExpression(std::string("operator ") + norba::unaryOpName(unary.op), &unary);
  }
}

// An unreadable literal: a verbose warning with its text, then the record of the construct.
ExpressionImpl* unreadableLiteral(const char* warning, const char* construct, norba::Expression& literal,
                                  const std::string& text) {
  if (verboseFlag) std::cout << warning << text;
  return untranslatedExpression(construct, &literal);
}

// The constant's type comes from the suffix alone, not from the size of the value: "7" is Int32,
// "7u" is UInt32, "7L" is LongInt and "7UL" is ULongInt. A null text is treated as empty, and
// text.back() needs a character, so readCIntegerLiteral has to refuse the empty text first.
ExpressionImpl* translateIntLiteral(norba::E_intLit& literal) {
  const std::string text = literal.text == nullptr ? "" : literal.text;
  std::uint64_t value = 0;
  if (!readCIntegerLiteral(text, value)) {
    return unreadableLiteral("warnning: unknown int literal", "integer literal", literal, text);
  }
  BuildInKind kind = BuiltIn::Int32;
  const char last = text.back();
  if (last == 'L' || last == 'l') {
    // Looks one character further back for the U of "UL". The length test keeps a one-character
    // text from being indexed before its start.
    const char before = text.size() < 2 ? '\0' : text[text.size() - 2];
    kind = (before == 'U' || before == 'u') ? BuiltIn::ULongInt : BuiltIn::LongInt;
  } else if (last == 'U' || last == 'u') {
    kind = BuiltIn::UInt32;
  }
  return makeConst(static_cast<double>(value), builtInTypeFor(kind));
}

// Without a suffix the constant is a Double; "1.5f" becomes Single and "1.5L" LongDouble. As with
// integers, the failed read must return first, since text.back() needs a character.
ExpressionImpl* translateFloatLiteral(norba::E_floatLit& literal) {
  const std::string text = literal.text == nullptr ? "" : literal.text;
  double value = 0;
  if (!readCFloatingLiteral(text, value)) {
    return unreadableLiteral("warnning: unknown float literal", "floating literal", literal, text);
  }
  BuildInKind kind = BuiltIn::Double;
  const char last = text.back();
  if (last == 'F' || last == 'f') kind = BuiltIn::Single;
  if (last == 'L' || last == 'l') kind = BuiltIn::LongDouble;
  // A float constant holds its value rounded to single precision.
  return makeConst(convertedValue(value, builtInTypeFor(kind)), builtInTypeFor(kind));
}

// A character constant is an int in C.
ExpressionImpl* translateCharLiteral(norba::E_charLit& literal) {
  std::int64_t value = 0;
  if (literal.text == nullptr || !readCCharacterLiteral(literal.text, value)) {
    return untranslatedExpression("character literal", &literal);
  }
  return makeConst(static_cast<double>(value), builtInTypeFor(BuiltIn::Int32));
}

// Callee and arguments are all translated before the callee is judged, so effects inside the
// arguments are handed over even if the call is then refused. "f(x)" and "(f)(x)" both give a Var
// callee, as parentheses are skipped; "(*fp)(x)" gives a dereference and is recorded.
ExpressionImpl* translateCall(norba::E_funCall& call) {
  ExpressionImpl* callee = translateExpression(call.func);
  ArgumentList arguments;
  for (norba::ArgExpression* arg = call.args; arg != nullptr; arg = arg->next) {
    arguments.push_back(translateExpression(arg->expr));
  }
  // Only calls of a function by its name have an IR form.
  if (callee->getKind() != Kind::Var) return untranslatedExpression("call through an expression", &call);
  return makeCall(callee, arguments);
}

// The target type is built in two steps: for "(int *)p" the specifier gives int and the declarator
// adds the pointer. A cast written without a declarator passes null on to convertDeclaratorType.
ExpressionImpl* translateCast(norba::E_cast& cast) {
  ExpressionImpl* operand = translateExpression(cast.expr);
  TObject* type = translateTypeSpecifier(cast.ctype->spec);
  norba::IDeclarator* declarator = cast.ctype->decl == nullptr ? nullptr : cast.ctype->decl->decl;
  TObject* target = convertDeclaratorType(declarator, type);
  if (target->isUnknown()) {
    return untranslatedExpression("cast to a type without IR form", &cast);
  }
  return makeCast(operand, target);
}

// Tells only the direction. Whether the operator stood before or after its operand is left to
// nestedEffect, since translateIncrement builds the same assignment for both.
bool isIncrement(norba::EffectOp op) { return op == norba::EFF_POSTINC || op == norba::EFF_PREINC; }

// "x++" and "--x" as the assignment "x = x + 1" or "x = x - 1" over one node
// of x; the placeholder when x names no object.
ExpressionImpl* translateIncrement(norba::E_effect& effect) {
  ExpressionImpl* target = translateExpression(effect.expr);
  if (!namesWrittenObject(target, effect)) return makeNop();
  ExpressionImpl* one = makeConst(1, builtInTypeFor(BuiltIn::Int32));
  return makeAssign(target, isIncrement(effect.op) ? static_cast<ExpressionImpl*>(makeAdd(target, one))
                                                   : makeSub(target, one));
}

// The assignment, increment or call of an expression whose value is used:
// its effect goes where the collector of the full expression puts it
// (nested_effects.h).
ExpressionImpl* nestedEffect(ExpressionImpl* node, const norba::Expression& source) {
  // The kind of the built node decides, not the source form. A refused write arrives as a
  // placeholder instead of an Assign node and so takes the last return, along with calls.
  if (node->getKind() == Kind::Assign) {
    if (!source.isE_effect()) return NestedEffects::assignment(node);
    const norba::EffectOp op = source.asE_effectC()->op;
    // The flag is true for the postfix forms, where the value used is the one from before the
    // change: with x at 5, "y = x++" stores 5 and "y = ++x" stores 6.
    return NestedEffects::increment(node, op == norba::EFF_POSTINC || op == norba::EFF_POSTDEC);
  }
  return NestedEffects::call(node);
}

ExpressionImpl* translateConditional(norba::E_cond& conditional) {
  ExpressionImpl* condition = translateExpression(conditional.cond);
  // Declared after the condition is translated, because the condition is evaluated every time
  // while just one of the branches is. The guard covers both branches until the function returns.
  NestedEffects::ConditionalOperand branches;
  ExpressionImpl* thenValue = translateExpression(conditional.th);
  ExpressionImpl* elseValue = translateExpression(conditional.el);
  return makeCond(condition, thenValue, elseValue);
}

// A missing expression or a type the checker did not give counts as no, which makes translateDeref
// fall back to a plain dereference.
bool typedAsPointerOrArray(const norba::Expression* expression) {
  const norba::Type* type = expression == nullptr || expression->type == nullptr ? nullptr : expression->type->asRval();
  return type != nullptr && (type->isPointerType() || type->isArrayType());
}

// "*(a + i)" is "a[i]" in C; the type checker writes every subscript so. The
// element form is the one the passes read; an operand sum whose types the
// checker did not give stays a dereference.
ExpressionImpl* translateDeref(norba::E_deref& deref) {
  norba::Expression* pointer = deref.ptr == nullptr ? nullptr : deref.ptr->skipGroups();
  // An operand that still has alternatives is not taken apart here, since its sum may not be the
  // reading that holds; translateExpression settles it in the last line.
  if (pointer != nullptr && pointer->ambiguity == nullptr && pointer->isE_binary() &&
      pointer->asE_binary()->op == norba::BIN_PLUS) {
    norba::E_binary& sum = *pointer->asE_binary();
    if (typedAsPointerOrArray(sum.e1)) return makeSubscript(translateExpression(sum.e1), translateExpression(sum.e2));
    // The subscript wants the pointer or array first, so the operands change places: "*(2 + p)"
    // becomes p[2], the same as "*(p + 2)".
    if (typedAsPointerOrArray(sum.e2)) return makeSubscript(translateExpression(sum.e2), translateExpression(sum.e1));
  }
  return makeDeref(translateExpression(deref.ptr));
}

// Ties the IR access to the syntax node it came from, then returns the same node, so that "." and
// "->" are noted alike.
ExpressionImpl* translateMemberAccess(ExpressionImpl* access, const norba::Expression& source) {
  noteMemberAccess(access, &source);
  return access;
}

// Expects a reading already chosen by settledReading, with its parentheses removed. It ignores the
// ambiguity link, which may still be set: the call of a call-or-construction pair is returned with
// its link in place.
ExpressionImpl* translateSettled(norba::Expression* expression) {
  using E = norba::Expression;
  switch (expression->kind()) {
    case E::E_BOOLLIT:
      return makeConst(expression->asE_boolLit()->b ? 1 : 0, builtInTypeFor(BuiltIn::Boolean));
    case E::E_INTLIT:
      return translateIntLiteral(*expression->asE_intLit());
    case E::E_FLOATLIT:
      return translateFloatLiteral(*expression->asE_floatLit());
    case E::E_CHARLIT:
      return translateCharLiteral(*expression->asE_charLit());
    case E::E_VARIABLE: {
      const std::string name = nameText(expression->asE_variable()->name);
      if (name.empty()) return untranslatedExpression("qualified name", expression);
      // An enumeration constant is an int of its value.
      const ScopedName* bound = findName(name);
      // This test must come before the variable is made, or an enumeration constant would turn
      // into a variable. With "enum { A, B }" a use of B becomes the Int32 constant 1.
      if (bound != nullptr && bound->hasValue) {
        return makeConst(static_cast<double>(bound->value), builtInTypeFor(BuiltIn::Int32));
      }
      // The IR name can differ from the written one, because a declaration is entered under the
      // name its scope binds it to; a use has to go through the same mapping to reach it.
      return makeVar(irNameOf(name));
    }
    case E::E_BINARY:
      return translateBinary(*expression->asE_binary());
    case E::E_ASSIGN:
      return nestedEffect(translateCompoundAssign(*expression->asE_assign()), *expression);
    case E::E_UNARY:
      return translateUnary(*expression->asE_unary());
    case E::E_EFFECT:
      return nestedEffect(translateIncrement(*expression->asE_effect()), *expression);
    case E::E_CAST:
      return translateCast(*expression->asE_cast());
    case E::E_ADDROF:
      return makeAddressOf(translateExpression(expression->asE_addrOf()->expr));
    case E::E_DEREF:
      return translateDeref(*expression->asE_deref());
    case E::E_FIELDACC: {
      norba::E_fieldAcc* access = expression->asE_fieldAcc();
      return translateMemberAccess(makeDot(translateExpression(access->obj), nameText(access->fieldName)),
                                   *expression);
    }
    case E::E_ARROW: {
      norba::E_arrow* access = expression->asE_arrow();
      return translateMemberAccess(makeArrow(translateExpression(access->obj), nameText(access->fieldName)),
                                   *expression);
    }
    case E::E_FUNCALL:
      return nestedEffect(translateCall(*expression->asE_funCall()), *expression);
    case E::E_COND:
      return translateConditional(*expression->asE_cond());
    case E::E_STRINGLIT:
      return untranslatedExpression("string literal", expression);
    case E::E_SIZEOF:
    case E::E_SIZEOFTYPE:
      return untranslatedExpression("sizeof", expression);
    default:
      return untranslatedExpression(std::string("expression form ") + expression->kindText(), expression);
  }
}

// The reading of an expression that C gives; null when none can be told.
norba::Expression* settledReading(norba::Expression* expression) {
  // Parentheses are removed before the link is tested, so that alternatives inside them are seen,
  // and again from the reading that is kept.
  expression = expression->skipGroups();
  if (expression->ambiguity == nullptr) return expression;
  norba::Expression* reading = settledExpression(expression);
  return reading == nullptr ? nullptr : reading->skipGroups();
}

// "sizeof(n)" of a type or of an object: no IR form either way.
bool readsOnlyAsSizeof(const norba::Expression* expression) {
  // A single alternative that is not a sizeof makes the answer false, and the expression then goes
  // to the usual settling. Callers pass a non-null expression; null would give true.
  for (const norba::Expression* e = expression; e != nullptr; e = e->ambiguity) {
    if (!e->isE_sizeof() && !e->isE_sizeofType()) return false;
  }
  return true;
}

}  // namespace

ExpressionImpl* translateExpression(norba::Expression* expression) {
  if (expression == nullptr) return makeNop();
  expression = expression->skipGroups();
  // Tested before settling because each alternative ends in the same placeholder. This spares the
  // type check, whose failure would otherwise record an ambiguous expression instead of a sizeof.
  if (expression->ambiguity != nullptr && readsOnlyAsSizeof(expression)) {
    return untranslatedExpression("sizeof", expression);
  }
  norba::Expression* reading = settledReading(expression);
  if (reading == nullptr) return untranslatedExpression("ambiguous expression", expression);
  return translateSettled(reading);
}

// For an expression that is itself the effect and not an operand of another. In "x = y++" the
// assignment is returned as it is, while y++, being an operand, is still handed to NestedEffects
// through translateExpression.
ExpressionImpl* translateEffectExpression(norba::Expression* expression) {
  if (expression == nullptr) return makeNop();
  norba::Expression* inner = expression->skipGroups();
  if (inner->ambiguity != nullptr && readsOnlyAsSizeof(inner)) return translateExpression(inner);
  norba::Expression* reading = settledReading(inner);
  // translateExpression settles the expression again, fails the same way and writes the record, so
  // the wording of that record stays in one place.
  if (reading == nullptr) return translateExpression(inner);
  switch (reading->kind()) {
    case norba::Expression::E_EFFECT:
      return translateIncrement(*reading->asE_effect());
    case norba::Expression::E_ASSIGN:
      return translateCompoundAssign(*reading->asE_assign());
    case norba::Expression::E_FUNCALL:
      return translateCall(*reading->asE_funCall());
    default:
      // Other forms have no effect of their own at the top; effects in their operands, as in "a +
      // f(x)", are handed over as nested ones.
      return translateSettled(reading);
  }
}

}  // namespace DVIR
