// The expression that first stood in each slot SSA renaming replaced, by
// slot address. Recording appends a pair to a list, in order; an index of
// 8-byte cells (a pair's place and the slot's hash, linear probing, at most
// half full, no deletion) takes the pairs recorded since the last look-up
// when the next look-up comes, in batches whose cells are loaded ahead, and
// marks a repeated slot's later pairs, so that its first origin stays. The
// passes after renaming ask for the slots in the order renaming recorded
// them, so a look-up first tries the pair after the one it found last: a
// run of such look-ups reads the pairs one after the other and not the
// index at all.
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
  void record(ExpressionImpl** slot, ExpressionImpl* origin) {
    if (slot != nullptr) pairs_.push_back(Pair{slot, origin});
  }
  // The slot's origin; null when it has none.
  ExpressionImpl* find(ExpressionImpl** slot) const;
  // The number of slots with an origin.
  std::size_t size() const;
  // Forgets every entry and gives back the memory.
  void release();

 private:
  // A repeated slot's later pairs have a null slot once indexed.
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
  // Enters the pairs recorded since the last call into the index.
  void indexRecorded() const;
  void enter(std::size_t place, std::uint64_t hash) const;

  // The index and the marks of repeats are brought up to date by the
  // look-ups, which are const.
  mutable std::vector<Pair> pairs_;
  mutable std::vector<Cell> cells_;
  // 64 less the number of bits of a cell index.
  mutable unsigned shift_ = 64;
  // The pairs before this place are in the index.
  mutable std::size_t indexed_ = 0;
  mutable std::size_t repeats_ = 0;
  // The place after the pair found last.
  mutable std::size_t next_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_SLOT_ORIGINS_H
