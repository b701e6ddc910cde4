// A value per IR object, in a vector indexed by the object's identifier:
// identifiers are dense, so indexing beats hashing the objects. An object
// whose value was never set reads as the table's absent value; setting one
// sizes the table to every identifier given out so far, so that it grows
// seldom.
#ifndef DORVA_ENGINE_IR_OBJECT_ID_TABLE_H
#define DORVA_ENGINE_IR_OBJECT_ID_TABLE_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

template <class Value>
class ObjectIdTable {
 public:
  explicit ObjectIdTable(Value absent = Value()) : absent_(absent) {}

  // The object's value, or the absent value.
  Value get(const Object* object) const {
    const std::uint64_t id = object->id();
    return id < values_.size() ? values_[id] : absent_;
  }
  // The object's cell, or null when the table has none for it yet.
  const Value* find(const Object* object) const {
    const std::uint64_t id = object->id();
    return id < values_.size() ? &values_[id] : nullptr;
  }
  // The object's cell, made (holding the absent value) when missing. Valid
  // until the next cell is made.
  Value& at(const Object* object) {
    const std::uint64_t id = object->id();
    if (id >= values_.size()) values_.resize(std::max(id, objectIdCounter) + 1, absent_);
    return values_[id];
  }
  void set(const Object* object, Value value) { at(object) = value; }
  void clear() { values_.clear(); }

  // Calls visit(id, value) for every cell, in identifier order.
  template <class Visit>
  void forEach(Visit visit) const {
    for (std::uint64_t id = 0; id < values_.size(); ++id) visit(id, values_[id]);
  }

 private:
  std::vector<Value> values_;
  Value absent_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_OBJECT_ID_TABLE_H
