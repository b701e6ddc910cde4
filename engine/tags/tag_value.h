// Tag values: the IR node a tag (tag.h) was made for, and how it was taken:
// from an object key, or from the expression a slot key held at that moment,
// which the value keeps even after a pass puts another expression into the
// slot. A value lives inside its tag: a large model has hundreds of
// thousands of tags, and a value object of its own for each doubled their
// cost.
#ifndef DORVA_ENGINE_TAGS_TAG_VALUE_H
#define DORVA_ENGINE_TAGS_TAG_VALUE_H

#include <cstdint>
#include <iosfwd>

namespace DVIR {

class KeyObject;
class LObject;

class ValueObject {
 public:
  enum class Taken : std::uint8_t {
    FromObject,  // an object key's object
    FromSlot,    // the expression in a slot key's slot when the tag was made
  };

  ValueObject() = default;
  // value: the tagged node, not owned; may be null.
  ValueObject(LObject* value, Taken taken) : value_(value), taken_(taken) {}

  LObject* getValue() const { return value_; }
  Taken taken() const { return taken_; }
  // printObject of the node.
  void print(std::ostream& out) const;

 private:
  LObject* value_ = nullptr;
  Taken taken_ = Taken::FromObject;
};

// Whether the key gives a value: a slot key or an object key.
bool givesTagValue(const KeyObject* key);
// The value for such a key: the expression now in a slot key's slot, or an
// object key's object.
ValueObject makeTagValue(const KeyObject* key);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_VALUE_H
