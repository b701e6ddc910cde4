#include "engine/passes/norm_bz_switch.h"

#include <ostream>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

// A comparison of a boolean b with a constant k that the pass reduces to b:
// exactly when it is false for b = 0 and true for b = 1, so the reduction
// never changes which branch runs. A k outside that range (b > 7, b >= 0)
// leaves the comparison as written.
struct BooleanTest {
  NodeKind kind;
  bool (*reducesToOperand)(double k);
};

const BooleanTest kBooleanTests[] = {
    {Kind::GreaterEqual, [](double k) { return k > 0 && k <= 1; }},
    {Kind::Greater, [](double k) { return k >= 0 && k < 1; }},
    {Kind::NotEqual, [](double k) { return k == 0; }},
};

const BooleanTest* booleanTestFor(NodeKind kind) {
  for (const BooleanTest& test : kBooleanTests) {
    if (test.kind == kind) return &test;
  }
  return nullptr;
}

}  // namespace

NormBZSwitch::NormBZSwitch(LObject* root, SymbolTable* table, TagHandler* handler)
    : Transform("NormBZSwitch", handler), root_(root), table_(table) {}

void NormBZSwitch::print(std::ostream& out) const { printObject(out, root_); }

void NormBZSwitch::run() {
  // If statements hold their conditions as statements, and expressions hold
  // no statements: a walk over the statements alone finds every branch, in
  // the same order, without reading the expressions of a large body.
  for (StatIfImpl* branch : collectStatementsOfKind<StatIfImpl>(root_, Kind::StatIf)) {
    StatExprImpl* condition = branch->getConditionStatement();
    ExpressionImpl* expression = condition == nullptr ? nullptr : condition->getExpression();
    if (expression == nullptr) continue;
    ExpressionImpl* normalized = normalizeCondition(expression);
    if (normalized != expression) condition->setExpression(normalized);
  }
}

ExpressionImpl* NormBZSwitch::normalizeCondition(ExpressionImpl* condition) {
  const NodeKind kind = condition->getKind();
  if (kind == Kind::LogicalAnd || kind == Kind::LogicalOr) {
    condition->setOperand(0, normalizeCondition(condition->getOperand(0)));
    condition->setOperand(1, normalizeCondition(condition->getOperand(1)));
    return condition;
  }
  const BooleanTest* test = booleanTestFor(kind);
  if (test == nullptr) return condition;
  ExpressionImpl* left = condition->getOperand(0);
  const ExpressionImpl* right = condition->getOperand(1);
  if (!isBooleanAgainstConstant(left, right) || !holdsForEveryValue(right, test->reducesToOperand)) {
    return condition;
  }
  return left;
}

bool NormBZSwitch::isBooleanAgainstConstant(ExpressionImpl* left, const ExpressionImpl* right) {
  if (left == nullptr || !isLValueKind(left) || !analyzer_.isConstantOrConstVector(right)) return false;
  const TObject* type = left->typeAfterInference(table_);
  return type != nullptr && type->isBoolean();
}

NormBZSwitch* makeNormBZSwitch(LObject* root, SymbolTable* table, TagHandler* handler) {
  return Factory::instance()->create<NormBZSwitch>(root, table, handler);
}

}  // namespace DVIR
