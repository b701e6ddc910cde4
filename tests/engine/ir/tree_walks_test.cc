#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/ir/cfunction.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/statements.h"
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

// The walks as plain recursions: the order the walks must keep, checked on
// trees shallow enough for recursion.
namespace reference {

void statementParts(LObject* node, std::vector<StatementImpl**>& parts) {
  if (node->getKind() == Kind::StatIf) {
    auto* statement = static_cast<StatIfImpl*>(node);
    parts.push_back(statement->getConditionSlot());
    if (statement->hasThen()) parts.push_back(statement->getThenSlot());
    if (statement->hasElse()) parts.push_back(statement->getElseSlot());
  } else if (node->getKind() == Kind::StatFor) {
    auto* loop = static_cast<StatForImpl*>(node);
    for (StatementImpl** part : {loop->getInitSlot(), loop->getConditionSlot(), loop->getBodySlot(), loop->getStepSlot()}) {
      if (*part != nullptr) parts.push_back(part);
    }
  } else if (node->getKind() == Kind::StatComp) {
    for (StatementImpl*& cell : *static_cast<StatCompImpl*>(node)->getStatements()) parts.push_back(&cell);
  }
}

bool isStatementWithParts(const LObject* node) {
  return node->getKind() == Kind::StatIf || node->getKind() == Kind::StatFor || node->getKind() == Kind::StatComp;
}

void nodes(LObject* root, std::vector<LObject*>& out) {
  if (root == nullptr) return;
  out.push_back(root);
  std::vector<StatementImpl**> parts;
  statementParts(root, parts);
  if (isStatementWithParts(root)) {
    for (StatementImpl** part : parts) nodes(*part, out);
  } else if (root->getKind() == Kind::StatExpr) {
    nodes(static_cast<StatExprImpl*>(root)->getExpression(), out);
  } else {
    for (ExpressionImpl* operand : static_cast<ExpressionImpl*>(root)->getOperands()) nodes(operand, out);
  }
}

void exprSlots(LObject* root, std::vector<ExpressionImpl**>& out) {
  if (root == nullptr) return;
  std::vector<StatementImpl**> parts;
  statementParts(root, parts);
  if (isStatementWithParts(root)) {
    for (StatementImpl** part : parts) exprSlots(*part, out);
  } else if (root->getKind() == Kind::StatExpr) {
    auto* statement = static_cast<StatExprImpl*>(root);
    exprSlots(statement->getExpression(), out);
    if (statement->getExpression() != nullptr) out.push_back(statement->getExpressionSlot());
  } else {
    auto* expression = static_cast<ExpressionImpl*>(root);
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
      exprSlots(expression->getOperand(i), out);
      if (expression->getOperand(i) != nullptr) out.push_back(expression->getOperandSlot(i));
    }
  }
}

void statSlots(LObject* root, std::vector<StatementImpl**>& out) {
  if (root == nullptr) return;
  std::vector<StatementImpl**> parts;
  statementParts(root, parts);
  for (StatementImpl** part : parts) {
    if (*part == nullptr) continue;
    out.push_back(part);
    statSlots(*part, out);
  }
}

}  // namespace reference

// Random statements and expressions of every shape the walks enter:
// branches and loop parts present or absent, operand lists of any length.
class RandomTrees {
 public:
  // Blocks hold up to `longestBlock` cells; with `nullCells`, a cell may
  // hold no statement.
  explicit RandomTrees(unsigned seed, int longestBlock = 3, bool nullCells = false)
      : random_(seed), longestBlock_(longestBlock), nullCells_(nullCells) {}

  StatementImpl* statement(int depth) {
    switch (depth <= 0 ? 0 : pick(4)) {
      case 0:
        return makeStatExpr(expression(depth - 1));
      case 1: {
        StatIfImpl* statement = Factory::instance()->createStatIfImpl(expression(depth - 1));
        if (pick(3) != 0) statement->setThen(block(depth - 1));
        if (pick(2) != 0) statement->setElse(block(depth - 1));
        return statement;
      }
      case 2: {
        StatForImpl* loop = Factory::instance()->createStatForImpl();
        if (pick(2) != 0) loop->setInit(expression(depth - 1));
        if (pick(2) != 0) loop->setCondition(expression(depth - 1));
        if (pick(2) != 0) loop->setStep(expression(depth - 1));
        loop->setBody(block(depth - 1));
        return loop;
      }
      default:
        return block(depth - 1);
    }
  }

