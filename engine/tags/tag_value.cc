/*
 * Packs a node's address and two flags into one word, and makes such a value from a key according
 * to the key's kind.
 */
#include "engine/tags/tag_value.h"

#include "engine/ir/expression_impl.h"
#include "engine/tags/tag_key.h"

namespace DVIR {

static_assert(alignof(LObject) > 3, "the two low bits of a node's address hold the value's flags");

// A null node taken from a slot gives the bits 3: getValue returns null, yet isMade holds, unlike
// a default value with bits 0.
ValueObject::ValueObject(LObject* value, Taken taken)
    : bits_(reinterpret_cast<std::uintptr_t>(value) | kMade | (taken == Taken::FromSlot ? kFromSlot : 0)) {}

void ValueObject::print(std::ostream& out) const { printObject(out, getValue()); }

bool givesTagValue(const KeyObject* key) {
  return key != nullptr && (key->getKind() == ExprRefKind || key->getKind() == LObjectValKind);
}

ValueObject makeTagValue(const KeyObject* key) {
  if (key != nullptr && key->getKind() == ExprRefKind) {
    ExpressionImpl** slot = static_cast<const ExprRef*>(key)->getSlot();
    // A detached key has no slot to read.
    return ValueObject(slot ? *slot : nullptr, ValueObject::Taken::FromSlot);
  }
  if (key != nullptr && key->getKind() == LObjectValKind) {
    return ValueObject(static_cast<const LObjectVal*>(key)->getObject(), ValueObject::Taken::FromObject);
  }
  return ValueObject();
}

}  // namespace DVIR
