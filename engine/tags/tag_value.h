// Tag values: the IR node a tag (tag.h) was made for, and how it was taken:
// from an object key, or from the expression a slot key held at that moment,
// which the value keeps even after a pass puts another expression into the
// slot. A value lives inside its tag: a large model has hundreds of
// thousands of tags, and a value object of its own for each doubled their
// cost. It is one word: the node's address, with how it was taken, and
// whether it was made for a key at all, in the low bits that the alignment
// of IR nodes leaves free.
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

  // No node, made for no key.
  ValueObject() = default;
  // value: the tagged node, not owned; may be null.
  ValueObject(LObject* value, Taken taken);

  LObject* getValue() const { return reinterpret_cast<LObject*>(bits_ & ~kLowBits); }
  Taken taken() const { return (bits_ & kFromSlot) != 0 ? Taken::FromSlot : Taken::FromObject; }
  // Whether the value was made for a key (the constructor with a node).
  bool isMade() const { return (bits_ & kMade) != 0; }
  // printObject of the node.
  void print(std::ostream& out) const;

 private:
  static constexpr std::uintptr_t kMade = 1;
  static constexpr std::uintptr_t kFromSlot = 2;
  static constexpr std::uintptr_t kLowBits = kMade | kFromSlot;

  std::uintptr_t bits_ = 0;
};

// Whether the key gives a value: a slot key or an object key.
bool givesTagValue(const KeyObject* key);
// The value for such a key: the expression now in a slot key's slot, or an
// object key's object.
ValueObject makeTagValue(const KeyObject* key);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_VALUE_H