 private:
  StatCompImpl* block(int depth) {
    StatCompImpl* block = makeStatComp();
    for (int i = pick(longestBlock_ + 1); i > 0; --i) {
      block->append(nullCells_ && pick(5) == 0 ? nullptr : statement(depth));
    }
    return block;
  }

  ExpressionImpl* expression(int depth) {
    switch (depth <= 0 ? 0 : pick(4)) {
      case 0: return makeVar("v" + std::to_string(pick(5)));
      case 1: return makeNegate(expression(depth - 1));
      case 2: return makeAdd(expression(depth - 1), expression(depth - 1));
      default: {
        ArgumentList arguments;
        for (int i = pick(4); i > 0; --i) arguments.push_back(expression(depth - 1));
        return makeCall(makeVar("f"), arguments);
      }
    }
  }

  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::mt19937 random_;
  int longestBlock_;
  bool nullCells_;
};

// Every walk gives the nodes and slots of the recursive reference walks, in
// their order. The trees share no node, so the distinct walk lists every path.
void expectTheOrderOfTheRecursiveWalks(StatementImpl* root, unsigned seed) {
  std::vector<LObject*> nodes, expectedNodes;
  collectNodesIf(root, nodes, always);
  reference::nodes(root, expectedNodes);
  EXPECT_EQ(nodes, expectedNodes) << "seed " << seed;
  std::vector<LObject*> distinctNodes;
  collectDistinctNodesIf(root, distinctNodes, always);
  EXPECT_EQ(distinctNodes, expectedNodes) << "seed " << seed;
  std::vector<ExpressionImpl**> exprSlots, expectedExprSlots;
  collectExprSlotsIf(root, exprSlots, always);
  reference::exprSlots(root, expectedExprSlots);
  EXPECT_EQ(exprSlots, expectedExprSlots) << "seed " << seed;
  std::vector<ExpressionImpl**> allSlots;
  collectAllExprSlots(root, allSlots);
  EXPECT_EQ(allSlots, expectedExprSlots) << "seed " << seed;
  std::vector<ExpressionImpl**> distinctSlots;
  collectAllDistinctExprSlots(root, distinctSlots);
  EXPECT_EQ(distinctSlots, expectedExprSlots) << "seed " << seed;
  std::vector<StatementImpl**> statSlots, expectedStatSlots;
  collectStatSlotsIf(root, statSlots, always);
  reference::statSlots(root, expectedStatSlots);
  EXPECT_EQ(statSlots, expectedStatSlots) << "seed " << seed;
}

TEST(TreeWalks, RandomTreesComeInTheOrderOfTheRecursiveWalks) {
  for (unsigned seed = 1; seed <= 40; ++seed) expectTheOrderOfTheRecursiveWalks(RandomTrees(seed).statement(6), seed);
}

// Compounds are taken cell by cell while the walk below each cell runs:
// long and nested ones, empty ones and cells holding nothing keep the order.
TEST(TreeWalks, LongCompoundsComeInTheOrderOfTheRecursiveWalks) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    StatCompImpl* root = makeStatComp();
    RandomTrees trees(seed, 11, true);
    for (int i = 0; i < 40; ++i) root->append(i % 7 == 3 ? nullptr : trees.statement(4));
    expectTheOrderOfTheRecursiveWalks(root, seed);
  }
}

