/*
 * Computes the exit value of a counted loop by arithmetic instead of running it. The condition is
 * first brought into the form variable, relation, constant; then the start is read from the init
 * part and the stride from the step part, and the number of rounds follows by division. Each check
 * that fails ends the search with an empty result. The range checks in certainLoopExit must come
 * before exitValue, which converts its numbers to 64-bit integers.
 */
#include "engine/transform/loop_exit.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

// Values beyond 2^53 are not exact in the IR's doubles.
constexpr double kExactLimit = 9007199254740992.0;

bool isVariableNamed(const ExpressionImpl* expression, const std::string& name) {
  // Occurrences are matched by name, not by node identity.
  return expression != nullptr && expression->getKind() == Kind::Var &&
         static_cast<const ExprVarImpl*>(expression)->getName() == name;
}

std::vector<ExpressionImpl*> nodesOfKind(LObject* root, NodeKind kind) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [kind](const LObject* node) { return node->getKind() == kind; });
  std::vector<ExpressionImpl*> expressions;
  // The cast relies on the caller asking for expression kinds only.
  for (LObject* node : nodes) expressions.push_back(static_cast<ExpressionImpl*>(node));
  return expressions;
}

// Whether anything under the part writes the variable or lets it be written
// (its address taken, a call writing it through an argument).
bool mayWrite(LObject* part, const std::string& name) {
  for (NodeKind kind : {Kind::AddressOf, Kind::FuncVar}) {
    for (ExpressionImpl* node : nodesOfKind(part, kind)) {
      // Errs towards a write: a taken address counts even if nothing is ever stored through it.
      if (rootVariableName(node) == name) return true;
    }
  }
  for (ExpressionImpl* assignment : nodesOfKind(part, Kind::Assign)) {
    if (rootVariableName(assignment->getOperand(0)) == name) return true;
  }
  return false;
}

bool isExactInteger(double value) {
  return std::isfinite(value) && std::floor(value) == value && std::fabs(value) <= kExactLimit;
}

// The constant that the init part's one write of the variable stores.
bool initialValue(const StatForImpl* loop, const std::string& name, double& start) {
  const ExpressionImpl* write = nullptr;
  for (ExpressionImpl* assignment : nodesOfKind(loop->getInit(), Kind::Assign)) {
    if (rootVariableName(assignment->getOperand(0)) != name) continue;
    // With two writes it would be unclear which value the loop starts from. Assignments to other
    // variables are skipped, so "i = 0, n = 5" still gives 0 for i.
    if (write != nullptr) return false;
    write = assignment;
  }
  // The write was found by the root name of its target; here the target must also be the bare
  // variable.
  if (write == nullptr || !isVariableNamed(write->getOperand(0), name)) return false;
  if (!isConstantExpr(write->getOperand(1))) return false;
  start = constantValue(write->getOperand(1));
  return true;
}

// The constant the step part adds: v = v + c, v = c + v or v = v - c.
bool stepValue(const StatForImpl* loop, const std::string& name, double& step) {
  const std::vector<ExpressionImpl*> assignments = nodesOfKind(loop->getStep(), Kind::Assign);
  // Stricter than the init part: a second assignment in the step gives up even when it writes
  // another variable.
  if (assignments.size() != 1) return false;
  const ExpressionImpl* assignment = assignments.front();
  const ExpressionImpl* value = assignment->getOperand(1);
  if (!isVariableNamed(assignment->getOperand(0), name) || value == nullptr) return false;
  const ExpressionImpl* left = value->getOperand(0);
  const ExpressionImpl* right = value->getOperand(1);
  if (value->getKind() == Kind::Add || value->getKind() == Kind::Sub) {
    if (isVariableNamed(left, name) && isConstantExpr(right)) {
      step = value->getKind() == Kind::Add ? constantValue(right) : -constantValue(right);
      return true;
    }
    // Only an addition may have its constant on the left, since v = c - v has no fixed stride.
    if (value->getKind() == Kind::Add && isConstantExpr(left) && isVariableNamed(right, name)) {
      step = constantValue(left);
      return true;
    }
  }
  return false;
}

// Whether every value from start to the exit value fits the variable's
// type; an untyped variable may be as narrow as int8.
bool fitsType(const TObject* type, double start, double exit) {
  double low = 0;
  // The range 0 to 127 fits both signed and unsigned 8-bit types. A type that is neither integer
  // nor floating keeps it.
  double high = 127;
  if (isIntegerType(type)) {
    low = minValueOf(type);
    high = maxValueOf(type);
  } else if (isFloatingType(type)) {
    // Above 2^24 a single no longer holds every integer, so adding the step could round.
    high = static_cast<const BuildInType*>(type)->getKind() == BuiltIn::Single ? 16777216.0 : kExactLimit;
    low = -high;
  }
  // Values move in one direction, so testing both ends covers those between. The exit value counts
  // because the variable really takes it: an 8-bit unsigned i under i <= 255 would need 256, and
  // is refused.
  return start >= low && start <= high && exit >= low && exit <= high;
}

