// Printing of expressions: each is a blank and its kind's text in
// parentheses, with every operand printed the same way.
#include "frontend/ast/syntax_printer.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {

namespace {
// Turns expression and initializer nodes back into C/C++ text on the stream in env.out.
// Expression::print writes the blank and the parentheses, then hands over to the node's iprint,
// which writes only the inner text and normally calls print on its operands, so nesting alone
// shows the grouping. For a sum of the literals 1 and 2 this gives " ( (1)+ (2))". Calling iprint
// directly on an operand drops its parentheses, which is done where a further pair would change
// the meaning or add nothing. Initializers have a print of their own and add no such pair.
constexpr const char* kAssertSource = "cc_print";
}  // namespace

void Expression::print(PrintContext& env) const {
  TreeWalkScope scope("Expression");
  // The closing parenthesis is written when parens is destroyed, so it follows everything iprint
  // writes, even when iprint returns early.
  BracketedOutput parens(*env.out, "", "(", ")");
  iprint(env);
}

void E_boolLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_boolLit::iprint");
  *env.out << b;
}

void E_intLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_intLit::iprint");
  *env.out << text;
}

void E_floatLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_floatLit::iprint");
  *env.out << text;
}

void E_stringLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_stringLit::iprint");
  // Adjacent literals are chained through continuation; each piece stays a token of its own, with
  // a blank before every piece but the first.
  for (const E_stringLit* piece = this; piece; piece = piece->continuation) {
    if (piece != this) *env.out << " ";
    *env.out << piece->text;
  }
}

void E_charLit::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_charLit::iprint");
  *env.out << text;
}

void E_this::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_this::iprint");
  *env.out << "this";
}

void E_variable::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_variable::iprint");
  // A template parameter already bound to a value is shown as that value, not by name. The value
  // goes through print and brings its own parentheses, so a bound 5 comes out as " ( (5))".
  if (var && var->hasFlag(DF_TEMPL_PARAM) && var->hasFlag(DF_BOUND_TPARAM)) {
    xassert(var->value);
    var->value->print(env);
    return;
  }
  *env.out << name->qualifierText();
  if (StringRef finalName = name->getName()) *env.out << finalName;
  // var may still be null here, which printTemplateArgs accepts.
  printTemplateArgs(env, var);
}

void E_funCall::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_funCall::iprint");
  // The callee is an operand like the arguments, so calling f with 1 and 2 prints " ( (f) ( (1),
  // (2)))".
  func->print(env);
  BracketedOutput parens(*env.out, "", "(", ")");
  printArgExprList(env, args);
}

void E_constructor::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_constructor::iprint");
  env.typePrinter.print(*env.out, type, nullptr);
  BracketedOutput parens(*env.out, "", "(", ")");
  printArgExprList(env, args);
}

void E_fieldAcc::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_fieldAcc::iprint");
  obj->print(env);
  *env.out << ".";
  // Without a resolved field of a known, non-dependent type, the name comes from the syntax node.
  // Otherwise it comes from the variable, followed by its template arguments.
  if (!field || !field->type || field->type->isDependent()) {
    *env.out << fieldName->toString();
    return;
  }
  if (field->name) *env.out << field->name;
  printTemplateArgs(env, field);
}

void E_arrow::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_arrow::iprint");
  obj->print(env);
  *env.out << "->";
  fieldName->print(env);
}

void E_sizeof::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_sizeof::iprint");
  *env.out << "sizeof";
  expr->print(env);
}

// The blank that print puts before the operand keeps operators apart: a minus applied to a minus
// gives "- (- (x))", not "--".
void E_unary::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_unary::iprint");
  *env.out << unaryOpName(op);
  expr->print(env);
}

void E_effect::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_effect::iprint");
  const bool postfix = isPostfixEffect(op);
  if (!postfix) *env.out << effectOpName(op);
  expr->print(env);
  if (postfix) *env.out << effectOpName(op);
}

void E_binary::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_binary::iprint");
  e1->print(env);
  // A subscript is a binary node whose operator has to enclose the second operand: a[i] gives "
  // (a)[ (i)]".
  if (op == BIN_BRACKETS) {
    *env.out << "[";
    e2->print(env);
    *env.out << "]";
    return;
  }
  *env.out << binaryOpName(op);
  e2->print(env);
}