// x = a * b; x = (a * b)' * c; ..., each primed product a copy of the one
// before it that shares its operands, as propagated chains are.
TEST(TreeWalks, DistinctSlotsAreTheFirstPlacesOfEverySlot) {
  StatCompImpl* body = makeStatComp();
  ExpressionImpl* value = makeMul(makeVar("a"), makeVar("b"));
  for (const char* factor : {"c", "d", "e"}) {
    body->append(makeStatExpr(makeAssign(makeVar("x"), value)));
    value = makeMul(makeMul(value->getOperand(0), value->getOperand(1)), makeVar(factor));
  }
  body->append(makeStatExpr(makeAssign(makeVar("y"), value)));
  for (bool (*accept)(const LObject*) : {always, isVariable}) {
    std::vector<ExpressionImpl**> everyPath, distinct, firstPlaces;
    collectExprSlotsIf(body, everyPath, accept);
    collectDistinctExprSlotsIf(body, distinct, accept);
    for (ExpressionImpl** slot : everyPath) {
      if (std::find(firstPlaces.begin(), firstPlaces.end(), slot) == firstPlaces.end()) firstPlaces.push_back(slot);
    }
    EXPECT_LT(firstPlaces.size(), everyPath.size()) << "the fixture shares subexpressions";
    EXPECT_EQ(distinct, firstPlaces);
  }
  std::vector<ExpressionImpl**> distinct, allDistinct;
  collectDistinctExprSlotsIf(body, distinct, always);
  collectAllDistinctExprSlots(body, allDistinct);
  EXPECT_EQ(allDistinct, distinct);
  // The nodes likewise: each at its first place in pre-order.
  for (bool (*accept)(const LObject*) : {always, isVariable}) {
    std::vector<LObject*> everyPath, distinctNodes, firstPlaces;
    collectNodesIf(body, everyPath, accept);
    collectDistinctNodesIf(body, distinctNodes, accept);
    for (LObject* node : everyPath) {
      if (std::find(firstPlaces.begin(), firstPlaces.end(), node) == firstPlaces.end()) firstPlaces.push_back(node);
    }
    EXPECT_LT(firstPlaces.size(), everyPath.size());
    EXPECT_EQ(distinctNodes, firstPlaces);
  }
}

// The same chain: a shared product is walked again only when it holds a
// node the revisit predicate accepts ("a" is in all of them, "e" in none).
TEST(TreeWalks, RepeatingSlotsKeepOnlyThePathsIntoRevisitedNodes) {
  StatCompImpl* body = makeStatComp();
  ExpressionImpl* value = makeMul(makeVar("a"), makeVar("b"));
  for (const char* factor : {"c", "d", "e"}) {
    body->append(makeStatExpr(makeAssign(makeVar("x"), value)));
    value = makeMul(makeMul(value->getOperand(0), value->getOperand(1)), makeVar(factor));
  }
  std::vector<ExpressionImpl**> everyPath, distinct;
  collectExprSlotsIf(body, everyPath, always);
  collectDistinctExprSlotsIf(body, distinct, always);
  const auto named = [](const char* name) {
    return [name](const LObject* node) {
      return node->getKind() == Kind::Var && static_cast<const ExprVarImpl*>(node)->getName() == name;
    };
  };
  const std::pair<NodePredicate, const std::vector<ExpressionImpl**>*> cases[] = {
      {named("a"), &everyPath}, {named("e"), &distinct}, {[](const LObject*) { return false; }, &distinct}};
  for (const auto& [revisit, expected] : cases) {
    std::vector<ExpressionImpl**> slots;
    collectExprSlotsRepeatingIf(body, slots, always, revisit);
    EXPECT_EQ(slots, *expected);
    std::vector<ExpressionImpl**> allSlots;
    collectAllExprSlotsRepeating(body, allSlots, revisit);
    EXPECT_EQ(allSlots, *expected);
  }
}

// The same kind of chain, long enough that the walks' record of met nodes
// holds thousands of them: the distinct walk still lists every slot at its
// first place, and a revisit predicate that accepts a node under every
// product still gives every path.
TEST(TreeWalks, LongSharedChainsKeepTheirOrder) {
  StatCompImpl* body = makeStatComp();
  ExpressionImpl* value = makeMul(makeVar("a"), makeVar("b"));
  for (int step = 0; step < 300; ++step) {
    body->append(makeStatExpr(makeAssign(makeVar("x"), value)));
    value = makeMul(makeMul(value->getOperand(0), value->getOperand(1)), makeVar("c"));
  }
  std::vector<ExpressionImpl**> everyPath, distinct, repeating, firstPlaces;
  collectExprSlotsIf(body, everyPath, always);
  collectDistinctExprSlotsIf(body, distinct, always);
  collectExprSlotsRepeatingIf(body, repeating, always, [](const LObject* node) {
    return node->getKind() == Kind::Var && static_cast<const ExprVarImpl*>(node)->getName() == "a";
  });
  for (ExpressionImpl** slot : everyPath) {
    if (std::find(firstPlaces.begin(), firstPlaces.end(), slot) == firstPlaces.end()) firstPlaces.push_back(slot);
  }
  EXPECT_GT(firstPlaces.size(), 1000u);
  EXPECT_EQ(distinct, firstPlaces);
  EXPECT_EQ(repeating, everyPath);
}

