/*
 * Turns C++ expressions on handles into nodes and statements. Operators, constants and calls of
 * model functions merely build nodes, while assignment and the call constructor that takes a
 * vector also append a statement to the top of the block stack. The begin and end functions open
 * and close structured statements there, so the order in which the calls run fixes both the
 * sequence and the nesting of what is emitted.
 */
#include "engine/ir/expression_handle.h"

#include <ostream>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

namespace {

// Each helper runs before the handle's own construction, so that the handle
// takes its identifier after the node (and any statement) it wraps.
ExpressionImpl* declaredTemporary(BuildInType* type, SymbolTable* scope) {
  ExprVarImpl* temporary = scope->newTemporary();
  // The temporary is made first because declaring it needs its name; a null temporary is not
  // declared and yields a handle on null.
  if (temporary != nullptr) scope->declare(temporary->getName(), type);
  return temporary;
}

ArgumentList nodesOf(const std::vector<Expression>& handles) {
  ArgumentList nodes;
  for (const Expression& handle : handles) nodes.push_back(handle.getNode());
  return nodes;
}

ExpressionImpl* emittedCall(const std::string& name, const std::vector<Expression>& arguments) {
  ExprFuncImpl* call = makeFuncCall(name, nodesOf(arguments));
  // The statement and the handle share one call node, so using the handle in a further expression
  // emits no second statement.
  blockStackTop()->append(makeStatExpr(call));
  return call;
}

Expression binary(const Expression& a, const Expression& b, NodeKind kind) {
  return Expression(makeBinary(a.getNode(), b.getNode(), kind));
}

}  // namespace

Expression::Expression(ExpressionImpl* node) : node_(node) {}

Expression::Expression(BuildInType* type, SymbolTable* scope)
    : Expression(declaredTemporary(type, scope)) {}

// Object() is built afresh instead of copied from other, which gives the copy its own identifier.
Expression::Expression(const Expression& other) : Object(), node_(other.node_) {}

Expression::Expression(const std::string& name, const std::vector<Expression>& arguments)
    : Expression(emittedCall(name, arguments)) {}

Expression::Expression(const std::string& name, const Expression& argument)
    : Expression(makeBZFuncCall(name, {argument.getNode()})) {}

Expression::Expression(const std::string& name, const Expression& first, const Expression& second)
    : Expression(makeBZFuncCall(name, {first.getNode(), second.getNode()})) {}

// This is the class's copy assignment, yet it emits a statement and leaves node_ alone. Expression
// x = a only copies the handle; a later x = a + b appends an assignment. In a = b = c the
// assignment to b is appended first and its node becomes the value assigned to a. Library code
// that assigns elements, such as erasing from the middle of a vector of handles, emits statements
// too.
Expression Expression::operator=(const Expression& value) {
  ExprAssignImpl* assignment = makeAssign(node_, value.node_);
  blockStackTop()->append(makeStatExpr(assignment));
  return Expression(assignment);
}

Expression Expression::clone() const {
  return Expression(node_ == nullptr ? nullptr : node_->clone());
}

Expression Expression::dot(const std::string& field) const { return Expression(makeDot(node_, field)); }

Expression Expression::operator[](std::int32_t index) const {
  return Expression(makeSubscript(node_, makeConst(index, builtInTypeFor(BuiltIn::UInt32))));
}

void Expression::print(std::ostream& out) const { out << "(Expr " << id() << ")"; }

// C++ precedence shapes the tree: in a + b * c the Mul node is made first and becomes the right
// operand of Add.
Expression operator+(const Expression& a, const Expression& b) { return binary(a, b, Kind::Add); }
Expression operator-(const Expression& a, const Expression& b) { return binary(a, b, Kind::Sub); }
Expression operator*(const Expression& a, const Expression& b) { return binary(a, b, Kind::Mul); }
Expression operator/(const Expression& a, const Expression& b) { return binary(a, b, Kind::Div); }
// Comparisons build a node and give no truth value; to tell whether two handles wrap the same
// node, compare getNode().
Expression operator==(const Expression& a, const Expression& b) { return binary(a, b, Kind::Equal); }
Expression operator!=(const Expression& a, const Expression& b) { return binary(a, b, Kind::NotEqual); }
Expression operator>=(const Expression& a, const Expression& b) { return binary(a, b, Kind::GreaterEqual); }
Expression operator>(const Expression& a, const Expression& b) { return binary(a, b, Kind::Greater); }
Expression operator<=(const Expression& a, const Expression& b) { return binary(a, b, Kind::LessEqual); }
Expression operator<(const Expression& a, const Expression& b) { return binary(a, b, Kind::Less); }
Expression operator&&(const Expression& a, const Expression& b) { return binary(a, b, Kind::LogicalAnd); }
Expression operator||(const Expression& a, const Expression& b) { return binary(a, b, Kind::LogicalOr); }
Expression operator&(const Expression& a, const Expression& b) { return binary(a, b, Kind::BitAnd); }
Expression operator|(const Expression& a, const Expression& b) { return binary(a, b, Kind::BitOr); }
Expression operator^(const Expression& a, const Expression& b) { return binary(a, b, Kind::BitXor); }

Expression operator-(const Expression& a) { return Expression(makeNegate(a.getNode())); }
Expression operator!(const Expression& a) { return Expression(makeNot(a.getNode())); }
Expression operator*(const Expression& a) { return Expression(makeDeref(a.getNode())); }
Expression operator&(const Expression& a) { return Expression(makeAddressOf(a.getNode())); }

Expression abs(const Expression& a) { return Expression(makeAbs(a.getNode())); }
Expression cast(TObject* type, const Expression& a) { return Expression(makeCast(a.getNode(), type)); }
Expression constant(double value, TObject* type) { return Expression(makeConst(value, type)); }

Expression modelSwitch(const Expression& a, const Expression& b, const Expression& c) {
  // Built directly, since the handle constructors for model functions take at most two arguments
  // and the vector constructor would append a statement.
  return Expression(makeBZFuncCall("bz_switch", {a.getNode(), b.getNode(), c.getNode()}));
}

void beginIf(const Expression& condition) { pushIfStatement(condition.getNode()); }
void beginElseIf(const Expression& condition) { pushElseIfStatement(condition.getNode()); }
void beginElse() { pushElseBranch(); }
void endIf() { popIfStatement(); }
// The arguments are evaluated before the loop is opened, so an init or step written with operator=
// appends its assignment to the statement that is on top at that moment.
void beginFor(const Expression& init, const Expression& condition, const Expression& step) {
  pushForStatement(init.getNode(), condition.getNode(), step.getNode());
}
void endFor() { popForStatement(); }

}  // namespace DVIR
