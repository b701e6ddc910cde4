// A value per IR object, indexed by the object's identifier: identifiers are
// dense, so indexing beats hashing the objects. The values live in pages of
// consecutive identifiers, each made on the first write into its range, so
// that a table written for few objects, or for the objects of one phase,
// costs only the pages those objects fall in, and growing never copies. An
// object whose value was never set reads as the table's absent value.
#ifndef DORVA_ENGINE_IR_OBJECT_ID_TABLE_H
#define DORVA_ENGINE_IR_OBJECT_ID_TABLE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

template <class Value>
class ObjectIdTable {
 public:
  explicit ObjectIdTable(Value absent = Value()) : absent_(absent) {}

  // The object's value, or the absent value.
  Value get(const Object* object) const {
    const Value* cell = find(object);
    return cell != nullptr ? *cell : absent_;
  }
  // The object's cell, or null when the table has none for it yet.
  const Value* find(const Object* object) const {
    const std::uint64_t id = object->id();
    const std::uint64_t page = id >> kPageBits;
    if (page >= pages_.size() || pages_[page] == nullptr) return nullptr;
    return &pages_[page][id & kPageMask];
  }
  // The object's cell, made (holding the absent value) when missing. Cells
  // never move: valid while the table is not cleared.
  Value& at(const Object* object) {
    const std::uint64_t id = object->id();
    const std::uint64_t page = id >> kPageBits;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (pages_[page] == nullptr) {
      // Filled from a local copy: a store of a byte value may alias the
      // member, which kept the compiler from filling the page in blocks.
      const Value absent = absent_;
      pages_[page].reset(new Value[kPageSize]);
      std::fill_n(pages_[page].get(), kPageSize, absent);
    }
    return pages_[page][id & kPageMask];
  }
  void set(const Object* object, Value value) { at(object) = value; }
  void clear() { pages_.clear(); }

  // Calls visit(id, value) for every cell of the pages made, in identifier
  // order (cells never set hold the absent value).
  template <class Visit>
  void forEach(Visit visit) const {
    for (std::uint64_t page = 0; page < pages_.size(); ++page) {
      if (pages_[page] == nullptr) continue;
      for (std::uint64_t i = 0; i < kPageSize; ++i) visit(page << kPageBits | i, pages_[page][i]);
    }
  }

 private:
  static constexpr unsigned kPageBits = 12;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
  static constexpr std::uint64_t kPageMask = kPageSize - 1;

  std::vector<std::unique_ptr<Value[]>> pages_;
  Value absent_;
};

// A set of objects kept as one bit per identifier: marking is an index.
class ObjectMarks {
 public:
  // True when the object was not marked yet; it is marked now.
  bool mark(const Object* object) {
    unsigned char& bit = bits_.at(object);
    if (bit != 0) return false;
    bit = 1;
    return true;
  }
  bool marked(const Object* object) const { return bits_.get(object) != 0; }
  void clear() { bits_.clear(); }

 private:
  ObjectIdTable<unsigned char> bits_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_OBJECT_ID_TABLE_H