// Statements that each read one shared expression, enough of them that the
// walk's record of met nodes outgrows what is kept from one walk to the
// next (and moves to the table by identifier), walked in turn with a small
// tree: every walk still lists each slot once, at its first place, and the
// walk with repeats walks the shared expression again on every path only
// when it holds a revisited node.
TEST(TreeWalks, LargeAndSmallDistinctWalksInTurn) {
  const auto statements = [](int count) {
    StatCompImpl* body = makeStatComp();
    ExpressionImpl* shared = makeNegate(makeVar("s"));
    for (int i = 0; i < count; ++i) {
      body->append(makeStatExpr(makeAssign(makeVar("x"), makeAdd(makeVar("a"), shared))));
    }
    return body;
  };
  const auto everyPath = [](LObject* root) {
    std::vector<ExpressionImpl**> slots;
    collectExprSlotsIf(root, slots, always);
    return slots;
  };
  const auto firstPlaces = [&everyPath](LObject* root) {
    std::vector<ExpressionImpl**> first;
    std::set<ExpressionImpl**> seen;
    for (ExpressionImpl** slot : everyPath(root)) {
      if (seen.insert(slot).second) first.push_back(slot);
    }
    return first;
  };
  StatCompImpl* large = statements(20000);
  StatCompImpl* small = statements(3);
  const std::vector<ExpressionImpl**> largeSlots = firstPlaces(large);
  const std::vector<ExpressionImpl**> smallSlots = firstPlaces(small);
  ASSERT_EQ(largeSlots.size(), 20000u * 5 + 1);
  for (StatCompImpl* body : {large, small, large, small, small}) {
    std::vector<ExpressionImpl**> distinct;
    collectAllDistinctExprSlots(body, distinct);
    EXPECT_EQ(distinct, body == large ? largeSlots : smallSlots);
  }
  const auto named = [](const char* name) {
    return [name](const LObject* node) {
      return node->getKind() == Kind::Var && static_cast<const ExprVarImpl*>(node)->getName() == name;
    };
  };
  std::vector<ExpressionImpl**> revisitingShared, revisitingNone;
  collectAllExprSlotsRepeating(large, revisitingShared, named("s"));
  collectAllExprSlotsRepeating(large, revisitingNone, named("none"));
  EXPECT_EQ(revisitingShared, everyPath(large));
  EXPECT_EQ(revisitingNone, largeSlots);
}

// A long list made again from the same compound starts with room for it; a
// list of another kind (here: only the variables) takes no room from it.
TEST(TreeWalks, LongListsReserveOnlyForListsOfTheirKind) {
  StatCompImpl* body = makeStatComp();
  for (int i = 0; i < 20000; ++i) body->append(makeStatExpr(makeAssign(makeVar("x"), makeAdd(makeVar("a"), makeVar("b")))));
  constexpr std::size_t kEvery = 20000 * 5;
  std::vector<ExpressionImpl**> first, again, variables;
  collectAllExprSlots(body, first);
  ASSERT_EQ(first.size(), kEvery);
  collectAllExprSlots(body, again);
  EXPECT_EQ(again, first);
  // Reserved: doubling alone would have ended at the next power of two.
  EXPECT_GE(again.capacity(), kEvery + kEvery / 8);
  EXPECT_LT(again.capacity(), std::size_t{1} << 17);
  collectExprSlotsIf(body, variables, [](const LObject* node) { return node->getKind() == Kind::Var; });
  EXPECT_EQ(variables.size(), 20000u * 3);
  EXPECT_LT(variables.capacity(), kEvery);
}

