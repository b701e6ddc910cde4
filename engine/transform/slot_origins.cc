#include "engine/transform/slot_origins.h"

#include <algorithm>

namespace DVIR {

std::size_t SlotOrigins::cellOf(ExpressionImpl** slot, std::uint64_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t at = static_cast<std::size_t>(hash >> shift_);; at = (at + 1) & mask) {
    const Cell cell = cells_[at];
    if (cell.place == 0 || (cell.hash == low && pairs_[cell.place - 1].slot == slot)) return at;
  }
}

void SlotOrigins::enter(std::size_t place, std::uint64_t hash) const {
  Cell& cell = cells_[cellOf(pairs_[place].slot, hash)];
  if (cell.place != 0) {
    // A repeat: the earlier pair keeps the slot.
    pairs_[place].slot = nullptr;
    ++repeats_;
    return;
  }
  cell = Cell{static_cast<std::uint32_t>(place + 1), static_cast<std::uint32_t>(hash)};
}

void SlotOrigins::indexRecorded() const {
  if (2 * pairs_.size() > cells_.size()) {
    // Room for twice as many pairs as there are, so that look-ups between
    // records do not build the index again each time.
    unsigned bits = std::max(kFirstBits, 65 - shift_);
    while ((std::size_t{1} << bits) < 2 * pairs_.size()) ++bits;
    cells_.assign(std::size_t{1} << bits, Cell{0, 0});
    shift_ = 64 - bits;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t place = 0; place < indexed_; ++place) {
      if (pairs_[place].slot == nullptr) continue;
      const std::uint64_t hash = hashOf(pairs_[place].slot);
      std::size_t at = static_cast<std::size_t>(hash >> shift_);
      while (cells_[at].place != 0) at = (at + 1) & mask;
      cells_[at] = Cell{static_cast<std::uint32_t>(place + 1), static_cast<std::uint32_t>(hash)};
    }
  }
  // The new pairs' home cells lie at random: a batch starts loading all of
  // them before it enters the first, so that their misses overlap. Pairs
  // are entered in the order recorded, so the first of a slot's stays.
  constexpr std::size_t kBatch = 16;
  std::uint64_t hashes[kBatch];
  while (indexed_ < pairs_.size()) {
    const std::size_t count = std::min(kBatch, pairs_.size() - indexed_);
    for (std::size_t i = 0; i < count; ++i) {
      hashes[i] = hashOf(pairs_[indexed_ + i].slot);
      __builtin_prefetch(cells_.data() + (hashes[i] >> shift_), 1);
    }
    for (std::size_t i = 0; i < count; ++i) enter(indexed_ + i, hashes[i]);
    indexed_ += count;
  }
}

ExpressionImpl* SlotOrigins::find(ExpressionImpl** slot) const {
  if (pairs_.empty() || slot == nullptr) return nullptr;
  if (indexed_ < pairs_.size()) indexRecorded();
  // A slot's only unmarked pair is its first, so the pair after the last
  // one found, when it is the slot's, is the one the index would give.
  if (next_ < pairs_.size() && pairs_[next_].slot == slot) return pairs_[next_++].origin;
  const Cell cell = cells_[cellOf(slot, hashOf(slot))];
  if (cell.place == 0) return nullptr;
  next_ = cell.place;
  return pairs_[cell.place - 1].origin;
}

std::size_t SlotOrigins::size() const {
  if (indexed_ < pairs_.size()) indexRecorded();
  return pairs_.size() - repeats_;
}

void SlotOrigins::release() {
  std::vector<Pair>().swap(pairs_);
  std::vector<Cell>().swap(cells_);
  shift_ = 64;
  indexed_ = 0;
  repeats_ = 0;
  next_ = 0;
}

}  // namespace DVIR
