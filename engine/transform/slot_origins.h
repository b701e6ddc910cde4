// The expression that first stood in each slot SSA renaming replaced, by
// slot address. The pairs are kept in the order they were recorded; an
// index of 8-byte cells (a pair's place and the slot's hash, linear
// probing, at most half full, no deletion) finds a slot's pair. The passes
// after renaming ask for the slots in the order renaming recorded them, so
// a look-up first tries the pair after the one it found last: a run of such
// look-ups reads the pairs one after the other and not the index at all.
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
  std::size_t size() const { return pairs_.size(); }
  // Forgets every entry and gives back the memory.
  void release();

 private:
  struct Pair {
    ExpressionImpl** slot;
    ExpressionImpl* origin;
  };
  // 0 for a free cell; otherwise the pair's place plus one, and the slot's
  // hash, so that a probe passes other slots' cells without reading their
  // pairs.
  struct Cell {
    std::uint32_t place;
    std::uint32_t hash;
  };
  static constexpr unsigned kFirstBits = 10;

  static std::uint64_t hashOf(ExpressionImpl** slot) {
    return (reinterpret_cast<std::uintptr_t>(slot) >> 3) * 0x9E3779B97F4A7C15ull;
  }
  // The cell holding the slot's place, or the free cell where it would go.
  std::size_t cellOf(ExpressionImpl** slot, std::uint64_t hash) const;
  void grow();

  std::vector<Pair> pairs_;
  std::vector<Cell> cells_;
  // 64 less the number of bits of a cell index.
  unsigned shift_ = 64;
  // The place after the pair found last.
  mutable std::size_t next_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_SLOT_ORIGINS_H
