// What one step of a driver leaves for the next step over the same object,
// so that the next step need not walk again to find it: the slot list of a
// graph step (pass_adapters.h), the kinds of the nodes under a root. Taken
// only by the very next step (the driver's step numbers) over the same
// object, and only with the speed shortcuts on.
//
// The kinds under a pipeline's root: a step whose walk noted every kind
// under the root, and that left the tree as it found it, keeps them; a step
// that acts only on nodes of kinds they rule out has nothing to do, needs no
// walk to find that out, and keeps them again for the step after it. A step
// that writes no slot or operand cell (kinds are fixed at construction)
// passes them on. Any other step drops them by taking nothing.
#ifndef DORVA_ENGINE_TRANSFORM_KEPT_FOR_NEXT_STEP_H
#define DORVA_ENGINE_TRANSFORM_KEPT_FOR_NEXT_STEP_H

#include <cstdint>
#include <utility>

#include "engine/ir/inspection_context.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/tree_walks.h"
#include "engine/transform/transform_driver.h"

namespace DVIR {

class LObject;

template <class Value>
class KeptForNextStep {
 public:
  void keep(const void* owner, Value value) {
    owner_ = owner;
    step_ = driverStepSerial();
    value_ = std::move(value);
    held_ = true;
  }
  // Moves the value into `value` and answers true when the step before this
  // one kept it for the owner; false (and `value` untouched) otherwise. The
  // kept value is given back either way.
  bool take(const void* owner, Value& value) {
    const bool fresh = speedShortcutsOn && held_ && owner_ == owner && step_ + 1 == driverStepSerial();
    if (fresh) value = std::move(value_);
    drop();
    return fresh;
  }
  void drop() {
    held_ = false;
    value_ = Value();
  }
  bool held() const { return held_; }
  const Value& value() const { return value_; }
  // The owner of the value kept last, also once it is taken or dropped.
  const void* lastOwner() const { return owner_; }

 private:
  const void* owner_ = nullptr;
  std::uint64_t step_ = 0;
  bool held_ = false;
  Value value_{};
};

struct KeptKinds : InspectionContext::Part {
  KeptForNextStep<NodeKindSet> kinds;
};

inline KeptForNextStep<NodeKindSet>& keptKinds() { return inspectionContext().part<KeptKinds>().kinds; }

// Leaves `kinds`, which must hold the kind of every node under the root as
// the step ends, for the next step of the driver.
inline void keepKindsFor(const LObject* root, NodeKindSet kinds) { keptKinds().keep(root, kinds); }

// Sets `kinds` to what the step before this one kept for the root and
// answers true; false (and `kinds` untouched) when it kept nothing for it.
inline bool takeKeptKinds(const LObject* root, NodeKindSet& kinds) { return keptKinds().take(root, kinds); }

// Whether the step before kept kinds for the root that rule out `kind`: a
// step acting only on nodes of that kind then has nothing to do. The kinds
// are kept again for the step after, as such a step leaves the tree alone.
inline bool keptKindsRuleOut(const LObject* root, NodeKind kind) {
  NodeKindSet kinds;
  if (!takeKeptKinds(root, kinds) || kinds.mayHold(kind)) return false;
  keepKindsFor(root, kinds);
  return true;
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_KEPT_FOR_NEXT_STEP_H
