// Tag values: the IR node a tag (tag.h) was made for. The class tells how the
// value was taken: from an object key (LObjectValue) or from the expression a
// slot key held at that moment (ExprRefValue), which it keeps even after a
// pass puts another expression into the slot. Values are factory-owned.
#ifndef DORVA_ENGINE_TAGS_TAG_VALUE_H
#define DORVA_ENGINE_TAGS_TAG_VALUE_H

#include "engine/ir/object.h"

namespace DVIR {

class KeyObject;
class LObject;

class ValueObject : public Object {
 public:
  // value: the tagged node, not owned; may be null.
  explicit ValueObject(LObject* value) : value_(value) {}
  ValueObject(const ValueObject&) = delete;
  ValueObject& operator=(const ValueObject&) = delete;

  LObject* getValue() const { return value_; }
  // printObject of the node.
  void print(std::ostream& out) const override;

 private:
  LObject* value_;
};

class LObjectValue : public ValueObject {
 public:
  using ValueObject::ValueObject;
};

class ExprRefValue : public ValueObject {
 public:
  using ValueObject::ValueObject;
};

// A new value for the key: the expression now in a slot key's slot, or an
// object key's object. Null for a null key or one of another kind.
ValueObject* makeTagValue(const KeyObject* key);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_VALUE_H