bool isUnsigned(const TObject* type) {
  if (isUnsignedIntegerType(type)) return true;
  return type != nullptr && type->isBuildIn() && static_cast<const BuildInType*>(type)->getKind() == BuiltIn::ULongInt;
}

// The value the variable holds when `variable <relation> bound` first fails,
// counting from start by step; false when the loop need not end.
bool exitValue(NodeKind relation, double start, double bound, double step, double& exit) {
  // The variable only takes integer values: compare with an integer bound.
  if (!isExactInteger(bound)) {
    // A strict relation turns inclusive before the bound is rounded: i < 9.5 becomes i <= 9, and i
    // > 2.5 becomes i >= 3. Keeping i < 9 would lose the round with 9.
    if (relation == Kind::Less) relation = Kind::LessEqual;
    if (relation == Kind::Greater) relation = Kind::GreaterEqual;
    bound = (relation == Kind::LessEqual) ? std::floor(bound) : std::ceil(bound);
  }
  // From here on only the two inclusive relations remain: i < 10 is handled as i <= 9.
  if (relation == Kind::Less) {
    relation = Kind::LessEqual;
    bound -= 1;
  } else if (relation == Kind::Greater) {
    relation = Kind::GreaterEqual;
    bound += 1;
  }
  const auto s = static_cast<std::int64_t>(start);
  const auto b = static_cast<std::int64_t>(bound);
  const auto d = static_cast<std::int64_t>(step);
  const bool upward = relation == Kind::LessEqual;
  // The condition fails at once, so the variable keeps its start value.
  if (upward ? s > b : s < b) {
    exit = start;
    return true;
  }
  // A zero step, or one leading away from the bound, never makes the condition fail by counting.
  if (upward ? d <= 0 : d >= 0) return false;
  const std::int64_t distance = upward ? b - s : s - b;
  const std::int64_t stride = upward ? d : -d;
  // For i = 0; i < 10; i += 3 the bound is 9, the distance 9 and the stride 3, giving 4 rounds and
  // exit 12. Downwards, i = 10; i > 0; i -= 4 has bound 1 and distance 9, giving 3 rounds and exit
  // -2.
  exit = static_cast<double>(s + (distance / stride + 1) * d);
  return true;
}

NodeKind mirrored(NodeKind relation) {
  // Swaps sides without negating, so strictness is kept: 10 > i becomes i < 10. The default stands
  // for GreaterEqual, as the caller admits only the four relations.
  switch (relation) {
    case Kind::Less:
      return Kind::Greater;
    case Kind::LessEqual:
      return Kind::GreaterEqual;
    case Kind::Greater:
      return Kind::Less;
    default:
      return Kind::LessEqual;
  }
}

}  // namespace

LoopExit certainLoopExit(const StatForImpl* loop) {
  LoopExit none;
  const ExpressionImpl* condition = withoutCasts(loop->getConditionExpression());
  if (condition == nullptr) return none;
  NodeKind relation = condition->getKind();
  if (relation != Kind::Less && relation != Kind::LessEqual && relation != Kind::Greater &&
      relation != Kind::GreaterEqual) {
    return none;
  }
  ExpressionImpl* variable = condition->getOperand(0);
  ExpressionImpl* bound = condition->getOperand(1);
  if (variable == nullptr || variable->getKind() != Kind::Var) {
    std::swap(variable, bound);
    relation = mirrored(relation);
  }
  if (variable == nullptr || variable->getKind() != Kind::Var || !isConstantExpr(bound)) return none;
  const std::string name = static_cast<ExprVarImpl*>(variable)->getName();

  double start = 0;
  double step = 0;
  if (!initialValue(loop, name, start) || !stepValue(loop, name, step)) return none;
  // Another write in the body or condition would break the fixed stride that the calculation
  // assumes.
  if (mayWrite(loop->getBody(), name) || mayWrite(loop->getCondition(), name)) return none;
  const double boundValue = constantValue(bound);
  // The bound may be fractional, unlike start and step, because exitValue rounds it; it must still
  // be finite and small enough to convert.
  if (!isExactInteger(start) || !isExactInteger(step) || !std::isfinite(boundValue) ||
      std::fabs(boundValue) > kExactLimit) {
    return none;
  }
  double exit = 0;
  if (!exitValue(relation, start, boundValue, step, exit)) return none;
  TObject* type = variable->getType();
  if (!fitsType(type, start, exit)) return none;
  // Against an unsigned operand C compares unsigned: negative values wrap.
  if ((isUnsigned(type) || isUnsigned(bound->getType())) && (start < 0 || exit < 0 || boundValue < 0)) {
    // For example, -1 < 10u is false in C, while the signed arithmetic above would count eleven
    // rounds up to 10.
    return none;
  }

  LoopExit certain;
  certain.variable = variable;
  const bool typed = type != nullptr && !type->isUnknown();
  // With start 0 and step 1, i < 10 reuses the node of the 10, while i <= 9 needs a new constant.
  // If the variable has no known type, that constant takes the bound's type.
  certain.value = exit == boundValue ? bound : makeConst(exit, typed ? type : bound->getType());
  return certain;
}

}  // namespace DVIR
