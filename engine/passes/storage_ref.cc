/*
 * Reduces an lvalue tree to a root variable and a path of steps, and compares two such paths for
 * possible overlap. The walk goes from the outermost access inwards to the variable, so steps are
 * gathered in reverse and turned round once the root is found. The comparison leans towards yes:
 * apart from references that name no storage, it answers no only when distinct roots cannot meet
 * through a pointer, or when two steps at the same depth prove the places distinct.
 */
#include "engine/passes/storage_ref.h"

#include <algorithm>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

using Step = StorageRef::Step;

// The whole index tree is searched, so a[b[i]] records both b and i.
void collectVariableNames(ExpressionImpl* expression, std::vector<const InternedName*>& entries) {
  std::vector<LObject*> variables;
  collectNodesIf(expression, variables, [](const LObject* node) { return node->getKind() == Kind::Var; });
  for (LObject* variable : variables) entries.push_back(&static_cast<ExprVarImpl*>(variable)->getNameRef().entry());
}

Step memberStep(const NameRef& member) {
  Step step{Step::Kind::Member, member.text()};
  step.memberName = &member.entry();
  return step;
}
Step pointeeStep() { return Step{Step::Kind::Pointee, ""}; }

Step elementStep(const ExpressionImpl* index) {
  Step step{Step::Kind::Element, ""};
  const IndexRange range = constantIndexRange(index);
  // start and count are copied even when the range is not constant; readers must test knownRange
  // first.
  step.knownRange = range.valid;
  step.start = range.start;
  step.count = range.count;
  return step;
}

bool rangesDisjoint(const Step& a, const Step& b) {
  if (!a.knownRange || !b.knownRange) return false;
  // Comparing the distance with the count avoids computing start + count, which could wrap. For
  // [0, 4) and an element at 4 the distance 4 reaches the count 4, so they are disjoint; an
  // element at 3 overlaps.
  if (a.start >= b.start) return a.start - b.start >= b.count;
  return b.start - a.start >= a.count;
}

// Two steps at the same depth name storage that cannot overlap.
bool stepsDisjoint(const Step& a, const Step& b) {
  // Steps of different kinds, like two pointer steps, prove nothing, so the answer is no proof of
  // disjointness.
  if (a.kind != b.kind) return false;
  if (a.kind == Step::Kind::Member) return a.member != b.member;
  if (a.kind == Step::Kind::Element) return rangesDisjoint(a, b);
  return false;
}

// The index just after the last pointer step; 0 without one.
std::size_t afterLastPointee(const std::vector<Step>& steps) {
  for (std::size_t i = steps.size(); i > 0; --i) {
    if (steps[i - 1].kind == Step::Kind::Pointee) return i;
  }
  return 0;
}

}  // namespace

StorageRef StorageRef::of(const ExpressionImpl* lvalue) {
  StorageRef ref;
  std::vector<Step> reversed;
  const ExpressionImpl* node = lvalue;
  while (node != nullptr) {
    switch (node->getKind()) {
      case Kind::Var:
        ref.known_ = true;
        ref.root_ = static_cast<const ExprVarImpl*>(node)->getName();
        ref.rootName_ = &static_cast<const ExprVarImpl*>(node)->getNameRef().entry();
        // For s.a[2].b the walk collects b, [2], a; reversed, the path reads a, [2], b from the
        // root s.
        ref.steps_.assign(reversed.rbegin(), reversed.rend());
        return ref;
      case Kind::Dot:
        reversed.push_back(memberStep(static_cast<const ExprDotImpl*>(node)->getFieldNameRef()));
        node = node->getOperand(0);
        break;
      case Kind::Arrow:
        // An arrow is two steps, pushed member first so that after the reversal the pointer step
        // precedes the field. p->x and (*p).x thus give the same path.
        reversed.push_back(memberStep(static_cast<const ExprArrowImpl*>(node)->getFieldNameRef()));
        reversed.push_back(pointeeStep());
        node = node->getOperand(0);
        break;
      case Kind::Subscript:
        reversed.push_back(elementStep(node->getOperand(1)));
        collectVariableNames(node->getOperand(1), ref.readVariableNames_);
        node = node->getOperand(0);
        break;
      case Kind::Deref:
        reversed.push_back(pointeeStep());
        // Returning a fresh reference also discards the steps and index names gathered so far.
        if (!isLValueKind(node->getOperand(0))) return StorageRef();
        node = node->getOperand(0);
        break;
      default:
        return StorageRef();
    }
  }
  return StorageRef();
}

StorageRef StorageRef::none() {
  StorageRef ref;
  ref.none_ = true;
  return ref;
}

StorageRef StorageRef::pointee() const {
  StorageRef ref = *this;
  // An unknown or none reference gains no step and keeps its meaning.
  if (known_) ref.steps_.push_back(pointeeStep());
  return ref;
}

bool StorageRef::throughPointer() const {
  return std::any_of(steps_.begin(), steps_.end(), [](const Step& step) { return step.kind == Step::Kind::Pointee; });
}

bool mayOverlap(const StorageRef& a, const StorageRef& b,
                const std::function<bool(const std::string&)>& isAddressTaken) {
  // A none reference is not known either, so this test must come before the unknown one, which
  // would answer yes.
  if (a.none_ || b.none_) return false;
  if (!a.known_ || !b.known_) return true;
  if (a.root_ != b.root_) {
    const bool aPointer = a.throughPointer();
    const bool bPointer = b.throughPointer();
    if (aPointer && bPointer) return true;
    if (aPointer) return isAddressTaken(b.root_);
    if (bPointer) return isAddressTaken(a.root_);
    return false;
  }
  // Disjoint places prove nothing about what pointers stored in them reach,
  // so only a difference after the last pointer step of both counts.
  const std::size_t common = std::min(a.steps_.size(), b.steps_.size());
  // s.p and s.q differ at step 0 and are disjoint, but *s.p and *s.q start comparing at 2, past
  // both paths, and may overlap. p->x and p->y start at 1, where the members differ.
  const std::size_t from = std::max(afterLastPointee(a.steps_), afterLastPointee(b.steps_));
  for (std::size_t i = from; i < common; ++i) {
    if (stepsDisjoint(a.steps_[i], b.steps_[i])) return false;
  }
  // Reached also when one path is a prefix of the other: s contains s.a, so they overlap.
  return true;
}

}  // namespace DVIR