// The distinct walk that notes kinds lists what the plain distinct walk
// lists, and notes exactly the kinds its slots hold: on random trees, and on
// a chain whose products are shared (met again, not entered again).
TEST(TreeWalks, DistinctWalkNotesTheKindsItsSlotsHold) {
  std::vector<LObject*> roots;
  for (unsigned seed = 1; seed <= 20; ++seed) roots.push_back(RandomTrees(seed).statement(5));
  StatCompImpl* chain = makeStatComp();
  ExpressionImpl* value = makeMul(makeVar("a"), makeConst(2, builtIn(BuiltIn::Int32)));
  for (int step = 0; step < 3; ++step) {
    chain->append(makeStatExpr(makeAssign(makeVar("x"), value)));
    value = makeSub(value, makeVar("c"));
  }
  roots.push_back(chain);
  roots.push_back(makeStatExpr(nullptr));
  for (LObject* root : roots) {
    std::vector<ExpressionImpl**> plain, noted;
    collectAllDistinctExprSlots(root, plain);
    NodeKindSet kinds;
    collectAllDistinctExprSlots(root, noted, kinds);
    EXPECT_EQ(noted, plain);
    for (NodeKind kind = 0; kind < 63; ++kind) {
      const bool held = std::any_of(noted.begin(), noted.end(),
                                    [kind](ExpressionImpl** slot) { return (*slot)->getKind() == kind; });
      EXPECT_EQ(kinds.mayHold(kind), held) << "kind " << kind;
    }
  }
}

// Kind codes past the bits share the last one: a set never answers no for
// a kind it took; the set of every kind holds them all.
TEST(TreeWalks, KindSetsNeverMissAKindTheyTook) {
  NodeKindSet set;
  set.add(Kind::Add);
  set.add(70);
  const std::pair<NodeKind, bool> cases[] = {{Kind::Add, true}, {Kind::Sub, false}, {70, true},
                                             {-1, true},        {63, true},         {62, false}};
  for (const auto& [kind, held] : cases) EXPECT_EQ(set.mayHold(kind), held) << "kind " << kind;
  EXPECT_FALSE(NodeKindSet().mayHold(63));
  for (NodeKind kind : {-5, 0, 41, 63, 1000}) EXPECT_TRUE(NodeKindSet::everyKind().mayHold(kind));
}

// Trees far deeper than a call stack holds: an expression chain and an
// else-if chain, each 100000 levels deep.
TEST(TreeWalks, DeepTreesWalkWithoutRecursion) {
  constexpr int kDepth = 100000;
  ExpressionImpl* chain = makeVar("leaf");
  for (int i = 0; i < kDepth; ++i) chain = makeNegate(chain);
  StatExprImpl* statement = makeStatExpr(chain);
  std::vector<LObject*> nodes;
  collectNodesIf(statement, nodes, always);
  ASSERT_EQ(nodes.size(), static_cast<std::size_t>(kDepth + 2));
  EXPECT_EQ(nodes[1], chain);
  EXPECT_EQ(nodes.back()->getKind(), Kind::Var);
  std::vector<ExpressionImpl**> slots;
  collectExprSlotsIf(statement, slots, isVariable);
  ASSERT_EQ(slots.size(), 1u);
  EXPECT_EQ((*slots.front())->getKind(), Kind::Var);

  StatIfImpl* top = Factory::instance()->createStatIfImpl(makeVar("c"));
  StatIfImpl* innermost = top;
  for (int i = 0; i < kDepth; ++i) {
    StatIfImpl* next = Factory::instance()->createStatIfImpl(makeVar("c"));
    StatCompImpl* elseBranch = makeStatComp();
    elseBranch->append(next);
    innermost->setElse(elseBranch);
    innermost = next;
  }
  std::vector<StatementImpl**> statementSlots;
  collectStatSlotsIf(top, statementSlots, [](const LObject* node) { return node->getKind() == Kind::StatIf; });
  ASSERT_EQ(statementSlots.size(), static_cast<std::size_t>(kDepth));
  ASSERT_EQ(*statementSlots.front(), static_cast<StatCompImpl*>(top->getElse())->getStatements()->front());
  EXPECT_EQ(*statementSlots.back(), innermost);
}

}  // namespace