void E_addrOf::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_addrOf::iprint");
  *env.out << "&";
  // A name after & is written bare, since C++ forms a pointer to member only from an
  // unparenthesised qualified name: &A::m does, &(A::m) does not.
  if (expr->isE_variable()) {
    expr->iprint(env);
  } else {
    expr->print(env);
  }
}

void E_deref::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_deref::iprint");
  *env.out << "*";
  ptr->print(env);
}

void E_cast::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_cast::iprint");
  {
    // The inner block closes the parentheses before the operand is printed; without it the closing
    // one would come after expr.
    BracketedOutput parens(*env.out, "", "(", ")");
    ctype->print(env);
  }
  expr->print(env);
}

void E_cond::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_cond::iprint");
  cond->print(env);
  *env.out << "?";
  // th may be null; the two operands are then joined by "?:".
  if (th) th->print(env);
  *env.out << ":";
  el->print(env);
}

void E_sizeofType::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_sizeofType::iprint");
  BracketedOutput parens(*env.out, "sizeof", "(", ")");
  atype->print(env);
}

void E_assign::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_assign::iprint");
  target->print(env);
  // A compound assignment stores only its arithmetic operator, so "+" and "=" together give "+=".
  if (op != BIN_ASSIGN) *env.out << binaryOpName(op);
  *env.out << "=";
  src->print(env);
}

void E_new::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_new::iprint");
  CodeOutStream& out = *env.out;
  if (colonColon) out << "::";
  out << "new ";
  if (placementArgs) {
    BracketedOutput parens(out, "", "(", ")");
    printArgExprList(env, placementArgs);
  }
  // A further array bound in the allocated type has to follow the size, as in new int [n][3], so
  // the type's text is taken in two halves around the brackets.
  if (arraySize) {
    const Type* allocated = atype->getType();
    out << allocated->leftString(true) << " [";
    arraySize->print(env);
    out << "]" << allocated->rightString(true);
  } else {
    atype->print(env);
  }
  // A null ctorArgs means no initializer, while an empty list still prints "()". The two differ in
  // C++: new int leaves the value indeterminate, new int() zeroes it.
  if (ctorArgs) {
    BracketedOutput parens(out, "", "(", ")");
    printArgExprList(env, ctorArgs->list);
  }
}

void E_delete::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_delete::iprint");
  if (colonColon) *env.out << "::";
  *env.out << "delete";
  if (array) *env.out << "[]";
  if (expr) expr->print(env);
}

void E_throw::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_throw::iprint");
  *env.out << "throw";
  // A null operand is the rethrowing form, a bare throw.
  if (expr) expr->print(env);
}

void E_keywordCast::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_keywordCast::iprint");
  *env.out << castKeywordName(key);
  {
    BracketedOutput angles(*env.out, "", "<", ">");
    ctype->print(env);
  }
  BracketedOutput parens(*env.out, "", "(", ")");
  expr->print(env);
}

void E_typeidExpr::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_typeidExpr::iprint");
  BracketedOutput parens(*env.out, "typeid", "(", ")");
  expr->print(env);
}

void E_typeidType::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_typeidType::iprint");
  BracketedOutput parens(*env.out, "typeid", "(", ")");
  ttype->print(env);
}

void E_grouping::iprint(PrintContext& env) const {
  TreeWalkScope scope("E_grouping::iprint");
  // The grouping's own print has already written a pair, so iprint is used to avoid a second.
  // Nested groupings collapse the same way: ((x)) prints as " (x)".
  expr->iprint(env);
}

void FullExpression::print(PrintContext& env) const {
  TreeWalkScope scope("FullExpression");
  expr->print(env);
}

void IN_expr::print(PrintContext& env) const {
  TreeWalkScope scope("IN_expr");
  e->print(env);
}

void IN_compound::print(PrintContext& env) const {
  TreeWalkScope scope("IN_compound");
  BracketedOutput braces(*env.out, "", "{\n", "\n}");
  bool first = true;
  for (OwnerTailListIter<Initializer> it(inits); !it.isDone(); it.adv()) {
    // The separator goes before each element but the first, so no trailing comma is written.
    if (!first) *env.out << ",\n";
    first = false;
    it.data()->print(env);
  }
}

void IN_ctor::print(PrintContext& env) const {
  TreeWalkScope scope("IN_ctor");
  // Only the arguments are written; any parentheses around them have to come from the caller.
  printArgExprList(env, args);
}

}  // namespace norba
