#include "engine/codereader/nested_effects.h"

#include <string>

#include "engine/codereader/access_types.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"

namespace DVIR {
namespace {

NestedEffects* active = nullptr;

using Names = std::set<std::string>;

bool isCall(const ExpressionImpl* node) {
  return node != nullptr && (node->getKind() == Kind::Func || node->getKind() == Kind::BZFunc);
}

// The variables read or written under the node, the stand-ins' own left out.
void collectTouched(const ExpressionImpl* node, const std::set<const ExpressionImpl*>& standIns, Names& names) {
  if (node == nullptr || standIns.count(node) != 0) return;
  if (node->getKind() == Kind::Var) names.insert(static_cast<const ExprVarImpl*>(node)->getName());
  for (const ExpressionImpl* operand : node->getOperands()) collectTouched(operand, standIns, names);
}

// The object a written location belongs to: its root variable, or every
// variable of the location when it has none (an address computed).
void collectWrittenObject(const ExpressionImpl* location, const std::set<const ExpressionImpl*>& standIns,
                          Names& names) {
  const std::string root = rootVariableName(location);
  if (root.empty()) {
    collectTouched(location, standIns, names);
  } else {
    names.insert(root);
  }
}

// What an effect writes: an assignment its target's object, a call the
// objects of the arguments it may write through.
Names writtenBy(ExpressionImpl* effect, const std::set<const ExpressionImpl*>& standIns) {
  Names names;
  if (effect->getKind() == Kind::Assign) {
    collectWrittenObject(effect->getOperand(0), standIns, names);
    return names;
  }
  for (ExpressionImpl* argument : writableArguments(effect)) collectWrittenObject(argument, standIns, names);
  return names;
}

bool meet(const Names& a, const Names& b) {
  for (const std::string& name : a) {
    if (b.count(name) != 0) return true;
  }
  return false;
}

void emitAll(const std::vector<ExpressionImpl*>& effects, norba::SourceLocation location) {
  for (ExpressionImpl* effect : effects) {
    blockStackTop()->append(makeStatExpr(effect));
    tagExpressionsAt(effect, location);
  }
}

}  // namespace

NestedEffects::NestedEffects(Placement placement) : placement_(placement), previous_(active) { active = this; }

NestedEffects::~NestedEffects() { active = previous_; }

NestedEffects::ConditionalOperand::ConditionalOperand() {
  if (active != nullptr) ++active->conditionalDepth_;
}

NestedEffects::ConditionalOperand::~ConditionalOperand() {
  if (active != nullptr) --active->conditionalDepth_;
}

bool NestedEffects::sequenced(ExpressionImpl* remainder) const {
  std::vector<ExpressionImpl*> parts(before_);
  parts.insert(parts.end(), after_.begin(), after_.end());
  Names touchedByRemainder;
  collectTouched(remainder, standIns_, touchedByRemainder);
  // A call is over before the store of the assignment that uses its value:
  // only the rest of the target (an index, a pointer read) is unsequenced
  // with it.
  Names touchedBesideStore;
  if (remainder != nullptr && remainder->getKind() == Kind::Assign) {
    collectTouched(remainder->getOperand(0), standIns_, touchedBesideStore);
    touchedBesideStore.erase(rootVariableName(remainder->getOperand(0)));
    collectTouched(remainder->getOperand(1), standIns_, touchedBesideStore);
  } else {
    touchedBesideStore = touchedByRemainder;
  }
  for (ExpressionImpl* part : parts) {
    const Names written = writtenBy(part, standIns_);
    if (written.empty()) continue;
    if (meet(written, isCall(part) ? touchedBesideStore : touchedByRemainder)) return false;
    for (ExpressionImpl* other : parts) {
      if (other == part) continue;
      Names touched;
      collectTouched(other, standIns_, touched);
      if (meet(written, touched)) return false;
    }
  }
  return true;
}

void NestedEffects::emitBefore(norba::SourceLocation location) const { emitAll(before_, location); }

void NestedEffects::emitAfter(norba::SourceLocation location) const { emitAll(after_, location); }

ExpressionImpl* NestedEffects::place(ExpressionImpl* effect, ExpressionImpl* value, bool after,
                                     const char* construct) {
  if (placement_ == Placement::Nowhere) {
    recordUntranslated(std::string(construct) + " in a loop's condition or update", "");
    return effect;
  }
  if (after && placement_ == Placement::BeforeStatement) {
    recordUntranslated(std::string("postfix ") + construct + " in a condition", "");
    return effect;
  }
  if (conditionalDepth_ > 0) {
    recordUntranslated(std::string(construct) + " evaluated only under a condition", "");
    return effect;
  }
  (after ? after_ : before_).push_back(effect);
  standIns_.insert(value);
  return value;
}

ExpressionImpl* NestedEffects::assignment(ExpressionImpl* assign) {
  if (active == nullptr) return assign;
  return active->place(assign, assign->getOperand(0)->clone(), false, "assignment");
}

ExpressionImpl* NestedEffects::increment(ExpressionImpl* assign, bool postfix) {
  if (active == nullptr) return untranslatedExpression(postfix ? "postfix increment or decrement"
                                                               : "prefix increment or decrement", nullptr);
  return active->place(assign, assign->getOperand(0)->clone(), postfix, "increment or decrement");
}

ExpressionImpl* NestedEffects::call(ExpressionImpl* call) {
  if (active == nullptr) return call;
  // A C function may do anything, and a loop's condition or update runs it
  // again and again, which the IR's one evaluation does not say.
  if (active->placement_ == Placement::Nowhere && call->getKind() == Kind::Func) {
    return active->place(call, call, false, "call of a C function");
  }
  if (writableArguments(call).empty()) return call;
  if (call->getKind() == Kind::BZFunc) {
    recordUntranslated("helper call given an address", "");
    return call;
  }
  return active->place(call, call->clone(), false, "call given an address");
}

}  // namespace DVIR
