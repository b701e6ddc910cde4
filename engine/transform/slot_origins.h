// The expression that first stood in each slot SSA renaming replaced, by
// slot address: one array of (slot, expression) pairs, linear probing, at
// most half full, no deletion. A look-up reads one or two neighbouring
// pairs where a node-based hash map reads a bucket and then a node, which at
// a large function's size are both misses.
#ifndef DORVA_ENGINE_TRANSFORM_SLOT_ORIGINS_H
#define DORVA_ENGINE_TRANSFORM_SLOT_ORIGINS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DVIR {

class ExpressionImpl;

class SlotOrigins {
 public:
  // Enters the slot's origin; a slot that has one keeps it.
  void record(ExpressionImpl** slot, ExpressionImpl* origin);
  // The slot's origin; null when it has none.
  ExpressionImpl* find(ExpressionImpl** slot) const;
  std::size_t size() const { return count_; }
  // Forgets every entry and gives back the memory.
  void release();

 private:
  struct Entry {
    ExpressionImpl** slot;
    ExpressionImpl* origin;
  };
  static constexpr unsigned kFirstBits = 10;

  std::size_t home(ExpressionImpl** slot) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(slot) >> 3) * 0x9E3779B97F4A7C15ull >> shift_);
  }
  // The entry holding the slot, or the free entry where it would go.
  std::size_t entryOf(ExpressionImpl** slot) const;
  void grow();

  std::vector<Entry> entries_;
  // 64 less the number of bits of an entry index.
  unsigned shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_SLOT_ORIGINS_H
