#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/link_table.h"
#include "engine/ir/speed_shortcuts.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A readable name for a leaf: the variable's name or the constant's value.
std::string nameOf(const LObject* node) {
  if (node->getKind() == Kind::Var) return static_cast<const ExprVarImpl*>(node)->getName();
  if (node->getKind() == Kind::Const) {
    return std::to_string(static_cast<int>(static_cast<const ExprConstImpl*>(node)->getValue()));
  }
  return nodeKindName(node->getKind());
}

// The pairs of a map, leaves only, as (model name, code name).
Pairs leafPairs(const LinkTable::NodeLinks& links) {
  Pairs pairs;
  for (const auto& entry : links) {
    if (!static_cast<const ExpressionImpl*>(entry.first)->getOperands().empty()) continue;
    for (const LObject* code : entry.second) pairs.emplace_back(nameOf(entry.first), nameOf(code));
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

ExprConstImpl* k(double value) { return makeConst(value, builtIn(BuiltIn::Int32)); }
ExprVarImpl* v(const char* name) { return makeVar(name); }

struct EquivalenceCase {
  const char* what;
  ExpressionImpl* model;
  ExpressionImpl* code;
  bool equivalent;
  Pairs linked;
  Pairs unlinked;
};

TEST(Equivalence, BinaryOperandPairings) {
  const EquivalenceCase cases[] = {
      {"x * 2 against 2 * x", makeMul(v("x"), k(2)), makeMul(k(2), v("x")), true,
       {{"2", "2"}, {"x", "x"}}, {}},
      {"x + y against y + x", makeAdd(v("x"), v("y")), makeAdd(v("y"), v("x")), true,
       {{"x", "x"}, {"y", "y"}}, {}},
      {"x + y against x + y", makeAdd(v("x"), v("y")), makeAdd(v("x"), v("y")), true,
       {{"x", "x"}, {"y", "y"}}, {}},
      {"x - y against y - x", makeSub(v("x"), v("y")), makeSub(v("y"), v("x")), false, {},
       {{"x", "y"}, {"y", "x"}}},
      {"x - 1 against 1 - x", makeSub(v("x"), k(1)), makeSub(k(1), v("x")), false, {},
       {{"1", "x"}, {"x", "1"}}},
      {"x < 1 against 1 > x", makeLess(v("x"), k(1)), makeGreater(k(1), v("x")), false, {},
       {{"1", "x"}, {"x", "1"}}},
      {"x + 1 against x + 2", makeAdd(v("x"), k(1)), makeAdd(v("x"), k(2)), false, {{"x", "x"}},
       {{"1", "2"}}},
      {"x + (y * 1) against (1 * y) + x", makeAdd(v("x"), makeMul(v("y"), k(1))),
       makeAdd(makeMul(k(1), v("y")), v("x")), true, {{"1", "1"}, {"x", "x"}, {"y", "y"}}, {}},
      {"x against 1", v("x"), k(1), false, {}, {{"x", "1"}}},
      {"f(x) against f(x)", makeFuncCall("f", {v("x")}), makeFuncCall("f", {v("x")}), true,
       {{"x", "x"}}, {}},
      {"f(x) against g(x)", makeFuncCall("f", {v("x")}), makeFuncCall("g", {v("x")}), false, {}, {}},
      {"f(x) against f(x, y)", makeFuncCall("f", {v("x")}), makeFuncCall("f", {v("x"), v("y")}), false,
       {}, {}},
  };
  for (const EquivalenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    LinkTable table;
    EXPECT_EQ(c.model->matchLinked(c.code, table), c.equivalent);
    EXPECT_EQ(leafPairs(table.getLinked()), c.linked);
    EXPECT_EQ(leafPairs(table.getUnlinked()), c.unlinked);
    EXPECT_EQ(table.isLinked(c.model, c.code),
              c.model->getKind() == c.code->getKind() && c.model->sameAttributes(c.code));
  }
}

TEST(Equivalence, ALinkedPairAnswersAtOnceTheSecondTime) {
  ExprBinaryImpl* model = makeAdd(v("x"), v("y"));
  ExprBinaryImpl* code = makeAdd(v("y"), v("x"));
  LinkTable table;
  ASSERT_TRUE(model->matchLinked(code, table));
  const auto compared = table.getCompared().size();
  EXPECT_TRUE(model->matchLinked(code, table));
  EXPECT_EQ(table.getCompared().size(), compared);
}

TEST(Equivalence, TypeMismatchesAreLeftToTheTypeCheck) {
  ExprConstImpl* modelWide = makeConst(1, builtIn(BuiltIn::Int32));
  ExprConstImpl* codeNarrow = makeConst(1, builtIn(BuiltIn::Int16));
  ExprCastImpl* model = makeCast(modelWide, builtIn(BuiltIn::Int32));
  ExprCastImpl* code = makeCast(codeNarrow, builtIn(BuiltIn::Int8));
  LinkTable table;
  EXPECT_TRUE(model->matchLinked(code, table));
  EXPECT_FALSE(table.checkTypeLinks());
  EXPECT_EQ(table.getTypeUnlinked().size(), 2u);

  LinkTable widening;
  ExprCastImpl* narrowModel = makeCast(makeConst(1, builtIn(BuiltIn::Int8)), builtIn(BuiltIn::Int16));
  EXPECT_TRUE(narrowModel->matchLinked(makeCast(makeConst(1, builtIn(BuiltIn::Int16)), builtIn(BuiltIn::Int32)),
                                       widening));
  EXPECT_TRUE(widening.checkTypeLinks());

  LinkTable values;
  EXPECT_FALSE(makeConst(1, builtIn(BuiltIn::Int32))->matchLinked(makeConst(1.5, builtIn(BuiltIn::Int32)), values));
}

ExprPhiImpl* twoSided(ExpressionImpl* first, std::int32_t firstCode, ExpressionImpl* second,
                      std::int32_t secondCode) {
  ExprVarImpl* condition = makeVar("c");
  ExprPhiImpl* phi = makePhi();
  phi->appendOperand(makePhiOpnd(first, makeCtrl(condition, firstCode)));
  phi->appendOperand(makePhiOpnd(second, makeCtrl(condition, secondCode)));
  return phi;
}

ExprPhiImpl* plainPhi(std::initializer_list<ExpressionImpl*> values) {
  ExprPhiImpl* phi = makePhi();
  for (ExpressionImpl* value : values) phi->appendOperand(makePhiOpnd(value, nullptr));
  return phi;
}

TEST(Equivalence, Phis) {
  const EquivalenceCase cases[] = {
      {"sides in other orders", twoSided(v("a"), Branch::True, v("b"), Branch::False),
       twoSided(v("b"), Branch::False, v("a"), Branch::True), true,
       {{"a", "a"}, {"b", "b"}, {"c", "c"}}, {}},
      {"sides swapped", twoSided(v("a"), Branch::True, v("b"), Branch::False),
       twoSided(v("b"), Branch::True, v("a"), Branch::False), false, {{"c", "c"}},
       {{"a", "b"}, {"b", "a"}}},
      {"phi(a, a) against phi(a, b)", plainPhi({v("a"), v("a")}), plainPhi({v("a"), v("b")}), true,
       {{"a", "a"}, {"a", "a"}}, {}},
      {"phi(a, b) against phi(a, a)", plainPhi({v("a"), v("b")}), plainPhi({v("a"), v("a")}), false,
       {}, {{"b", "a"}, {"b", "a"}}},
      {"phi(a, b) against phi(b, a)", plainPhi({v("a"), v("b")}), plainPhi({v("b"), v("a")}), true,
       {{"a", "a"}, {"b", "b"}}, {}},
      {"other operand counts", plainPhi({v("a")}), plainPhi({v("a"), v("b")}), false, {}, {}},
      {"empty phis", makePhi(), makePhi(), true, {{"phi", "phi"}}, {}},
  };
  for (const EquivalenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    LinkTable table;
    EXPECT_EQ(c.model->matchLinked(c.code, table), c.equivalent);
    EXPECT_EQ(leafPairs(table.getLinked()), c.linked);
    EXPECT_EQ(leafPairs(table.getUnlinked()), c.unlinked);
  }
}

TEST(Equivalence, PhiOperandsNeedControlsOnBothSidesOrNeither) {
  ExprVarImpl* c = v("c");
  struct Case {
    ExpressionImpl* model;
    ExpressionImpl* code;
    bool equivalent;
  };
  const Case cases[] = {
      {makePhiOpnd(v("a"), makeCtrl(c, 1)), makePhiOpnd(v("a"), makeCtrl(c, 1)), true},
      {makePhiOpnd(v("a"), makeCtrl(c, 1)), makePhiOpnd(v("a"), makeCtrl(c, 2)), false},
      {makePhiOpnd(v("a"), nullptr), makePhiOpnd(v("a"), nullptr), true},
      {makePhiOpnd(v("a"), makeCtrl(c, 1)), makePhiOpnd(v("a"), nullptr), false},
      {makePhiOpnd(v("a"), nullptr), makePhiOpnd(v("b"), nullptr), false},
      {makeCtrl(nullptr, 1), makeCtrl(nullptr, 1), true},
  };
  for (const Case& c : cases) {
    LinkTable table;
    EXPECT_EQ(c.model->matchLinked(c.code, table), c.equivalent);
  }
  LinkTable table;
  EXPECT_FALSE(makePhiOpnd(v("a"), nullptr)->isEquivalent(v("a"), table));
  EXPECT_TRUE(table.getCompared().empty());
}

// A control whose condition differs fails as well as the condition, so the
// block that made a test of a bare value (a boolean switch control) fails.
TEST(Equivalence, AControlOnAnotherConditionFailsItself) {
  ExprCtrlImpl* model = makeCtrl(v("b"), 1);
  ExprCtrlImpl* code = makeCtrl(makeNot(v("b")), 1);
  LinkTable table;
  EXPECT_FALSE(model->matchLinked(code, table));
  EXPECT_EQ(table.getUnlinked().count(model), 1u);
  EXPECT_EQ(table.getLinked().count(model), 1u);

  ExprCtrlImpl* same = makeCtrl(v("b"), 1);
  LinkTable matching;
  EXPECT_TRUE(model->matchLinked(same, matching));
  EXPECT_TRUE(matching.getUnlinked().empty());
}

// Expressions whose subexpressions are shared, as the passes leave them when
// a value is read twice: on each side a chain of levels, each node an
// operator over nodes of the level below, the same node often taken twice.
// The code side mirrors the model side node for node, with some operators,
// operand orders and leaves changed, so that some comparisons fail deep down.
// With `mixed`, an operator may also take a node of any level below, so that
// one operand may lie inside the other, and some nodes are negations, which
// compare their operand into the table the negation is compared into.
struct SharedPair {
  ExpressionImpl* model;
  ExpressionImpl* code;
};

SharedPair sharedExpressions(unsigned seed, int levels, bool mixed = false) {
  std::mt19937 random(seed);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  const NodeKind kinds[] = {Kind::Add, Kind::Mul, Kind::Sub};
  std::vector<SharedPair> below = {{v("a"), v("a")}, {v("b"), chance(10) ? v("c") : v("b")}, {k(1), k(1)}};
  std::vector<SharedPair> all = below;
  const auto pick = [&]() -> const SharedPair& {
    if (mixed && chance(40)) return all[random() % all.size()];
    return below[random() % below.size()];
  };
  for (int level = 0; level < levels; ++level) {
    std::vector<SharedPair> made;
    for (int node = 0; node < 2; ++node) {
      const SharedPair left = pick();
      const SharedPair right = pick();
      const NodeKind kind = kinds[random() % 3];
      const NodeKind codeKind = chance(5) ? kinds[random() % 3] : kind;
      const bool crossed = chance(30);
      if (mixed && chance(20)) {
        made.push_back({makeNegate(left.model), makeNegate(left.code)});
        continue;
      }
      made.push_back({makeBinary(left.model, right.model, kind),
                      makeBinary(crossed ? right.code : left.code, crossed ? left.code : right.code, codeKind)});
    }
    below = made;
    all.insert(all.end(), made.begin(), made.end());
  }
  return below.back();
}

// A shared pair of operators met again is compared once and its record
// reused (a speed shortcut): the answer and both maps are what the plain
// match of the trees gives.
TEST(Equivalence, SharedSubexpressionsMatchAsTheirTreesDo) {
  const bool was = speedShortcutsOn;
  int matched = 0;
  for (unsigned seed = 0; seed < 600; ++seed) {
    SCOPED_TRACE(seed);
    const SharedPair pair = sharedExpressions(seed % 300, 9, seed >= 300);
    speedShortcutsOn = false;
    LinkTable plain;
    const bool plainAnswer = pair.model->matchLinked(pair.code, plain);
    speedShortcutsOn = true;
    LinkTable kept;
    EXPECT_EQ(pair.model->matchLinked(pair.code, kept), plainAnswer);
    EXPECT_TRUE(kept.getLinked() == plain.getLinked());
    EXPECT_TRUE(kept.getUnlinked() == plain.getUnlinked());
    matched += plainAnswer ? 1 : 0;
  }
  speedShortcutsOn = was;
  // Both answers were met often.
  EXPECT_GT(matched, 60);
  EXPECT_LT(matched, 540);
}

// A chain of stages that each add a value to a gain of it: as trees, the
// expressions double with every stage; each pair of nodes is compared a
// bounded number of times.
TEST(Equivalence, ALongChainOfSharedStagesMatches) {
  constexpr int kStages = 400;
  for (const bool faulty : {false, true}) {
    SCOPED_TRACE(faulty ? "the first stage's gain differs" : "alike");
    ExpressionImpl* model = v("u");
    ExpressionImpl* code = v("u");
    for (int stage = 0; stage < kStages; ++stage) {
      model = makeAdd(model, makeMul(k(stage), model));
      code = makeAdd(code, makeMul(k(faulty && stage == 0 ? 7 : stage), code));
    }
    LinkTable table;
    EXPECT_EQ(model->matchLinked(code, table), !faulty);
    EXPECT_EQ(table.getLinked().size(), static_cast<std::size_t>(3 * kStages + (faulty ? 0 : 1)));
  }
}

// A chain of operators as long as a model's chain of blocks, far deeper than
// a call stack holds, matched straight (p * (p * ...)) and crossed
// ((... + p) + p against p + (p + ...)); every node pair is linked.
TEST(Equivalence, DeepOperatorChainsMatchWithoutRecursion) {
  constexpr int kDepth = 30000;  // about 22 MB of stack for a recursive match
  struct Chain {
    const char* what;
    ExpressionImpl* (*model)(ExpressionImpl* inner, ExpressionImpl* leaf);
    ExpressionImpl* (*code)(ExpressionImpl* inner, ExpressionImpl* leaf);
  };
  const Chain chains[] = {
      {"straight", [](ExpressionImpl* inner, ExpressionImpl* leaf) -> ExpressionImpl* { return makeMul(leaf, inner); },
       [](ExpressionImpl* inner, ExpressionImpl* leaf) -> ExpressionImpl* { return makeMul(leaf, inner); }},
      {"crossed", [](ExpressionImpl* inner, ExpressionImpl* leaf) -> ExpressionImpl* { return makeAdd(inner, leaf); },
       [](ExpressionImpl* inner, ExpressionImpl* leaf) -> ExpressionImpl* { return makeAdd(leaf, inner); }},
  };
  for (const Chain& chain : chains) {
    SCOPED_TRACE(chain.what);
    ExpressionImpl* model = v("u");
    ExpressionImpl* code = v("u");
    for (int i = 0; i < kDepth; ++i) {
      model = chain.model(model, v("p"));
      code = chain.code(code, v("p"));
    }
    LinkTable table;
    EXPECT_TRUE(model->matchLinked(code, table));
    EXPECT_EQ(table.getLinked().size(), static_cast<std::size_t>(2 * kDepth + 1));
    EXPECT_TRUE(table.getUnlinked().empty());
    EXPECT_TRUE(table.isLinked(model, code));
  }
}

}  // namespace
