/*
 * Exercises Expression handles by comparing the IR nodes they wrap, mostly by pointer, and by
 * watching which operations add a statement to the current body. Leaves come from makeVar,
 * operators and constructors build nodes over them, and getNode() gives access to the result.
 * Tests that expect statements first construct a BodyGuard, because assignments, calls of C
 * functions and structured statements write into its body. Begin and end calls must balance, so
 * that the block stack returns to that body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/symbol_table.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::builtIn;
using dorva_test::printed;

// Walks the list from its front, so index must be below the list's size; callers assert that size
// first. The cast is unchecked, so the chosen statement has to be an expression statement, not an
// If or a For.
ExpressionImpl* emitted(const BodyGuard& guard, std::size_t index) {
  auto it = guard.body()->getStatements()->begin();
  std::advance(it, index);
  return static_cast<StatExprImpl*>(*it)->getExpression();
}

TEST(ExpressionHandles, AssignmentEmitsOneStatementAndOperatorsNone) {
  BodyGuard guard;
  Expression y(makeVar("y"));
  Expression a(makeVar("a"));
  Expression b(makeVar("b"));
  Expression sum = a + b;
  // The addition has already built its node here, yet the list is still empty; the assignment
  // below is what adds the statement.
  EXPECT_TRUE(guard.body()->getStatements()->empty());
  Expression assignment = (y = sum);
  ASSERT_EQ(guard.body()->getStatements()->size(), 1u);
  ExpressionImpl* statement = emitted(guard, 0);
  EXPECT_EQ(statement, assignment.getNode());
  EXPECT_EQ(statement->getKind(), Kind::Assign);
  EXPECT_EQ(statement->getOperand(0), y.getNode());
  EXPECT_EQ(statement->getOperand(1), sum.getNode());
  EXPECT_EQ(sum.getNode()->getOperand(0), a.getNode());
  // Assigning does not rebind the handle: y still wraps its variable node, which is why it can be
  // the target again below.
  EXPECT_EQ(y.getNode()->getKind(), Kind::Var);

  // Two assignments to one variable stay two statements in source order. Index 0 holds y = sum, so
  // the constants 1 and 2 are found at indexes 1 and 2.
  y = constant(1, builtIn(BuiltIn::Int32));
  y = constant(2, builtIn(BuiltIn::Int32));
  ASSERT_EQ(guard.body()->getStatements()->size(), 3u);
  EXPECT_EQ(static_cast<ExprConstImpl*>(emitted(guard, 1)->getOperand(1))->getValue(), 1.0);
  EXPECT_EQ(static_cast<ExprConstImpl*>(emitted(guard, 2)->getOperand(1))->getValue(), 2.0);
}

TEST(ExpressionHandles, EveryOperatorMakesItsNodeOverTheOperands) {
  Expression a(makeVar("a"));
  Expression b(makeVar("b"));
  const std::pair<Expression, NodeKind> binaries[] = {
      {a + b, Kind::Add},           {a - b, Kind::Sub},       {a * b, Kind::Mul},
      {a / b, Kind::Div},           {a == b, Kind::Equal},    {a != b, Kind::NotEqual},
      {a >= b, Kind::GreaterEqual}, {a > b, Kind::Greater},   {a <= b, Kind::LessEqual},
      {a < b, Kind::Less},          {a && b, Kind::LogicalAnd}, {a || b, Kind::LogicalOr},
      {a & b, Kind::BitAnd},        {a | b, Kind::BitOr},     {a ^ b, Kind::BitXor},
  };
  for (const auto& entry : binaries) {
    SCOPED_TRACE(entry.second);
    EXPECT_EQ(entry.first.getNode()->getKind(), entry.second);
    EXPECT_EQ(entry.first.getNode()->getOperand(0), a.getNode());
    EXPECT_EQ(entry.first.getNode()->getOperand(1), b.getNode());
  }
  // The unary & is overloaded and yields an AddressOf node, not a C++ pointer to the handle.
  const std::pair<Expression, NodeKind> unaries[] = {
      {-a, Kind::Negate}, {!a, Kind::Not}, {*a, Kind::Deref}, {&a, Kind::AddressOf},
      {abs(a), Kind::Abs}, {cast(builtIn(BuiltIn::Int16), a), Kind::Cast},
  };
  for (const auto& entry : unaries) {
    SCOPED_TRACE(entry.second);
    EXPECT_EQ(entry.first.getNode()->getKind(), entry.second);
    EXPECT_EQ(entry.first.getNode()->getOperand(0), a.getNode());
  }
  EXPECT_EQ(cast(builtIn(BuiltIn::Int16), a).getNode()->getType(), builtIn(BuiltIn::Int16));

  // An integer subscript is stored as an Index node whose start is 3, not as a Const node.
  Expression element = a[3];
  ASSERT_EQ(element.getNode()->getKind(), Kind::Subscript);
  ASSERT_EQ(element.getNode()->getOperand(1)->getKind(), Kind::Index);
  EXPECT_EQ(static_cast<ExprIndexImpl*>(element.getNode()->getOperand(1))->getStart(), 3u);
  Expression member = a.dot("f");
  EXPECT_EQ(static_cast<ExprDotImpl*>(member.getNode())->getFieldName(), "f");
  // clone() makes a second node with the same name, whereas copying a handle shares the node, as
  // the next test shows.
  Expression copy = a.clone();
  EXPECT_NE(copy.getNode(), a.getNode());
  EXPECT_EQ(static_cast<ExprVarImpl*>(copy.getNode())->getName(), "a");

  Expression chosen = modelSwitch(a, b, a);
  ASSERT_EQ(chosen.getNode()->getKind(), Kind::BZFunc);
  EXPECT_TRUE(static_cast<ExprBZFuncImpl*>(chosen.getNode())->isSwitch());
  EXPECT_EQ(chosen.getNode()->getOperandCount(), 3u);
}

TEST(ExpressionHandles, CopiesAndResultsTakeNewIdentifiersAfterTheirNodes) {
  Expression a(makeVar("a"));
  Expression copy(a);
  EXPECT_EQ(copy.getNode(), a.getNode());
  EXPECT_NE(copy.id(), a.id());
  Expression sum = a + copy;
  // The node takes its identifier first and the handle the next one, for example node 7 and handle
  // 8. One more handle made in between would break the equality.
  EXPECT_EQ(sum.id(), sum.getNode()->id() + 1);
  // std::addressof is needed because &sum would build an AddressOf expression.
  EXPECT_EQ(printed(std::addressof(sum)), "(Expr " + std::to_string(sum.id()) + ")");
}

TEST(ExpressionHandles, TemporariesAreDeclaredInTheScope) {
  SymbolTable scope;
  Expression temporary(builtIn(BuiltIn::Int16), &scope);
  auto* variable = static_cast<ExprVarImpl*>(temporary.getNode());
  // The variable is named after its own identifier, so identifier 12 gives "12_temp", and the
  // scope can find both its type and its node under that name.
  EXPECT_EQ(variable->getName(), std::to_string(variable->id()) + "_temp");
  EXPECT_EQ(scope.lookup(variable->getName()), builtIn(BuiltIn::Int16));
  EXPECT_EQ(scope.getVariable(variable->getName()), variable);
  EXPECT_GT(temporary.id(), variable->id());
}

TEST(ExpressionHandles, CallsOfCFunctionsAreStatementsAndHelperCallsAreNot) {
  BodyGuard guard;
  Expression u(makeVar("u"));
  Expression v(makeVar("v"));
  Expression helper("div_s32_floor", u, v);
  Expression single("fabs", u);
  EXPECT_TRUE(guard.body()->getStatements()->empty());
  EXPECT_EQ(helper.getNode()->getKind(), Kind::BZFunc);
  EXPECT_EQ(helper.getNode()->getType(), builtIn(BuiltIn::Int32));
  EXPECT_EQ(single.getNode()->getOperandCount(), 1u);

  // The statement is added by the constructor itself; no assignment or further call is needed.
  Expression call("sub_step", std::vector<Expression>{u, v});
  ASSERT_EQ(guard.body()->getStatements()->size(), 1u);
  EXPECT_EQ(emitted(guard, 0), call.getNode());
  EXPECT_EQ(static_cast<ExprFuncImpl*>(call.getNode())->getCalleeName(), "sub_step");
}

TEST(ExpressionHandles, StructuredStatementsForwardToTheStacks) {
  BodyGuard guard;
  Expression x(makeVar("x"));
  // The else-if opens a second If inside the outer else block, so the tree is If, else { If, else
  // { For } }. The single endIf() closes both levels, while the loop needs its own endFor() before
  // it.
  beginIf(x > constant(0, builtIn(BuiltIn::Int32)));
  x = constant(1, builtIn(BuiltIn::Int32));
  beginElseIf(x < constant(0, builtIn(BuiltIn::Int32)));
  x = constant(2, builtIn(BuiltIn::Int32));
  beginElse();
  beginFor(x, x, x);
  x = constant(3, builtIn(BuiltIn::Int32));
  endFor();
  endIf();
  ASSERT_EQ(guard.body()->getStatements()->size(), 1u);
  auto* outer = static_cast<StatIfImpl*>(guard.body()->getStatements()->front());
  auto* inner = static_cast<StatIfImpl*>(outer->getElse()->getStatements()->front());
  ASSERT_EQ(inner->getKind(), Kind::StatIf);
  EXPECT_EQ(inner->getElse()->getStatements()->front()->getKind(), Kind::StatFor);
  EXPECT_EQ(blockStackTop(), guard.body());
}

TEST(ExpressionHandles, AssignmentWithoutABodyIsAClearError) {
  while (blockStackDepth() > 0) blockStackPop();
  // With the block stack emptied above, plain variables can still be built, but both an assignment
  // and a call have nowhere to put their statement and throw.
  Expression y(makeVar("y"));
  EXPECT_THROW(y = Expression(makeVar("a")), std::logic_error);
  EXPECT_THROW(Expression("f", std::vector<Expression>{}), std::logic_error);
}

}  // namespace
