// The checked casts of AtomicType to the dependent kinds. They sit apart from
// dependent_types.cc so that the types library, which calls them, links
// without pulling in the dependent types' texts.
#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "template";
}  // namespace

const TypeVariable* AtomicType::asTypeVariableC() const {
  xassert(isTypeVariable());
  return static_cast<const TypeVariable*>(this);
}
TypeVariable* AtomicType::asTypeVariable() {
  return const_cast<TypeVariable*>(asTypeVariableC());
}

const PseudoInstantiation* AtomicType::asPseudoInstantiationC() const {
  xassert(isPseudoInstantiation());
  return static_cast<const PseudoInstantiation*>(this);
}
PseudoInstantiation* AtomicType::asPseudoInstantiation() {
  return const_cast<PseudoInstantiation*>(asPseudoInstantiationC());
}

const DependentQType* AtomicType::asDependentQTypeC() const {
  xassert(isDependentQType());
  return static_cast<const DependentQType*>(this);
}
DependentQType* AtomicType::asDependentQType() {
  return const_cast<DependentQType*>(asDependentQTypeC());
}

}  // namespace norba
