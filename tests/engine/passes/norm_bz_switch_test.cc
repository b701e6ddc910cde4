/*
 * Checks the pass that shortens a comparison of a boolean with a constant to the boolean itself
 * when both have the same truth value, and the constant analysis for tables and single values.
 * SwitchConditions wraps a condition in an if statement, runs the pass with a scope that declares
 * the variables, and renders what the if then holds. Variables are made by name alone, so the
 * scope supplies their types. Later tests build their own trees to cover compound conditions and
 * nested statements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/passes/const_analyzer.h"
#include "engine/passes/norm_bz_switch.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;

// Variables b and c are boolean, x is a double; k_tab[i] names an element of
// a constant vector of the given values.
class SwitchConditions {
 public:
  // Only b and c may be reduced; x is there to show that the same comparison on a double stays.
  SwitchConditions() : scope_(makeSymbolTable()) {
    scope_->declare("b", builtInTypeFor(BuiltIn::Boolean));
    scope_->declare("c", builtInTypeFor(BuiltIn::Boolean));
    scope_->declare("x", builtInTypeFor(BuiltIn::Double));
  }

  static ExpressionImpl* k(double value) { return makeConst(value, builtInTypeFor(BuiltIn::Double)); }
  // The index is a variable, so which element is read is unknown and a reduction has to hold for
  // each value in the table.
  static ExpressionImpl* tableElement(const std::vector<double>& values) {
    return makeSubscript(makeConstVector(values, makeArrayTypeOfSize(builtInTypeFor(BuiltIn::Double), values.size())),
                         makeVar("i"));
  }

  // The condition of the one if statement after the pass.
  std::string normalized(ExpressionImpl* condition) {
    // The if is appended to a compound and the result is read back through the if, because the
    // pass may put a different expression in the condition. The cast below relies on the condition
    // being a single expression statement.
    StatCompImpl* root = makeStatComp();
    StatIfImpl* branch = Factory::instance()->createStatIfImpl(condition);
    root->append(branch);
    makeNormBZSwitch(root, scope_, nullptr)->run();
    return passfixtures::Renderer()(static_cast<StatExprImpl*>(branch->getCondition())->getExpression());
  }

 private:
  SymbolTable* scope_;
};

ExpressionImpl* compare(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind) {
  return makeBinary(left, right, kind);
}
ExpressionImpl* b() { return makeVar("b"); }

// A boolean is 0 or 1, so b > t equals b when 0 <= t < 1, and b >= t equals b when 0 < t <= 1.
// With t = 0.5, 0 > 0.5 is false and 1 > 0.5 is true, just like b. Outside those ranges the
// comparison is constant: b > 7 is false and b >= 0 is true for both values. Tests such as b == 0
// and b < 1 mean the opposite of b, so they stay.
TEST(NormBZSwitch, ReducesATestOfABooleanToTheBooleanWhereBothAgree) {
  using S = SwitchConditions;
  // The condition is a function so that the nodes are built when the case runs and belong to that
  // run alone.
  struct Case {
    std::string name;
    std::function<ExpressionImpl*()> condition;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"b != 0", [] { return compare(b(), S::k(0), Kind::NotEqual); }, "b"},
      {"b != 1", [] { return compare(b(), S::k(1), Kind::NotEqual); }, "(b != 1:f64)"},
      {"b >= 1", [] { return compare(b(), S::k(1), Kind::GreaterEqual); }, "b"},
      {"b > 0.5", [] { return compare(b(), S::k(0.5), Kind::Greater); }, "b"},
      {"b > 0", [] { return compare(b(), S::k(0), Kind::Greater); }, "b"},
      // A threshold outside what tells 0 from 1 keeps the comparison.
      {"b > 7", [] { return compare(b(), S::k(7), Kind::Greater); }, "(b > 7:f64)"},
      {"b > 1", [] { return compare(b(), S::k(1), Kind::Greater); }, "(b > 1:f64)"},
      {"b >= 0", [] { return compare(b(), S::k(0), Kind::GreaterEqual); }, "(b >= 0:f64)"},
      {"b > -1", [] { return compare(b(), S::k(-1), Kind::Greater); }, "(b > -1:f64)"},
      {"x > 0 on a double", [] { return compare(makeVar("x"), S::k(0), Kind::Greater); }, "(x > 0:f64)"},
      {"b == 0", [] { return compare(b(), S::k(0), Kind::Equal); }, "(b == 0:f64)"},
      {"b < 1", [] { return compare(b(), S::k(1), Kind::Less); }, "(b < 1:f64)"},
      {"a constant on the left", [] { return compare(S::k(0), b(), Kind::NotEqual); }, "(0:f64 != b)"},
      {"a variable on the right", [] { return compare(b(), makeVar("c"), Kind::Greater); }, "(b > c)"},
      {"both sides of AND",
       [] {
         // The pass goes into both operands of a logical operator and reduces each by itself.
         return makeBinary(compare(b(), S::k(0), Kind::Greater), compare(makeVar("c"), S::k(0), Kind::NotEqual),
                           Kind::LogicalAnd);
       },
       "(b && c)"},
      {"under OR, only the reducible side",
       [] {
         return makeBinary(compare(b(), S::k(0.5), Kind::Greater), compare(makeVar("x"), S::k(0), Kind::NotEqual),
                           Kind::LogicalOr);
       },
       "(b || (x != 0:f64))"},
      {"an element of a table within range", [] { return compare(b(), S::tableElement({0.5, 0}), Kind::Greater); },
       "b"},
      {"an element of a table out of range",
       [] { return compare(b(), S::tableElement({0.5, 3}), Kind::Greater); }, "(b > [ 0.5 3 ][i])"},
      {"!= an element of a table of zeros", [] { return compare(b(), S::tableElement({0, 0}), Kind::NotEqual); },
       "b"},
      {"!= an element of a mixed table", [] { return compare(b(), S::tableElement({0, 1}), Kind::NotEqual); },
       "(b != [ 0 1 ][i])"},
  };
  for (const Case& c : cases) {
    SwitchConditions conditions;
    EXPECT_EQ(conditions.normalized(c.condition()), c.expected) << c.name;
  }
}

// On its own b > 0 becomes b, but below a negation it stays. Comparing the node pointer proves
// that the operand was not replaced, which equal text would not.
TEST(NormBZSwitch, LeavesTheNegatedComparisonUntouched) {
  SwitchConditions conditions;
  ExpressionImpl* inner = compare(b(), SwitchConditions::k(0), Kind::Greater);
  ExpressionImpl* negation = makeNot(inner);
  conditions.normalized(negation);
  EXPECT_EQ(negation->getOperand(0), inner);
}

// A condition whose calls were expanded before it is a compound: the test is
// its last expression statement, and the statements before it stay as they are.
TEST(NormBZSwitch, ReducesTheLastStatementOfACompoundCondition) {
  SymbolTable* scope = makeSymbolTable();
  scope->declare("b", builtInTypeFor(BuiltIn::Boolean));
  StatCompImpl* condition = makeStatComp();
  // Stands ahead of the test in the compound and must come out unchanged.
  StatExprImpl* call = makeStatExpr(makeVar("x"));
  condition->append(call);
  condition->append(makeStatExpr(compare(b(), SwitchConditions::k(0), Kind::NotEqual)));
  // The factory takes an expression, so b is only a placeholder until the compound is stored in
  // the condition slot below.
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(b());
  *branch->getConditionSlot() = condition;
  StatCompImpl* root = makeStatComp();
  root->append(branch);
  makeNormBZSwitch(root, scope, nullptr)->run();
  // The compound itself must remain in place; only the expression inside its last statement may
  // change.
  ASSERT_EQ(branch->getCondition(), condition);
  EXPECT_EQ(passfixtures::Renderer()(branch->getConditionStatement()->getExpression()), "b");
  EXPECT_EQ(passfixtures::Renderer()(call->getExpression()), "x");
}

// Every if statement is reduced wherever it lies: the root itself, a branch
// or a loop body, compounds within compounds.
TEST(NormBZSwitch, ReducesIfStatementsAtEveryDepth) {
  struct Case {
    std::string name;
    // Places the if in a tree and answers the tree's root.
    std::function<StatementImpl*(StatIfImpl*)> place;
  };
  // Wraps one statement in a new compound; nesting two calls gives a compound within a compound.
  const auto inCompound = [](StatementImpl* statement) {
    StatCompImpl* compound = makeStatComp();
    compound->append(statement);
    return compound;
  };
  const std::vector<Case> cases = {
      {"the root", [](StatIfImpl* branch) { return branch; }},
      {"a compound in a compound", [&](StatIfImpl* branch) { return inCompound(inCompound(branch)); }},
      {"the else branch of another if",
       [&](StatIfImpl* branch) {
         // The outer condition is already a bare boolean, so only the inner if offers something to
         // reduce.
         StatIfImpl* outer = Factory::instance()->createStatIfImpl(makeVar("c"));
         outer->setElse(inCompound(branch));
         return inCompound(outer);
       }},
      {"a loop body",
       [&](StatIfImpl* branch) {
         StatForImpl* loop = Factory::instance()->createStatForImpl();
         loop->setBody(inCompound(branch));
         return inCompound(loop);
       }},
  };
  for (const Case& c : cases) {
    SymbolTable* scope = makeSymbolTable();
    scope->declare("b", builtInTypeFor(BuiltIn::Boolean));
    scope->declare("c", builtInTypeFor(BuiltIn::Boolean));
    StatIfImpl* branch = Factory::instance()->createStatIfImpl(compare(b(), SwitchConditions::k(0), Kind::NotEqual));
    // The scope and the if are new for each case. The result is read through the branch pointer,
    // which works at any depth because the pass edits the if in place.
    makeNormBZSwitch(c.place(branch), scope, nullptr)->run();
    EXPECT_EQ(passfixtures::Renderer()(branch->getConditionStatement()->getExpression()), "b") << c.name;
  }
}

// A subscript with an unknown index counts as zero here because both elements of the vector are
// zero. Null and a plain variable answer false instead of failing, and NaN is a constant but not a
// zero.
TEST(ConstAnalyzer, FollowsSubscriptsToAConstantOrAVector) {
  ConstAnalyzer analyzer;
  ExpressionImpl* zeros = makeConstVector({0, 0}, builtInTypeFor(BuiltIn::Double));
  // The minus sign is deliberate: the analyzer has to look through a negation to reach the
  // constant below it.
  ExpressionImpl* zero = makeNegate(makeConst(0, builtInTypeFor(BuiltIn::Int32)));
  EXPECT_TRUE(analyzer.isConstantOrConstVector(zero));
  EXPECT_TRUE(analyzer.isConstantOrConstVector(makeSubscript(zeros, makeVar("i"))));
  EXPECT_FALSE(analyzer.isConstantOrConstVector(makeVar("i")));
  EXPECT_FALSE(analyzer.isConstantOrConstVector(nullptr));
  EXPECT_TRUE(analyzer.isZeroValue(zero));
  EXPECT_TRUE(analyzer.isZeroValue(makeSubscript(zeros, makeVar("i"))));
  EXPECT_FALSE(analyzer.isZeroValue(makeConst(std::nan(""), builtInTypeFor(BuiltIn::Double))));
  EXPECT_FALSE(analyzer.isZeroValue(makeVar("i")));
}

}  // namespace
