#include <gtest/gtest.h>

#include <vector>

#include "engine/ir/cfunction.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/tree_walks.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;

bool always(const LObject*) { return true; }
bool isVariable(const LObject* node) { return node->getKind() == Kind::Var; }
bool isAddition(const LObject* node) { return node->getKind() == Kind::Add; }

// if (c) { A } else { B }, with A: x = y + 1 and B: z = 2.
class IfFixture : public testing::Test {
 protected:
  IfFixture() {
    c = makeVar("c");
    x = makeVar("x");
    y = makeVar("y");
    z = makeVar("z");
    one = makeConst(1, builtIn(BuiltIn::Int32));
    two = makeConst(2, builtIn(BuiltIn::Int32));
    sum = makeAdd(y, one);
    assignA = makeAssign(x, sum);
    assignB = makeAssign(z, two);
    a = makeStatExpr(assignA);
    b = makeStatExpr(assignB);
    thenBranch = makeStatComp();
    thenBranch->append(a);
    elseBranch = makeStatComp();
    elseBranch->append(b);
    statement = Factory::instance()->createStatIfImpl(c);
    statement->setThen(thenBranch);
    statement->setElse(elseBranch);
  }

  ExprVarImpl *c, *x, *y, *z;
  ExprConstImpl *one, *two;
  ExprBinaryImpl* sum;
  ExprAssignImpl *assignA, *assignB;
  StatExprImpl *a, *b;
  StatCompImpl *thenBranch, *elseBranch;
  StatIfImpl* statement;
};

TEST_F(IfFixture, NodesComeInPreOrder) {
  std::vector<LObject*> nodes;
  collectNodesIf(statement, nodes, always);
  const std::vector<LObject*> expected = {statement, statement->getCondition(), c, thenBranch, a,
                                          assignA, x, sum, y, one, elseBranch, b, assignB, z, two};
  EXPECT_EQ(nodes, expected);
}

TEST_F(IfFixture, StatementSlotsComeInPreOrder) {
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(statement, slots, always);
  const std::vector<StatementImpl**> expected = {
      statement->getConditionSlot(), statement->getThenSlot(), &thenBranch->getStatements()->front(),
      statement->getElseSlot(), &elseBranch->getStatements()->front()};
  EXPECT_EQ(slots, expected);
}

TEST_F(IfFixture, ExpressionSlotsComeChildrenFirst) {
  std::vector<ExpressionImpl**> variables;
  collectExprSlotsIf(thenBranch, variables, isVariable);
  EXPECT_EQ(variables, (std::vector<ExpressionImpl**>{assignA->getOperandSlot(0), sum->getOperandSlot(0)}));

  std::vector<ExpressionImpl**> additions;
  collectExprSlotsIf(thenBranch, additions, isAddition);
  EXPECT_EQ(additions, (std::vector<ExpressionImpl**>{assignA->getOperandSlot(1)}));

  std::vector<ExpressionImpl**> all;
  collectExprSlotsIf(statement, all, always);
  const std::vector<ExpressionImpl**> expected = {
      static_cast<StatExprImpl*>(statement->getCondition())->getExpressionSlot(),
      assignA->getOperandSlot(0), sum->getOperandSlot(0), sum->getOperandSlot(1),
      assignA->getOperandSlot(1), a->getExpressionSlot(), assignB->getOperandSlot(0),
      assignB->getOperandSlot(1), b->getExpressionSlot()};
  EXPECT_EQ(all, expected);
}

TEST_F(IfFixture, EmptyBranchesAreNotVisited) {
  elseBranch->getStatements()->clear();
  std::vector<LObject*> nodes;
  collectNodesIf(statement, nodes, always);
  EXPECT_EQ(nodes.back(), one);
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(statement, slots, always);
  EXPECT_EQ(slots.size(), 3u);
}

TEST(TreeWalks, LoopWithOnlyAConditionVisitsConditionAndBody) {
  StatForImpl* loop = Factory::instance()->createStatForImpl();
  ExprVarImpl* condition = makeVar("c");
  loop->setCondition(condition);
  StatCompImpl* body = makeStatComp();
  StatExprImpl* inside = makeStatExpr(makeVar("v"));
  body->append(inside);
  loop->setBody(body);
  std::vector<LObject*> nodes;
  collectNodesIf(loop, nodes, always);
  EXPECT_EQ(nodes, (std::vector<LObject*>{loop, loop->getCondition(), condition, body, inside,
                                          inside->getExpression()}));
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(loop, slots, always);
  EXPECT_EQ(slots, (std::vector<StatementImpl**>{loop->getConditionSlot(), loop->getBodySlot(),
                                                 &body->getStatements()->front()}));
}

TEST(TreeWalks, FunctionsAreRefusedButTheirBodiesWalk) {
  CFunction* function = makeCFunction(nullptr);
  function->getBody().append(makeStatExpr(makeVar("v")));
  std::vector<LObject*> nodes;
  EXPECT_THROW(collectNodesIf(function, nodes, always), IrError);
  EXPECT_EQ(nodes, (std::vector<LObject*>{function}));
  nodes.clear();
  collectNodesIf(&function->getBody(), nodes, always);
  EXPECT_EQ(nodes.size(), 3u);
  collectNodesIf(nullptr, nodes, always);
  EXPECT_EQ(nodes.size(), 3u);
  std::vector<ExpressionImpl**> slots;
  EXPECT_THROW(collectExprSlotsIf(function, slots, always), IrError);
  EXPECT_TRUE(slots.empty());
}

TEST(TreeWalks, SlotsStayValidWhileOperandListsGrow) {
  ExprPhiImpl* phi = makePhi();
  phi->appendOperand(makeVar("first"));
  std::vector<ExpressionImpl**> slots;
  collectExprSlotsIf(phi, slots, isVariable);
  ASSERT_EQ(slots.size(), 1u);
  for (int i = 0; i < 1000; ++i) phi->appendOperand(makeVar("more"));
  ExprVarImpl* replacement = makeVar("replacement");
  *slots.front() = replacement;
  EXPECT_EQ(phi->getOperand(0), replacement);
}

}  // namespace
